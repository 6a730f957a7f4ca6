// File-upload fields filled through focus and the clipboard, read, named and numbered.
#include <gtest/gtest.h>

#include "foundation/text_files.h"
#include "tests/browser/dom_page_fixture.h"

namespace corvale::browser::testing {
namespace {

// A text field followed by two file fields: file numbering skips the text field, so numbers 0 and
// 1 are the fields named upload (id f0) and second (id f1).
const char kFields[] = "<input id='t' name='text'><input type='file' id='f0' name='upload'>"
                       "<input type='file' id='f1' name='second'>";

// Before each test, focus and the foreground are handed to a separate window, so each test can
// tell whether a file-field call moved them to the control's parent.
class DomFileInputsTest : public DomPageTest {
protected:
    void SetUp() override {
        DomPageTest::SetUp();
        // It is cleared again in TearDown before the parent is destroyed, so no test leaves the
        // app holding a destroyed window.
        m_app.app.m_pMainWnd = &m_parent;
        m_other.CreateEx(0, nullptr, "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0);
        m_other.SetForegroundWindow();
        m_other.SetFocus();
    }
    void TearDown() override {
        m_app.app.m_pMainWnd = nullptr;
        m_other.DestroyWindow();
        DomPageTest::TearDown();
    }
    // The success flag of GetClipboardText is not checked; the result is whatever it left in a
    // fresh CString.
    static CString Clipboard() {
        CString text;
        GetClipboardText(text);
        return text;
    }
    // IsChild also counts focus held by any window nested under the control, not only by the
    // control's own window.
    bool ControlFocused() {
        HWND focus = ::GetFocus();
        return focus == m_ctrl.GetSafeHwnd() || ::IsChild(m_ctrl.GetSafeHwnd(), focus);
    }
    CWnd m_other;
};

TEST_F(DomFileInputsTest, APathIsPastedThroughTheClipboardIntoTheFocusedField) {
    Load(kFields);
    // Priming the clipboard with other text shows that the path later replaced it.
    ASSERT_TRUE(CopyTextToClipboard("earlier"));
    EXPECT_TRUE(m_ctrl.SetFileInputValueByNumber(1, "/home/user/photo.png"));
    CString path;
    EXPECT_TRUE(m_ctrl.GetFileInputValueByNumber(1, path));
    EXPECT_EQ(path, "/home/user/photo.png");
    // The pasted path stays on the clipboard afterwards; the earlier text is not put back.
    EXPECT_EQ(Clipboard(), "/home/user/photo.png");
    // Setting a file field brings the parent to the foreground and puts focus in the control,
    // taking both from m_other.
    EXPECT_EQ(::GetForegroundWindow(), m_parent.GetSafeHwnd());
    EXPECT_TRUE(ControlFocused());
    // Field 0 was not touched by setting field 1, so it reads back empty.
    EXPECT_TRUE(m_ctrl.GetFileInputValueByName("upload", path));
    EXPECT_EQ(path, "");

    EXPECT_TRUE(m_ctrl.SetFileInputValueByName("upload", "/tmp/a.txt"));
    // The value getter also accepts the id f0 and returns the path set through the name upload.
    EXPECT_TRUE(m_ctrl.GetFileInputValueByName("f0", path));
    EXPECT_EQ(path, "/tmp/a.txt");
}

TEST_F(DomFileInputsTest, APageWithoutFileFieldsLeavesClipboardAndFocusAlone) {
    // The only element named upload is a text field, so every file-field call must fail.
    Load("<input id='t' name='upload'>");
    ASSERT_TRUE(CopyTextToClipboard("earlier"));
    EXPECT_FALSE(m_ctrl.SetFileInputValueByNumber(0, "/tmp/a.txt"));
    EXPECT_FALSE(m_ctrl.SetFileInputValueByName("upload", "/tmp/a.txt"));
    EXPECT_FALSE(m_ctrl.SetFocusFileInputByNumber(0));
    // The calls failed before any clipboard or focus change: the clipboard, foreground window and
    // focus are all as SetUp left them.
    EXPECT_EQ(Clipboard(), "earlier");
    EXPECT_EQ(::GetForegroundWindow(), m_other.GetSafeHwnd());
    EXPECT_FALSE(ControlFocused());
    // Starting at 3 shows that a failed lookup writes -1 instead of leaving the number alone.
    int number = 3;
    EXPECT_FALSE(m_ctrl.GetFileInputNumberByName("upload", number));
    EXPECT_EQ(number, -1);
}

TEST_F(DomFileInputsTest, AnEmptyPathPastesNothingOfWhatTheClipboardHeld) {
    Load(kFields);
    ASSERT_TRUE(CopyTextToClipboard("/secret/earlier.txt"));
    EXPECT_FALSE(m_ctrl.SetFileInputValueByNumber(0, ""));
    // The getter still succeeds and overwrites "untouched" with the field's empty value, so
    // nothing was pasted.
    CString path = "untouched";
    EXPECT_TRUE(m_ctrl.GetFileInputValueByNumber(0, path));
    EXPECT_EQ(path, "");
}

TEST_F(DomFileInputsTest, AClipboardThatCannotBeOpenedPastesNothing) {
    Load(kFields);
    ASSERT_TRUE(CopyTextToClipboard("/secret/earlier.txt"));
    // Another window holds the clipboard open.
    ASSERT_TRUE(::OpenClipboard(m_other.GetSafeHwnd()));
    EXPECT_FALSE(m_ctrl.SetFileInputValueByNumber(0, "/tmp/new.txt"));
    ::CloseClipboard();
    CString path;
    EXPECT_TRUE(m_ctrl.GetFileInputValueByNumber(0, path));
    EXPECT_EQ(path, "");
}

TEST_F(DomFileInputsTest, NamesNumbersAndFocus) {
    Load(kFields);
    struct Case {
        const char* name;
        bool found;
        int number;
    } cases[] = {{"upload", true, 0}, {"second", true, 1}, {"text", false, -1}, {"f1", false, -1}};
    for (const Case& c : cases) {
        int number = 7;
        EXPECT_EQ(m_ctrl.GetFileInputNumberByName(c.name, number), c.found) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
    CString name = "untouched";
    // There are only two file fields, so number 2 fails and the name is left as it was.
    EXPECT_FALSE(m_ctrl.GetFileInputNameByNumber(2, name));
    EXPECT_EQ(name, "untouched");
    EXPECT_TRUE(m_ctrl.GetFileInputNameByNumber(1, name));
    EXPECT_EQ(name, "second");
    EXPECT_TRUE(m_ctrl.SetFocusFileInputByName("second"));
    EXPECT_EQ(::GetForegroundWindow(), m_parent.GetSafeHwnd());
    EXPECT_TRUE(ControlFocused());
    IHTMLDocument2* document = GetDomDocument(m_ctrl, nullptr);
    ASSERT_TRUE(document);
    IHTMLElement* active = nullptr;
    // The page's active element is the field with id f1, so focus reached the field itself and not
    // just the control window; IdOf releases it.
    document->get_activeElement(&active);
    document->Release();
    EXPECT_EQ(IdOf(active), "f1");
    EXPECT_TRUE(m_ctrl.SetFocusFileInputByNumber(0));
}

}  // namespace
}  // namespace corvale::browser::testing
