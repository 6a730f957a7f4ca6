// The control's public automation names, one row a member over one page that holds
// every element kind and one inline frame: each member gives its body's result on the
// control's own page, or on the frames only for the InFrames forms. The rows take each
// member by its pointer with the public signature, so a member missing from the
// control, or declared with other parameters, fails to compile.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "tests/browser/dom_page_fixture.h"

namespace corvale::browser::testing {
namespace {

// An argument the member fills; it starts as "untouched", 77 or one "untouched" item.
struct Out {};
// Passing out as an argument marks a parameter the member writes: Fill presets its slot and
// RunMember adds its value to the result text.
constexpr Out out;

// An out text starts as "untouched", so a member that leaves it alone shows that word after " / ".
void Fill(CString& slot, Out) { slot = "untouched"; }
// An out number starts at 77, a value no row expects, so "-1" or a real number proves the member
// wrote it.
void Fill(int& slot, Out) { slot = 77; }
// An out array starts with one "untouched" item; the rows that read lists expect no such item in
// their results.
void Fill(CStringArray& slot, Out) { slot.Add("untouched"); }
// Any other argument is copied into its slot: a const char* becomes a CString, and an int or bool
// stays as it is.
template <class Slot, class Value>
void Fill(Slot& slot, const Value& value) {
    slot = value;
}

// Gives the text a row compares: booleans as "true" or "false" and numbers in decimal.
std::string Show(const CString& text) { return static_cast<LPCTSTR>(text); }
std::string Show(int number) { return std::to_string(number); }
std::string Show(bool flag) { return flag ? "true" : "false"; }
// Arrays show their items joined by commas without spaces, so two anchor texts give "Alpha
// one,Beta".
std::string Show(const CStringArray& items) {
    std::string text;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        text += (i ? "," : "") + Show(items[i]);
    return text;
}

// A text parameter of a public member may be taken by value, or as a constant
// reference by a body that also takes an optional frame.
template <class T>
using BodyParam = std::conditional_t<std::is_same_v<T, CString>, const CString&, T>;
// True when any parameter is CString, the only case in which the by-reference constructor differs
// from the exact one.
template <class... P>
constexpr bool kTakesText = (std::is_same_v<P, CString> || ...);
// Used as the third constructor's parameter type when no text is taken, so that constructor does
// not repeat the first one's signature, which would not compile.
struct NoSuchForm {};

// A member of the control with the public signature `Sig`: declared exactly so, or as
// a body whose last parameter is the optional frame, or with its texts by reference.
template <class Sig>
class Member;
// Each constructor wraps a member pointer of one accepted form in a call that takes the public
// parameters, so the rows use one call shape whatever the member's declaration.
template <class R, class... P>
class Member<R(P...)> {
public:
    using Call = std::function<R(CHtmlCtrl&, P...)>;
    // The member is declared with exactly the public parameters.
    Member(R (CHtmlCtrl::*member)(P...)) : call([member](CHtmlCtrl& c, P... p) { return (c.*member)(p...); }) {}
    // The member ends in an IWebBrowser2* frame parameter; the call passes nullptr for it.
    Member(R (CHtmlCtrl::*member)(BodyParam<P>..., IWebBrowser2*))
        : call([member](CHtmlCtrl& c, P... p) { return (c.*member)(p..., nullptr); }) {}
    // The member takes its texts as const CString&; when no parameter is text, this form takes
    // NoSuchForm and cannot match a member pointer.
    Member(std::conditional_t<kTakesText<P...>, R (CHtmlCtrl::*)(BodyParam<P>...), NoSuchForm> member)
        : call([member](CHtmlCtrl& c, P... p) { return (c.*member)(p...); }) {}
    Call call;
};

// The member's name and pointer, so the row's label is the name it was built from.
#define MEMBER(name, signature) #name, Member<signature>(&CHtmlCtrl::name)

// One check: the member's name for failure messages, a closure that runs it, and the text it must
// give.
struct Row {
    std::string member;
    std::function<std::string(CHtmlCtrl&)> run;
    // The result, then " / " and each out argument; a leading "~" asks only that the
    // text hold the rest.
    std::string expected;
};

// Builds one slot per parameter, presets each from its argument, calls the member on the slots,
// and shows the result followed by " / " and the value of each out slot in parameter order. For
// GetAnchorNumberByName with "nothing" and out, the slots start as "nothing" and 77, the member
// returns false and writes -1, and the text is "false / -1".
template <class R, class... P, class... A, std::size_t... I>
std::string RunMember(CHtmlCtrl& ctrl, const std::function<R(CHtmlCtrl&, P...)>& call, const std::tuple<A...>& args,
                      std::index_sequence<I...>) {
    // remove_cvref_t turns a const CString& parameter into a CString slot, so every parameter has
    // storage the call can bind to.
    std::tuple<std::remove_cvref_t<P>...> slots;
    (Fill(std::get<I>(slots), std::get<I>(args)), ...);
    // apply hands the slots over as lvalues, so reference parameters write into the tuple and the
    // fold below reads what the member left.
    std::string text = Show(std::apply([&](auto&... slot) { return call(ctrl, slot...); }, slots));
    ((text += std::is_same_v<A, Out> ? " / " + Show(std::get<I>(slots)) : std::string()), ...);
    return text;
}

// Copies the call and arguments into the row's closure, so nothing runs until Check does; const
// char* arguments are kept as pointers, so the strings behind them must live until the rows have
// run.
template <class Sig, class... A>
Row Case(const char* name, Member<Sig> member, std::string expected, A... args) {
    auto call = member.call;
    std::tuple<A...> arguments(args...);
    return {name,
            [call, arguments](CHtmlCtrl& ctrl) {
                return RunMember(ctrl, call, arguments, std::index_sequence_for<A...>());
            },
            std::move(expected)};
}

// The four script lines a listing gives each element, after "<br><br>".
std::string Listing(const std::string& object, std::initializer_list<const char*> names) {
    // Starts with "<br><br>" and gives each name four lines, by name and by its running number; a
    // repeated name still gets the next number, as "twin" does at 1 and 2.
    std::string text = "<br><br>";
    int number = 0;
    for (const char* name : names) {
        std::string n = std::to_string(number++);
        text += object + "->click_by_name(\"" + name + "\");<br>" + object + "->click_by_number(\"" + n + "\");<br>" +
                object + "->set_focus_by_name(\"" + name + "\");<br>" + object + "->set_focus_by_number(\"" + n +
                "\");<br>";
    }
    return text;
}

// The inline frame's page has one element of each kind the InFrames rows use, with names starting
// with "f" and body id "framebody", so top-page rows miss these names and InFrames rows miss the
// top page's.
const char kFrame[] =
    "<body id='framebody' text='#445566'><a name='fa' href='frame.html'>Frame link</a>"
    "<input type='text' name='fuser' value='x'><input type='radio' name='fr'>"
    "<input type='submit' name='fsend' value='FSend'><button name='fgo' value='FGo'>FGo</button>"
    "<textarea name='farea'>f</textarea>"
    "<select name='fpick'><option value='i'>In</option><option value='j'>Jn</option></select></body>";

class HtmlCtrlAutomationTest : public DomPageTest {
protected:
    // The base fixture is set up first; the parent window then becomes the application's main
    // window, which TearDown clears again.
    void SetUp() override {
        DomPageTest::SetUp();
        m_app.app.m_pMainWnd = &m_parent;
        // m_base is the folder as a file URL with a trailing slash, the prefix that resolved hrefs
        // and image sources carry in the rows.
        m_base = "file://" + m_folder + "/";
        m_frameUrl = "file://" + WriteFile("frame.html", kFrame);
        WriteFile("lib.js", "var loaded = 1;");
        // The picture holds the five bytes of "bytes", which the size row expects as "5"; pic2.png
        // is never written.
        std::string picture = WriteFile("pic.png", "bytes");
        // Noon, so the date is the same in every time zone of the machine.
        using namespace std::chrono;
        // The modification time fixed here is what the row reading the modification date by name
        // expects.
        std::filesystem::last_write_time(
            picture, file_clock::from_sys(sys_seconds(sys_days(year(2021) / November / 23) + hours(12))));
        // Counts on this page decide where the by-number rows fail: three anchors, two images, two
        // text fields (text and password), two file inputs, two checkboxes, two radios named r,
        // three input buttons (submit, button and image), two button elements, two text areas, two
        // selects both named pick, two forms, one table, two scripts and one inline frame.
        Load("<body id='page' text='#112233'>"
             "<a name='first' href='a.html'>Alpha one</a><a name='twin' href='b.html'>Beta</a>"
             "<a name='twin' href='c.html'>Gamma</a>"
             "<img name='pic' src='pic.png' alt='Picture' width='20' height='10'>"
             "<img name='pic2' src='pic2.png' width='30' height='15'>"
             "<input type='text' name='user' value='bob' alt='User'><input type='password' name='pw' value='secret'>"
             "<input type='file' name='upload'><input type='file' name='upload2'>"
             "<input type='checkbox' name='agree' checked><input type='checkbox' name='news'>"
             "<input type='radio' name='r' value='1'><input type='radio' name='r' value='2' checked>"
             "<input type='submit' name='send' value='Send'><input type='button' name='more' value='More'>"
             "<input type='image' name='shot' src='go.png' value='Shot'>"
             "<button name='go' value='Go'>Go</button><button name='stop' value='Stop'>Stop</button>"
             "<textarea name='area' cols='40' rows='4' readonly>text</textarea><textarea name='notes'>n</textarea>"
             "<select name='pick' size='2'><option value='r'>Red</option><option value='g'>Green</option></select>"
             "<select name='pick' multiple><option>A</option><option>B</option></select>"
             "<form name='order' action='sent.html'></form><form name='search' action='found.html'></form>"
             "<table width='50%' height='120' cols='3'><tr><td>a</td></tr><tr><td>b</td></tr></table>"
             "<div id='box'>Inner <b>bold</b></div>"
             "<script id='lib' src='lib.js' type='text/javascript' defer></script>"
             "<script id='code' for='window' event='onload'>var x = 1;</script>"
             "<iframe name='inner' src='" +
             m_frameUrl + "' width='120' height='80'></iframe></body>");
        // Clicks and submissions would leave the page; the rows need it to stay.
        m_ctrl.keepPage = true;
    }
    // Clears the main window before the base fixture tears down.
    void TearDown() override {
        m_app.app.m_pMainWnd = nullptr;
        DomPageTest::TearDown();
    }
    // Runs the rows in the given order on one page, so a setter row changes what the rows after it
    // read; each test gets a fresh SetUp, so nothing carries from one test to the next.
    void Check(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            std::string result = row.run(m_ctrl);
            // A "~" row passes when its text appears anywhere in the result, used where the full
            // result depends on the whole page or the clock.
            if (!row.expected.empty() && row.expected[0] == '~') {
                EXPECT_NE(result.find(row.expected.substr(1)), std::string::npos) << row.member << ": " << result;
            }
            else
                EXPECT_EQ(result, row.expected) << row.member;
        }
    }
    std::string m_base, m_frameUrl;
};

// Anchor numbers run 0 to 2, so number 3 fails; "twin" names two anchors and the number lookup
// gives the first, 1. Text matching takes part of the text: "Gam" clicks Gamma. The InFrames forms
// look in the inline frame only, whose single anchor is number 0 and named "fa", so "first" and
// number 1 fail there, and FindAnchorByText misses the frame's "Frame".
TEST_F(HtmlCtrlAutomationTest, PageElementAndAnchorMembers) {
    // GetPageBodyText gives text or HTML by its flag, so rows only ask that the div's content
    // appear. FindElementByName misses "fuser" because it stays on the top page. ListAnchorHrefs
    // matches part of an href, "c.htm", and lists the resolved URL; ListAnchorTexts with "e" keeps
    // "Alpha one" and "Beta" but not "Gamma", which has no e. A failed name read by number writes
    // "Not Found".
    Check({
        Case(MEMBER(SetPageScrollTop, bool(int)), "true", 0),
        Case(MEMBER(SetPageScrollLeft, bool(int)), "true", 0),
        Case(MEMBER(GetPageBodyText, bool(CString&, bool)), "~Inner bold", out, false),
        Case(MEMBER(GetPageBodyText, bool(CString&, bool)), "~Inner <b>bold</b>", out, true),
        Case(MEMBER(FindElementByName, bool(CString)), "true", "box"),
        Case(MEMBER(FindElementByName, bool(CString)), "false", "fuser"),
        Case(MEMBER(GetElementInnerHtmlByName, bool(CString, CString&)), "true / Inner <b>bold</b>", "box", out),
        Case(MEMBER(GetElementInnerTextByName, bool(CString, CString&)), "true / Inner bold", "box", out),
        Case(MEMBER(GetElementInnerTextByName, bool(CString, CString&)), "false / untouched", "nothing", out),
        Case(MEMBER(GetElementValueByName, bool(CString, CString&)), "true / bob", "user", out),
        Case(MEMBER(FocusAndClickElementByName, bool(CString)), "true", "box"),
        Case(MEMBER(FocusAndClickElementByName, bool(CString)), "false", "nothing"),

        Case(MEMBER(ClickAnchorByNumber, bool(int)), "true", 2),
        Case(MEMBER(ClickAnchorByNumber, bool(int)), "false", 3),
        Case(MEMBER(ClickAnchorByName, bool(CString)), "true", "twin"),
        Case(MEMBER(ClickAnchorByName, bool(CString)), "false", "nothing"),
        Case(MEMBER(ClickAnchorByHref, bool(CString)), "true", "b.html"),
        Case(MEMBER(ClickAnchorByHref, bool(CString)), "false", "zzz"),
        Case(MEMBER(ClickAnchorByText, bool(CString)), "true", "Gam"),
        Case(MEMBER(ClickAnchorByNumberInFrames, bool(int)), "true", 0),
        Case(MEMBER(ClickAnchorByNumberInFrames, bool(int)), "false", 1),
        Case(MEMBER(ClickAnchorByNameInFrames, bool(CString)), "false", "first"),
        Case(MEMBER(ClickAnchorByNameInFrames, bool(CString)), "true", "fa"),
        Case(MEMBER(ClickAnchorByHrefInFrames, bool(CString)), "false", "a.html"),
        Case(MEMBER(ClickAnchorByHrefInFrames, bool(CString)), "true", "frame.html"),
        Case(MEMBER(ClickAnchorByTextInFrames, bool(CString)), "true", "Frame"),
        Case(MEMBER(FindAnchorByText, bool(CString)), "true", "Gam"),
        Case(MEMBER(FindAnchorByText, bool(CString)), "false", "Frame"),
        Case(MEMBER(ListAnchorHrefs, bool(CString, CStringArray&)), "true / " + m_base + "c.html", "c.htm", out),
        Case(MEMBER(ListAnchorTexts, bool(CString, CStringArray&)), "true / Alpha one,Beta", "e", out),
        Case(MEMBER(GetAnchorNumberByName, bool(CString, int&)), "true / 1", "twin", out),
        Case(MEMBER(GetAnchorNumberByName, bool(CString, int&)), "false / -1", "nothing", out),
        Case(MEMBER(GetAnchorNameByNumber, bool(int, CString&)), "true / twin", 2, out),
        Case(MEMBER(GetAnchorNameByNumber, bool(int, CString&)), "false / Not Found", 3, out),
        Case(MEMBER(SetAnchorFocusByNumber, bool(int)), "true", 0),
        Case(MEMBER(SetAnchorFocusByNumber, bool(int)), "false", 3),
        Case(MEMBER(SetAnchorFocusByName, bool(CString)), "true", "first"),
    });
}

// Image sources come back as full file URLs; a name that belongs to no image, such as "user" or
// "box", gives "Not Found", while pic2, which has no alt attribute, gives an empty alt. The
// picture whose file is missing is not complete, has an empty creation date and a size of -1,
// whereas a number past the two images gives "Not Found". Saving by href needs the resolved URL:
// the relative "pic.png" fails.
TEST_F(HtmlCtrlAutomationTest, ImageAndCheckBoxMembers) {
    // The save paths are locals of this test, so the c_str pointers the rows keep stay valid while
    // Check runs them.
    std::string byNumber = m_folder + "/n.jpg", byName = m_folder + "/m.jpg", byHref = m_folder + "/h.jpg";
    // The checkbox rows read and change the same two boxes in turn: news is set checked and then
    // reads checked by number 1, agree is cleared by number 0 and reads unchecked, and clicking
    // number 0 checks it again. Number 2 fails in each form, and "user" and "r" are not
    // checkboxes.
    Check({
        Case(MEMBER(GetImageHrefByNumber, CString(int)), m_base + "pic2.png", 1),
        Case(MEMBER(GetImageHrefByName, CString(CString)), m_base + "pic.png", "pic"),
        Case(MEMBER(GetImageHrefByName, CString(CString)), "Not Found", "user"),
        Case(MEMBER(GetImageAltByNumber, CString(int)), "Picture", 0),
        Case(MEMBER(GetImageAltByNumber, CString(int)), "Not Found", 2),
        Case(MEMBER(GetImageAltByName, CString(CString)), "", "pic2"),
        Case(MEMBER(IsImageCompleteByNumber, bool(int)), "true", 0),
        Case(MEMBER(IsImageCompleteByNumber, bool(int)), "false", 1),
        Case(MEMBER(IsImageCompleteByName, bool(CString)), "false", "nothing"),
        // The picture was made today, so only the form of the date is known.
        Case(MEMBER(GetImageFileCreateDateByNumber, CString(int)), "~/20", 0),
        Case(MEMBER(GetImageFileCreateDateByNumber, CString(int)), "", 1),
        Case(MEMBER(GetImageFileCreateDateByName, CString(CString)), "Not Found", "nothing"),
        Case(MEMBER(GetImageFileModificationDateByNumber, CString(int)), "Not Found", 2),
        Case(MEMBER(GetImageFileModificationDateByName, CString(CString)), "11/23/2021", "pic"),
        Case(MEMBER(GetImageFileSizeByNumber, CString(int)), "5", 0),
        // The second picture is missing.
        Case(MEMBER(GetImageFileSizeByNumber, CString(int)), "-1", 1),
        Case(MEMBER(GetImageFileSizeByName, CString(CString)), "Not Found", "nothing"),
        Case(MEMBER(GetImageHeightByNumber, CString(int)), "10", 0),
        Case(MEMBER(GetImageHeightByName, CString(CString)), "15", "pic2"),
        Case(MEMBER(GetImageWidthByNumber, CString(int)), "30", 1),
        Case(MEMBER(GetImageWidthByName, CString(CString)), "20", "pic"),
        Case(MEMBER(GetImageWidthByName, CString(CString)), "Not Found", "box"),
        Case(MEMBER(SaveImageToFileByNumber, bool(int, CString)), "true", 0, byNumber.c_str()),
        Case(MEMBER(SaveImageToFileByNumber, bool(int, CString)), "false", 2, byNumber.c_str()),
        Case(MEMBER(SaveImageToFileByName, bool(CString, CString)), "true", "pic2", byName.c_str()),
        Case(MEMBER(SaveImageToFileByHref, bool(CString, CString)), "true", (m_base + "pic.png").c_str(),
             byHref.c_str()),
        Case(MEMBER(SaveImageToFileByHref, bool(CString, CString)), "false", "pic.png", byHref.c_str()),
        Case(MEMBER(ClickImageByNumber, bool(int)), "true", 1),
        Case(MEMBER(ClickImageByName, bool(CString)), "true", "pic"),
        Case(MEMBER(ClickImageByName, bool(CString)), "false", "nothing"),
        Case(MEMBER(SetImageFocusByNumber, bool(int)), "true", 0),
        Case(MEMBER(SetImageFocusByNumber, bool(int)), "false", 2),
        Case(MEMBER(SetImageFocusByName, bool(CString)), "true", "pic2"),

        Case(MEMBER(GetCheckBoxNameByNumber, CString(int)), "news", 1),
        Case(MEMBER(GetCheckBoxNameByNumber, CString(int)), "Not Found", 2),
        Case(MEMBER(GetCheckBoxNumberByName, bool(CString, int&)), "true / 1", "news", out),
        Case(MEMBER(GetCheckBoxNumberByName, bool(CString, int&)), "false / -1", "r", out),
        Case(MEMBER(IsCheckBoxCheckedByNumber, bool(int)), "true", 0),
        Case(MEMBER(IsCheckBoxCheckedByName, bool(CString)), "false", "news"),
        Case(MEMBER(SetCheckBoxCheckedByName, bool(CString, bool)), "true", "news", true),
        Case(MEMBER(IsCheckBoxCheckedByNumber, bool(int)), "true", 1),
        Case(MEMBER(SetCheckBoxCheckedByNumber, bool(int, bool)), "true", 0, false),
        Case(MEMBER(IsCheckBoxCheckedByName, bool(CString)), "false", "agree"),
        Case(MEMBER(SetCheckBoxCheckedByNumber, bool(int, bool)), "false", 2, true),
        Case(MEMBER(ClickCheckBoxByNumber, bool(int)), "true", 0),
        Case(MEMBER(IsCheckBoxCheckedByName, bool(CString)), "true", "agree"),
        Case(MEMBER(ClickCheckBoxByName, bool(CString)), "true", "agree"),
        Case(MEMBER(ClickCheckBoxByName, bool(CString)), "false", "user"),
        Case(MEMBER(SetCheckBoxFocusByNumber, bool(int)), "true", 1),
        Case(MEMBER(SetCheckBoxFocusByNumber, bool(int)), "false", 2),
    });
}

// Text inputs count the text and password fields only, so number 1 is "pw" and number 2 fails
// though a file input follows; the file input "upload" also has no text-input number. Setter rows
// change values later rows read: "alice" is written by name and read at number 0. A field without
// alt gives empty alt text. "fuser" is found only through the InFrames forms and "user" only
// outside them.
TEST_F(HtmlCtrlAutomationTest, TextInputFileInputRadioAndInputButtonMembers) {
    // File inputs have their own numbering, upload at 0 and upload2 at 1, and the paths written
    // are read back as given. Both radios are named r and the second starts checked; by name the
    // first is meant, so it reads unchecked until SetRadioCheckedByName checks it and number 0
    // then reads checked. Input buttons number submit, button and image as 0 to 2; names and
    // values compare whole and case by case, so "more" and "mo" fail, and "Go" belongs to a button
    // element.
    Check({
        Case(MEMBER(GetTextInputValueByName, bool(CString, CString&)), "true / bob", "user", out),
        Case(MEMBER(GetTextInputValueByNumber, bool(int, CString&)), "true / secret", 1, out),
        Case(MEMBER(GetTextInputValueByNumber, bool(int, CString&)), "false / untouched", 2, out),
        Case(MEMBER(SetTextInputValueByName, bool(CString, CString)), "true", "user", "alice"),
        Case(MEMBER(GetTextInputValueByNumber, bool(int, CString&)), "true / alice", 0, out),
        Case(MEMBER(SetTextInputValueByNumber, bool(int, CString)), "true", 1, "pw2"),
        Case(MEMBER(SetTextInputValueByNumber, bool(int, CString)), "false", 2, "x"),
        Case(MEMBER(SetTextInputValueByNumberInFrames, bool(int, CString)), "true", 0, "y"),
        Case(MEMBER(SetTextInputValueByNumberInFrames, bool(int, CString)), "false", 1, "y"),
        Case(MEMBER(GetTextInputNameByNumber, bool(int, CString&)), "true / pw", 1, out),
        Case(MEMBER(GetTextInputNumberByName, bool(CString, int&)), "true / 1", "pw", out),
        Case(MEMBER(GetTextInputNumberByName, bool(CString, int&)), "false / -1", "upload", out),
        Case(MEMBER(GetTextInputAltTextByName, bool(CString, CString&)), "true / User", "user", out),
        Case(MEMBER(GetTextInputAltTextByNumber, bool(int, CString&)), "true / ", 1, out),
        Case(MEMBER(FindTextInputByName, bool(CString)), "true", "user"),
        Case(MEMBER(FindTextInputByName, bool(CString)), "false", "fuser"),
        Case(MEMBER(FindTextInputByNameInFrames, bool(CString)), "true", "fuser"),
        Case(MEMBER(FindTextInputByNameInFrames, bool(CString)), "false", "user"),
        Case(MEMBER(SetTextInputFocusByName, bool(CString)), "true", "pw"),
        Case(MEMBER(SetTextInputFocusByNumber, bool(int)), "false", 2),

        Case(MEMBER(SetFileInputValueByName, bool(CString, CString)), "true", "upload2", "/tmp/a.txt"),
        Case(MEMBER(GetFileInputValueByName, bool(CString, CString&)), "true / /tmp/a.txt", "upload2", out),
        Case(MEMBER(SetFileInputValueByNumber, bool(int, CString)), "true", 0, "/tmp/b.txt"),
        Case(MEMBER(SetFileInputValueByNumber, bool(int, CString)), "false", 2, "/tmp/c.txt"),
        Case(MEMBER(GetFileInputValueByNumber, bool(int, CString&)), "true / /tmp/b.txt", 0, out),
        Case(MEMBER(GetFileInputNumberByName, bool(CString, int&)), "true / 1", "upload2", out),
        Case(MEMBER(GetFileInputNumberByName, bool(CString, int&)), "false / -1", "user", out),
        Case(MEMBER(GetFileInputNameByNumber, bool(int, CString&)), "true / upload", 0, out),
        Case(MEMBER(GetFileInputNameByNumber, bool(int, CString&)), "false / untouched", 2, out),
        Case(MEMBER(SetFileInputFocusByName, bool(CString)), "true", "upload"),
        Case(MEMBER(SetFileInputFocusByNumber, bool(int)), "false", 2),

        Case(MEMBER(GetRadioNameByNumber, CString(int)), "r", 1),
        Case(MEMBER(GetRadioNameByNumber, CString(int)), "Not Found", 2),
        Case(MEMBER(IsRadioCheckedByNumber, bool(int)), "true", 1),
        Case(MEMBER(IsRadioCheckedByName, bool(CString)), "false", "r"),
        Case(MEMBER(SetRadioCheckedByName, bool(CString, bool)), "true", "r", true),
        Case(MEMBER(IsRadioCheckedByNumber, bool(int)), "true", 0),
        Case(MEMBER(SetRadioCheckedByNumber, bool(int, bool)), "true", 1, true),
        Case(MEMBER(SetRadioCheckedByNumber, bool(int, bool)), "false", 2, true),
        Case(MEMBER(ClickRadioByNumber, bool(int)), "true", 0),
        Case(MEMBER(ClickRadioByName, bool(CString)), "true", "r"),
        Case(MEMBER(ClickRadioByName, bool(CString)), "false", "user"),
        Case(MEMBER(ClickRadioByNumberInFrames, bool(int)), "true", 0),
        Case(MEMBER(ClickRadioByNumberInFrames, bool(int)), "false", 1),
        Case(MEMBER(ClickRadioByNameInFrames, bool(CString)), "true", "fr"),
        Case(MEMBER(ClickRadioByNameInFrames, bool(CString)), "false", "r"),
        Case(MEMBER(SetRadioFocusByNumber, bool(int)), "true", 1),
        Case(MEMBER(SetRadioFocusByName, bool(CString)), "false", "nothing"),

        Case(MEMBER(ClickInputButtonByName, bool(CString)), "true", "send"),
        Case(MEMBER(ClickInputButtonByName, bool(CString)), "false", "nothing"),
        Case(MEMBER(ClickInputButtonByNumber, bool(int)), "true", 2),
        Case(MEMBER(ClickInputButtonByNumber, bool(int)), "false", 3),
        Case(MEMBER(ClickInputButtonByNameInFrames, bool(CString)), "true", "fsend"),
        Case(MEMBER(ClickInputButtonByNameInFrames, bool(CString)), "false", "send"),
        Case(MEMBER(ClickInputButtonByNumberInFrames, bool(int)), "true", 0),
        Case(MEMBER(ClickInputButtonByNumberInFrames, bool(int)), "false", 1),
        Case(MEMBER(ClickInputButtonByValue, bool(CString)), "true", "More"),
        Case(MEMBER(ClickInputButtonByValue, bool(CString)), "false", "more"),
        Case(MEMBER(FindInputButtonByValue, bool(CString)), "true", "Send"),
        Case(MEMBER(FindInputButtonByValue, bool(CString)), "false", "Go"),
        Case(MEMBER(GetInputButtonNameByNumber, bool(int, CString&)), "true / more", 1, out),
        Case(MEMBER(GetInputButtonNumberByName, bool(CString, int&)), "true / 1", "more", out),
        Case(MEMBER(GetInputButtonNumberByName, bool(CString, int&)), "false / -1", "mo", out),
        Case(MEMBER(GetInputButtonValueByNumber, bool(int, CString&)), "true / Send", 0, out),
        Case(MEMBER(GetInputButtonValueByNumber, bool(int, CString&)), "true / Shot", 2, out),
        Case(MEMBER(GetInputButtonValueByNumber, bool(int, CString&)), "false / untouched", 3, out),
        Case(MEMBER(GetInputButtonValueByName, bool(CString, CString&)), "true / More", "more", out),
        Case(MEMBER(GetInputButtonValueByName, bool(CString, CString&)), "false / untouched", "go", out),
        // The captions are appended to what the text held.
        Case(MEMBER(GetInputButtonValues, bool(CString&)), "true / untouchedSend<br>More<br>Shot<br>", out),
        Case(MEMBER(SetInputButtonFocusByNumber, bool(int)), "true", 2),
        Case(MEMBER(SetInputButtonFocusByName, bool(CString)), "true", "send"),
    });
}

// Button elements are numbered apart from input buttons: go is 0, stop is 1 and number 2 fails.
// "Send" is an input button's value, so ClickButtonElementByValue misses it, and the frame's "FGo"
// is not found on the top page. Text area rows read and change area and notes in turn: notes is
// made read-only and then reads so by number 1, and area is cleared by number 0 and then reads
// writable by name.
TEST_F(HtmlCtrlAutomationTest, ButtonElementTextAreaAndSelectMembers) {
    // The first pick is single-choice and the second a multiple list, so by name "pick" reaches
    // the first. The single-choice setters by number count single-choice lists only, so number 1
    // fails for SetSelectIndexByNumber, while the option-list setters count every select, reaching
    // the multiple list at 1 and failing at 2. Inexact text "ree" matches Green; exact does not.
    // The frame's list fpick is reached only through InFrames forms, and the top page's pick only
    // outside them.
    Check({
        Case(MEMBER(ClickButtonElementByNumber, bool(int)), "true", 1),
        Case(MEMBER(ClickButtonElementByNumber, bool(int)), "false", 2),
        Case(MEMBER(ClickButtonElementByNumberInFrames, bool(int)), "true", 0),
        Case(MEMBER(ClickButtonElementByNumberInFrames, bool(int)), "false", 1),
        Case(MEMBER(ClickButtonElementByNameInFrames, bool(CString)), "true", "fgo"),
        Case(MEMBER(ClickButtonElementByNameInFrames, bool(CString)), "false", "go"),
        Case(MEMBER(ClickButtonElementByValue, bool(CString)), "true", "Stop"),
        Case(MEMBER(ClickButtonElementByValue, bool(CString)), "false", "Send"),
        Case(MEMBER(FindButtonElementByValue, bool(CString)), "true", "Go"),
        Case(MEMBER(FindButtonElementByValue, bool(CString)), "false", "FGo"),
        Case(MEMBER(GetButtonElementNameByNumber, bool(int, CString&)), "true / stop", 1, out),
        Case(MEMBER(GetButtonElementNumberByName, bool(CString, int&)), "true / 1", "stop", out),
        Case(MEMBER(GetButtonElementNumberByName, bool(CString, int&)), "false / -1", "st", out),
        Case(MEMBER(GetButtonElementValueByNumber, bool(int, CString&)), "true / Go", 0, out),
        Case(MEMBER(GetButtonElementValueByName, bool(CString, CString&)), "true / Stop", "stop", out),
        Case(MEMBER(GetButtonElementValues, bool(CString&)), "true / untouchedGo<br>Stop<br>", out),
        Case(MEMBER(SetButtonElementFocusByNumber, bool(int)), "true", 0),
        Case(MEMBER(SetButtonElementFocusByName, bool(CString)), "false", "nothing"),

        Case(MEMBER(GetTextAreaValueByName, bool(CString, CString&)), "true / text", "area", out),
        Case(MEMBER(GetTextAreaValueByNumber, bool(int, CString&)), "true / n", 1, out),
        Case(MEMBER(SetTextAreaValueByName, bool(CString, CString)), "true", "notes", "N2"),
        Case(MEMBER(GetTextAreaValueByName, bool(CString, CString&)), "true / N2", "notes", out),
        Case(MEMBER(SetTextAreaValueByNumber, bool(int, CString)), "false", 2, "x"),
        Case(MEMBER(SetTextAreaValueByNameInFrames, bool(CString, CString)), "true", "farea", "F"),
        Case(MEMBER(SetTextAreaValueByNameInFrames, bool(CString, CString)), "false", "notes", "x"),
        Case(MEMBER(SetTextAreaValueByNumberInFrames, bool(int, CString)), "true", 0, "G"),
        Case(MEMBER(SetTextAreaValueByNumberInFrames, bool(int, CString)), "false", 1, "x"),
        Case(MEMBER(GetTextAreaNameByNumber, bool(int, CString&)), "true / notes", 1, out),
        Case(MEMBER(GetTextAreaColsByName, bool(CString, CString&)), "true / 40", "area", out),
        Case(MEMBER(GetTextAreaColsByNumber, bool(int, CString&)), "false / untouched", 2, out),
        Case(MEMBER(GetTextAreaRowsByName, bool(CString, CString&)), "true / 4", "area", out),
        Case(MEMBER(GetTextAreaRowsByNumber, bool(int, CString&)), "true / 4", 0, out),
        Case(MEMBER(IsTextAreaReadOnlyByName, bool(CString)), "true", "area"),
        Case(MEMBER(IsTextAreaReadOnlyByNumber, bool(int)), "false", 1),
        Case(MEMBER(SetTextAreaReadOnlyByName, bool(CString, bool)), "true", "notes", true),
        Case(MEMBER(IsTextAreaReadOnlyByNumber, bool(int)), "true", 1),
        Case(MEMBER(SetTextAreaReadOnlyByNumber, bool(int, bool)), "true", 0, false),
        Case(MEMBER(IsTextAreaReadOnlyByName, bool(CString)), "false", "area"),
        Case(MEMBER(SetTextAreaFocusByName, bool(CString)), "true", "area"),
        Case(MEMBER(SetTextAreaFocusByNumber, bool(int)), "false", 2),
        Case(MEMBER(SetTextAreaCaretByName, bool(CString)), "true", "area"),
        Case(MEMBER(SetTextAreaCaretByNumber, bool(int)), "false", 2),
        Case(MEMBER(ClickTextAreaByName, bool(CString)), "true", "notes"),
        Case(MEMBER(ClickTextAreaByNumber, bool(int)), "false", 2),

        // Two lists share the name "pick": the single-choice one comes first.
        Case(MEMBER(GetSelectNameByNumber, CString(int)), "pick", 1),
        Case(MEMBER(GetSelectNameByNumber, CString(int)), "Not Found", 2),
        Case(MEMBER(GetSelectNumberByName, bool(CString, int&)), "true / 0", "pick", out),
        Case(MEMBER(GetSelectNumberByName, bool(CString, int&)), "false / -1", "fpick", out),
        Case(MEMBER(GetSelectSizeByNumber, CString(int)), "2", 0),
        Case(MEMBER(GetSelectSizeByName, CString(CString)), "Not Found", "nothing"),
        Case(MEMBER(GetSelectLengthByNumber, CString(int)), "2", 1),
        Case(MEMBER(GetSelectLengthByName, CString(CString)), "2", "pick"),
        Case(MEMBER(GetSelectTypeByNumber, CString(int)), "select-multiple", 1),
        Case(MEMBER(GetSelectTypeByName, CString(CString)), "select-one", "pick"),
        Case(MEMBER(GetSelectIndexByNumber, CString(int)), "4294967295", 1),
        Case(MEMBER(GetSelectIndexByName, CString(CString)), "Not Found", "fpick"),
        Case(MEMBER(SetSelectIndexByName, bool(CString, int)), "true", "pick", 1),
        Case(MEMBER(GetSelectIndexByName, CString(CString)), "1", "pick"),
        Case(MEMBER(SetSelectIndexByNumber, bool(int, int)), "true", 0, 0),
        Case(MEMBER(SetSelectIndexByNumber, bool(int, int)), "false", 1, 0),
        Case(MEMBER(SetSelectIndexByNameInFrames, bool(CString, int)), "false", "pick", 0),
        Case(MEMBER(SetSelectIndexByNameInFrames, bool(CString, int)), "true", "fpick", 1),
        Case(MEMBER(SelectOptionByTextByName, bool(CString, CString)), "true", "pick", "Green"),
        Case(MEMBER(SelectOptionByTextMatchByName, bool(CString, CString, bool)), "true", "pick", "ree", false),
        Case(MEMBER(SelectOptionByTextMatchByName, bool(CString, CString, bool)), "false", "pick", "ree", true),
        Case(MEMBER(SelectOptionByTextByNumber, bool(int, CString)), "true", 0, "Red"),
        Case(MEMBER(SelectOptionByTextMatchByNameInFrames, bool(CString, CString, bool)), "true", "fpick", "J",
             false),
        Case(MEMBER(SelectOptionByTextByNameInFrames, bool(CString, CString)), "true", "fpick", "In"),
        Case(MEMBER(SelectOptionByTextByNumberInFrames, bool(int, CString)), "true", 0, "Jn"),
        Case(MEMBER(SelectOptionByValueByName, bool(CString, CString)), "true", "pick", "g"),
        Case(MEMBER(SelectOptionByValueByNumber, bool(int, CString)), "false", 0, "x"),
        Case(MEMBER(SelectOptionByValueByNameInFrames, bool(CString, CString)), "false", "pick", "g"),
        Case(MEMBER(SelectOptionByValueByNumberInFrames, bool(int, CString)), "true", 0, "i"),
        Case(MEMBER(SetOptionSelectedByIndexByName, bool(CString, CString)), "false", "nothing", "0"),
        Case(MEMBER(SetOptionSelectedByIndexByNumber, bool(int, CString)), "true", 1, "0,1"),
        Case(MEMBER(SetOptionSelectedByTextByName, bool(CString, CString)), "true", "pick", "Red"),
        Case(MEMBER(SetOptionSelectedByTextByNumber, bool(int, CString)), "true", 1, "B"),
        Case(MEMBER(SetOptionSelectedByValueByName, bool(CString, CString)), "true", "pick", "r"),
        Case(MEMBER(SetOptionSelectedByValueByNumber, bool(int, CString)), "false", 2, "A"),
        Case(MEMBER(SetSelectFocusByNumber, bool(int)), "true", 1),
        Case(MEMBER(SetSelectFocusByName, bool(CString)), "false", "fpick"),
    });
}

// Forms are numbers 0 and 1, so number 2 fails for reading, submitting and resetting. The one
// inline frame is number 0, named inner, with the src written in the page and its width and height
// attributes; number 1 fails. The frame's body text is checked only for its link text. The table
// has three cols, two rows, width 50% and height 120, and no second table exists.
TEST_F(HtmlCtrlAutomationTest, FormFrameTableBodyAndScriptMembers) {
    // Body rows find a body by its id: "page" on top and "framebody" only through InFrames forms.
    // Each colour set is read back after it: #010101 set by number 0 replaces #000000 set by name,
    // and #333333 set in the frame by number replaces #222222. Scripts are reached by number or by
    // id, lib at 0 and code at 1, with number 2 and the div id "box" failing; a change made one
    // way reads back the other way. The code script has no type attribute, so its type reads as
    // empty.
    Check({
        Case(MEMBER(GetFormNameByNumber, bool(int, CString&)), "true / search", 1, out),
        Case(MEMBER(GetFormNameByNumber, bool(int, CString&)), "false / untouched", 2, out),
        Case(MEMBER(GetFormNumberByName, bool(CString, int&)), "true / 1", "search", out),
        Case(MEMBER(GetFormNumberByName, bool(CString, int&)), "false / -1", "nothing", out),
        Case(MEMBER(SubmitFormByNumber, bool(int)), "true", 0),
        Case(MEMBER(SubmitFormByNumber, bool(int)), "false", 2),
        Case(MEMBER(SubmitFormByName, bool(CString)), "true", "search"),
        Case(MEMBER(ResetFormByNumber, bool(int)), "true", 1),
        Case(MEMBER(ResetFormByName, bool(CString)), "false", "nothing"),

        Case(MEMBER(GetFrameNameByNumber, bool(int, CString&)), "true / inner", 0, out),
        Case(MEMBER(GetFrameNameByNumber, bool(int, CString&)), "false / untouched", 1, out),
        Case(MEMBER(GetFrameNumberByName, bool(CString, int&)), "true / 0", "inner", out),
        Case(MEMBER(GetFrameNumberByName, bool(CString, int&)), "false / -1", "nothing", out),
        Case(MEMBER(GetFrameSrcByNumber, bool(int, CString&)), "true / " + m_frameUrl, 0, out),
        Case(MEMBER(GetFrameSrcByName, bool(CString, CString&)), "true / " + m_frameUrl, "inner", out),
        Case(MEMBER(GetFrameWidthByNumber, bool(int, CString&)), "true / 120", 0, out),
        Case(MEMBER(GetFrameWidthByName, bool(CString, CString&)), "false / untouched", "nothing", out),
        Case(MEMBER(GetFrameHeightByNumber, bool(int, CString&)), "false / untouched", 1, out),
        Case(MEMBER(GetFrameHeightByName, bool(CString, CString&)), "true / 80", "inner", out),
        Case(MEMBER(ListElementsInFrames, bool(CString&)), "~framebody", out),
        Case(MEMBER(GetFrameBodyTextByNumber, bool(int, CString&, bool)), "~Frame link", 0, out, false),
        Case(MEMBER(GetFrameBodyTextByNumber, bool(int, CString&, bool)), "false / untouched", 1, out, true),

        Case(MEMBER(GetTableColsByNumber, bool(int, CString&)), "true / 3", 0, out),
        Case(MEMBER(GetTableColsByNumber, bool(int, CString&)), "false / untouched", 1, out),
        Case(MEMBER(GetTableRowCountByNumber, bool(int, CString&)), "true / 2", 0, out),
        Case(MEMBER(GetTableWidthByNumber, bool(int, CString&)), "true / 50%", 0, out),
        Case(MEMBER(GetTableHeightByNumber, bool(int, CString&)), "true / 120", 0, out),

        Case(MEMBER(GetBodyTextColorByName, bool(CString, CString&)), "true / #112233", "page", out),
        Case(MEMBER(GetBodyTextColorByNumber, bool(int, CString&)), "false / untouched", 1, out),
        Case(MEMBER(SetBodyTextColorByName, bool(CString, CString)), "true", "page", "#000000"),
        Case(MEMBER(SetBodyTextColorByNumber, bool(int, CString)), "true", 0, "#010101"),
        Case(MEMBER(GetBodyTextColorByNumber, bool(int, CString&)), "true / #010101", 0, out),
        Case(MEMBER(GetBodyTextColorByNameInFrames, bool(CString, CString&)), "true / #445566", "framebody", out),
        Case(MEMBER(GetBodyTextColorByNameInFrames, bool(CString, CString&)), "false / untouched", "page", out),
        Case(MEMBER(SetBodyTextColorByNameInFrames, bool(CString, CString)), "true", "framebody", "#222222"),
        Case(MEMBER(SetBodyTextColorByNameInFrames, bool(CString, CString)), "false", "page", "#222222"),
        Case(MEMBER(SetBodyTextColorByNumberInFrames, bool(int, CString)), "true", 0, "#333333"),
        Case(MEMBER(SetBodyTextColorByNumberInFrames, bool(int, CString)), "false", 1, "#333333"),
        Case(MEMBER(GetBodyTextColorByNumberInFrames, bool(int, CString&)), "true / #333333", 0, out),
        Case(MEMBER(SetBodyFocusByName, bool(CString)), "true", "page"),
        Case(MEMBER(SetBodyFocusByNumber, bool(int)), "false", 1),

        Case(MEMBER(GetScriptSrcByNumber, bool(int, CString&)), "true / lib.js", 0, out),
        Case(MEMBER(GetScriptSrcByNumber, bool(int, CString&)), "false / untouched", 2, out),
        Case(MEMBER(GetScriptNumberBySrc, bool(CString, int&)), "true / 0", "lib.js", out),
        Case(MEMBER(GetScriptNumberBySrc, bool(CString, int&)), "false / -1", "LIB.JS", out),
        Case(MEMBER(GetScriptHtmlForByNumber, bool(int, CString&)), "true / window", 1, out),
        Case(MEMBER(GetScriptHtmlForByName, bool(CString, CString&)), "true / window", "code", out),
        Case(MEMBER(GetScriptHtmlForByName, bool(CString, CString&)), "false / untouched", "box", out),
        Case(MEMBER(SetScriptHtmlForByNumber, bool(int, CString)), "true", 0, "document"),
        Case(MEMBER(SetScriptHtmlForByName, bool(CString, CString)), "true", "code", "body"),
        Case(MEMBER(GetScriptHtmlForByNumber, bool(int, CString&)), "true / body", 1, out),
        Case(MEMBER(GetScriptEventByNumber, bool(int, CString&)), "true / onload", 1, out),
        Case(MEMBER(GetScriptEventByName, bool(CString, CString&)), "true / onload", "code", out),
        Case(MEMBER(SetScriptEventByNumber, bool(int, CString)), "true", 0, "onclick"),
        Case(MEMBER(SetScriptEventByName, bool(CString, CString)), "true", "lib", "onfocus"),
        Case(MEMBER(GetScriptEventByNumber, bool(int, CString&)), "true / onfocus", 0, out),
        Case(MEMBER(GetScriptTextByNumber, bool(int, CString&)), "true / var x = 1;", 1, out),
        Case(MEMBER(GetScriptTextByName, bool(CString, CString&)), "true / var x = 1;", "code", out),
        Case(MEMBER(SetScriptTextByNumber, bool(int, CString)), "true", 1, "var y;"),
        Case(MEMBER(SetScriptTextByName, bool(CString, CString)), "true", "code", "var z;"),
        Case(MEMBER(GetScriptTextByNumber, bool(int, CString&)), "true / var z;", 1, out),
        Case(MEMBER(IsScriptDeferByNumber, bool(int)), "true", 0),
        Case(MEMBER(IsScriptDeferByName, bool(CString)), "false", "code"),
        Case(MEMBER(SetScriptDeferByNumber, bool(int, bool)), "true", 1, true),
        Case(MEMBER(IsScriptDeferByName, bool(CString)), "true", "code"),
        Case(MEMBER(SetScriptDeferByName, bool(CString, bool)), "true", "lib", false),
        Case(MEMBER(IsScriptDeferByNumber, bool(int)), "false", 0),
        Case(MEMBER(IsScriptDeferByNumber, bool(int)), "false", 2),
        Case(MEMBER(GetScriptReadyStateByNumber, bool(int, CString&)), "true / complete", 0, out),
        Case(MEMBER(GetScriptReadyStateByName, bool(CString, CString&)), "true / complete", "code", out),
        Case(MEMBER(GetScriptReadyStateByName, bool(CString, CString&)), "false / untouched", "box", out),
        Case(MEMBER(GetScriptTypeByNumber, bool(int, CString&)), "true / text/javascript", 0, out),
        Case(MEMBER(GetScriptTypeByName, bool(CString, CString&)), "true / ", "code", out),
        Case(MEMBER(SetScriptTypeByNumber, bool(int, CString)), "true", 1, "text/plain"),
        Case(MEMBER(SetScriptTypeByName, bool(CString, CString)), "true", "lib", "text/x"),
        Case(MEMBER(GetScriptTypeByName, bool(CString, CString&)), "true / text/x", "lib", out),
        Case(MEMBER(SetScriptSrcByNumber, bool(int, CString)), "true", 1, "other.js"),
        Case(MEMBER(GetScriptNumberBySrc, bool(CString, int&)), "true / 1", "other.js", out),
    });
}

// ListTextInputs is spelled out in full, pinning the form that Listing builds for the other kinds;
// only the text and password fields appear, not the file inputs. Input buttons include the image
// input shot, and the anchors list twin twice, at numbers 1 and 2.
TEST_F(HtmlCtrlAutomationTest, ListingMembers) {
    // After ListAnchors, anchor 0 keeps its name "first", and its text reads as "<br><br>" with
    // its own four lines for number 0, followed by "Alpha one", which is why searching for "Alpha
    // one" still finds it.
    Check({
        Case(MEMBER(ListTextInputs, bool(CString&)),
             "true / <br><br>$input->click_by_name(\"user\");<br>$input->click_by_number(\"0\");<br>"
             "$input->set_focus_by_name(\"user\");<br>$input->set_focus_by_number(\"0\");<br>"
             "$input->click_by_name(\"pw\");<br>$input->click_by_number(\"1\");<br>"
             "$input->set_focus_by_name(\"pw\");<br>$input->set_focus_by_number(\"1\");<br>",
             out),
        Case(MEMBER(ListTextAreas, bool(CString&)), "true / " + Listing("$textarea", {"area", "notes"}), out),
        Case(MEMBER(ListInputButtons, bool(CString&)), "true / " + Listing("$button", {"send", "more", "shot"}), out),
        Case(MEMBER(ListImages, bool(CString&)), "true / " + Listing("$image", {"pic", "pic2"}), out),
        Case(MEMBER(ListButtonElements, bool(CString&)), "true / " + Listing("$btn", {"go", "stop"}), out),
        Case(MEMBER(ListAnchors, bool(CString&)), "true / " + Listing("$anchor", {"first", "twin", "twin"}), out),
        // The anchors' listing is also written into the anchors, each showing the
        // lines of those before it and its own.
        Case(MEMBER(GetAnchorNameByNumber, bool(int, CString&)), "true / first", 0, out),
        Case(MEMBER(ListAnchorTexts, bool(CString, CStringArray&)),
             "true / " + Listing("$anchor", {"first"}) + "Alpha one", "Alpha one", out),
    });
}

// Loads a page with two inline frames and one paragraph on top, and checks that the listing covers
// each frame in document order and nothing of the top page.
TEST_F(HtmlCtrlAutomationTest, EveryFrameGivesItsElementsListInTurn) {
    std::string second = "file://" + WriteFile("second.html", "<body id='secondbody'><p id='para'>two</p></body>");
    m_ctrl.keepPage = false;
    // The first frame is the shared frame.html, the second the page written above.
    Load("<body><p id='toponly'>top</p><iframe src='" + m_frameUrl + "'></iframe><iframe src='" + second +
         "'></iframe></body>");
    // The preset shows the listing is added after what the text held.
    CString list = "before|";
    EXPECT_TRUE(m_ctrl.ListElementsInFrames(list));
    std::string text = Show(list);
    // rfind from position 0 is a starts-with test.
    EXPECT_EQ(text.rfind("before|", 0), 0u);
    EXPECT_EQ(text.find("toponly"), std::string::npos);
    // Exactly two "Elements List" headings are expected, one for each frame.
    std::size_t firstPage = text.find("Elements List");
    std::size_t secondPage = text.find("Elements List", firstPage + 1);
    ASSERT_NE(secondPage, std::string::npos);
    EXPECT_EQ(text.find("Elements List", secondPage + 1), std::string::npos);
    std::size_t framebody = text.find("framebody");
    std::size_t secondbody = text.find("secondbody");
    // Each frame's elements follow its own heading: framebody between the two, secondbody after
    // the second.
    EXPECT_TRUE(firstPage < framebody && framebody < secondPage) << text;
    EXPECT_GT(secondbody, secondPage);

    // With no frames the call still succeeds and adds nothing.
    Load("<p>no frames</p>");
    list = "kept";
    EXPECT_TRUE(m_ctrl.ListElementsInFrames(list));
    EXPECT_EQ(list, "kept");
}

}  // namespace
}  // namespace corvale::browser::testing
