// What the page does for its host without scripts: paste into the focused field, the
// script object's functions, and the download control read again.
#include <gtest/gtest.h>

#include "platform/core/api.h"
#include "tests/platform/web/page_fixture.h"

namespace corvale::web::testing {
namespace {

class CommandsTest : public PageTest {
protected:
    // The block is sized for the text and its terminator. After SetClipboardData the clipboard
    // owns it, so it is not freed here.
    static void PutOnClipboard(const std::string& text) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
    }
};

TEST_F(CommandsTest, PasteGoesIntoTheFocusedFileInput) {
    ASSERT_TRUE(Load("<input type='file' id='f' name='upload'><input type='checkbox' id='c'>"));
    PutOnClipboard("/home/user/picture.png");
    Ptr<IHTMLElement2> file(As<IHTMLElement2>("f", IID_IHTMLElement2));
    // Paste acts on the focused element, so the file input is focused first.
    file->focus();
    Ptr<IOleCommandTarget> commands;
    ASSERT_EQ(m_browser->QueryInterface(IID_IOleCommandTarget, commands.Void()), S_OK);
    EXPECT_EQ(commands->Exec(&CGID_MSHTML, IDM_PASTE, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr), S_OK);
    Ptr<IHTMLInputFileElement> input(As<IHTMLInputFileElement>("f", IID_IHTMLInputFileElement));
    BSTR value = nullptr;
    input->get_value(&value);
    EXPECT_EQ(Text(value), "/home/user/picture.png");
    // A command id the browser does not handle reports OLECMDERR_E_NOTSUPPORTED.
    EXPECT_EQ(commands->Exec(&CGID_MSHTML, 27, 0, nullptr, nullptr), OLECMDERR_E_NOTSUPPORTED);
    Ptr<IHTMLElement2> box(As<IHTMLElement2>("c", IID_IHTMLElement2));
    box->focus();
    // Only FAILED is checked here, not a particular code.
    EXPECT_TRUE(FAILED(commands->Exec(&CGID_MSHTML, IDM_PASTE, 0, nullptr, nullptr))) << "a check box takes no text";
}

TEST_F(CommandsTest, TheScriptObjectCallsTheHostsFunctionsAndThePagesOwn) {
    RegisterScriptFunction("join", [](const std::vector<VARIANT>& arguments, VARIANT* result) -> HRESULT {
        // Anything other than exactly two strings is refused.
        if (arguments.size() != 2 || arguments[0].vt != VT_BSTR || arguments[1].vt != VT_BSTR)
            return DISP_E_BADPARAMCOUNT;
        std::string joined = TextOfBstr(arguments[0].bstrVal) + "+" + TextOfBstr(arguments[1].bstrVal);
        result->vt = VT_BSTR;
        result->bstrVal = BstrOfText(joined);
        return S_OK;
    });
    ASSERT_TRUE(Load("<script>function add(a, b) { return a + b; }\nfunction fails() { throw new Error('no'); }"
                     "</script>"));
    Ptr<IDispatch> script;
    ASSERT_EQ(m_document->get_Script(script.Out()), S_OK);
    auto idOf = [&](const char* name, DISPID& id) {
        // Widens each byte to a char16_t, which suits the ASCII names used here.
        std::u16string wide(name, name + strlen(name));
        LPOLESTR names[] = {wide.data()};
        return script->GetIDsOfNames(IID_NULL, names, 1, 0x800, &id);
    };
    DISPID add = 0, join = 0, fails = 0, missing = 0;
    ASSERT_EQ(idOf("add", add), S_OK);
    ASSERT_EQ(idOf("join", join), S_OK);
    ASSERT_EQ(idOf("fails", fails), S_OK);
    // Neither the script nor the host defines this name.
    EXPECT_EQ(idOf("undeclared", missing), DISP_E_UNKNOWNNAME);
    // Arguments travel last first.
    VARIANT arguments[2];
    VariantInit(&arguments[0]);
    VariantInit(&arguments[1]);
    arguments[1].vt = VT_BSTR;
    arguments[1].bstrVal = BstrOfText("1");
    arguments[0].vt = VT_BSTR;
    arguments[0].bstrVal = BstrOfText("2");
    // rgvarg[1] ('1') is the first argument and rgvarg[0] ('2') the second.
    DISPPARAMS params{arguments, nullptr, 2, 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    ASSERT_EQ(script->Invoke(join, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &exception, nullptr), S_OK);
    // The '1+2' result shows join's vector arrives in call order, with arguments[0] holding '1'.
    EXPECT_EQ(TextOfBstr(result.bstrVal), "1+2");
    VariantClear(&result);
    ASSERT_EQ(script->Invoke(add, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &exception, nullptr), S_OK);
    // add gets two strings, so JavaScript's + concatenates them to '12' rather than adding.
    EXPECT_EQ(TextOfBstr(result.bstrVal), "12");
    VariantClear(&result);
    // The thrown Error comes back as DISP_E_EXCEPTION with its message in the EXCEPINFO, whose
    // strings the caller frees.
    EXPECT_EQ(script->Invoke(fails, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &exception, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_NE(TextOfBstr(exception.bstrDescription).find("no"), std::string::npos);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    VariantClear(&arguments[0]);
    VariantClear(&arguments[1]);
    RegisterScriptFunction("join", nullptr);
}

}  // namespace
}  // namespace corvale::web::testing
