// Dialogs from in-memory templates on the window system's dialog manager: data goes
// into the controls when the dialog opens, a failed check on OK keeps the dialog open
// with the focus on the field, and a good value ends it with the member set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/api.h"
#include "platform/mfc/dialog_template_builder.h"
#include "platform/user/input.h"
#include "platform/user/message_spy.h"
#include "platform/user/test_answers.h"
#include "tests/platform/mfc/dialog_template_bytes.h"
#include "tests/platform/mfc/modal_owner.h"

namespace {

constexpr int kDepthId = 1101;
using corvale::mfc::testing::kFieldClass;
using corvale::mfc::testing::kPushClass;
using corvale::mfc::testing::RegisterStandIns;
using corvale::mfc::testing::TemplateBytes;

class CDepthDialog : public CDialog {
public:
    int m_depth = 3;
    int initDialogCalls = 0;
    BOOL OnInitDialog() override {
        ++initDialogCalls;
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, kDepthId, m_depth);
        DDV_MinMaxInt(pDX, m_depth, 1, 9);
    }
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandIns();
        corvale::user::ResetAnswers();
        m_template.Item(kFieldClass, "", kDepthId, WS_TABSTOP | WS_BORDER, 10, 10, 60, 12);
        m_template.Item(kPushClass, "OK", IDOK, WS_TABSTOP, 10, 40, 50, 14);
    }
    void TearDown() override { corvale::user::ResetAnswers(); }
    CString Field(CDialog& dlg) {
        CString text;
        dlg.GetDlgItemText(kDepthId, text);
        return text;
    }
    TemplateBytes m_template{"Depth", 2, WS_POPUP | WS_CAPTION | WS_SYSMENU};
};

TEST_F(DialogTest, OpeningFillsTheControlsFromTheMembers) {
    CDepthDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(m_template.Data()));
    EXPECT_EQ(dlg.initDialogCalls, 1);
    EXPECT_EQ(Field(dlg), "3");
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption, "Depth");
    dlg.DestroyWindow();
}

TEST_F(DialogTest, FailedCheckKeepsTheDialogOpenWithTheFocusOnTheField) {
    CDepthDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(m_template.Data()));
    dlg.SetDlgItemText(kDepthId, "12");
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    ASSERT_EQ(corvale::user::ModalRecords().size(), 1u);
    EXPECT_EQ(corvale::user::ModalRecords()[0].text, "Please enter an integer between 1 and 9.");
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, kDepthId));
    EXPECT_EQ(dlg.m_depth, 12) << "the exchanged value stays for the program to see";
    dlg.DestroyWindow();
}

TEST_F(DialogTest, ModalDialogAnsweredOkEndsWithTheMemberSet) {
    CDepthDialog dlg;
    dlg.InitModalIndirect(m_template.Data());
    dlg.m_depth = 7;
    corvale::user::QueueAnswer(corvale::user::ModalKind::Dialog, {IDOK, ""});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_depth, 7);
    EXPECT_EQ(dlg.m_hWnd, nullptr) << "the modal dialog's window stayed";
}

TEST_F(DialogTest, ModalDialogAnsweredCancelEndsWithCancel) {
    CDepthDialog dlg;
    dlg.InitModalIndirect(m_template.Data());
    corvale::user::QueueAnswer(corvale::user::ModalKind::Dialog, {IDCANCEL, ""});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// Ended in its own loop (Escape, pressed once it runs), a modal dialog leaves its owner
// enabled and active, the keyboard with it.
TEST_F(DialogTest, AModalDialogEndedByEscapeGivesActivationBackToItsOwner) {
    corvale::mfc::testing::ModalOwner owner("Dialogs");
    CDepthDialog dlg;
    dlg.InitModalIndirect(m_template.Data(), &owner.Window());
    ASSERT_TRUE(owner.PressEscapeInTheNextLoop());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(owner.Window().IsWindowEnabled());
    EXPECT_EQ(::GetActiveWindow(), owner.Window().m_hWnd);
    EXPECT_EQ(::GetFocus(), owner.Window().m_hWnd);
}

// The order of a modal dialog's end: the owner is enabled, then activated, and only then
// is the dialog destroyed (a disabled owner could not take the activation, and the
// dialog gone first would hand it to whichever window came next).
TEST_F(DialogTest, AModalDialogsEndEnablesThenActivatesItsOwnerBeforeTheDialogGoes) {
    corvale::mfc::testing::ModalOwner owner("Dialogs");
    CDepthDialog dlg;
    dlg.InitModalIndirect(m_template.Data(), &owner.Window());
    corvale::user::MessageSpy spy;
    spy.WatchAll();
    ASSERT_TRUE(owner.PressEscapeInTheNextLoop());
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    const HWND ownerWnd = owner.Window().m_hWnd;
    const auto& seen = spy.Messages();
    const auto first = [&](auto matches) {
        for (std::size_t i = 0; i < seen.size(); ++i)
            if (matches(seen[i]))
                return static_cast<std::ptrdiff_t>(i);
        return static_cast<std::ptrdiff_t>(-1);
    };
    const std::ptrdiff_t enabled = first([&](const corvale::user::SpyMessage& m) {
        return m.hwnd == ownerWnd && m.message == WM_ENABLE && m.wParam == TRUE;
    });
    const std::ptrdiff_t activated = first([&](const corvale::user::SpyMessage& m) {
        return m.hwnd == ownerWnd && m.message == WM_ACTIVATE && LOWORD(m.wParam) != WA_INACTIVE &&
               m.lParam != 0;  // from the dialog, not the owner's own start
    });
    const std::ptrdiff_t destroyed = first([&](const corvale::user::SpyMessage& m) {
        return m.hwnd != ownerWnd && m.message == WM_DESTROY;
    });
    ASSERT_GE(enabled, 0);
    ASSERT_GE(activated, 0);
    ASSERT_GE(destroyed, 0);
    EXPECT_LT(enabled, activated);
    EXPECT_LT(activated, destroyed);
}

// A modal dialog started over an owner that has just been shown (taking the activation
// from another top-level window of the program, a splash, say, that stays on the screen):
// the dialog becomes the active window with the keyboard on its first tab stop, and the
// first Enter in its loop ends it with OK. The order: the owner is disabled and the
// dialog initialised before it shows; the owner is told it is no longer active, then the
// dialog is told it is (naming the owner), and only then does the first tab stop get
// the focus. The other window hears nothing of it.
TEST_F(DialogTest, AModalDialogOverAJustShownOwnerIsActiveWithTheKeyboardOnItsFirstTabStop) {
    corvale::mfc::testing::ModalOwner owner("Dialogs");
    owner.Window().ShowWindow(SW_HIDE);
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "Other", WS_POPUP | WS_VISIBLE, CRect(50, 50, 150, 150),
                               nullptr, 0));
    other.SetForegroundWindow();
    ASSERT_EQ(::GetActiveWindow(), other.m_hWnd);
    owner.Window().ShowWindow(SW_SHOW);

    struct Seen {
        HWND active = nullptr;
        HWND focus = nullptr;
        HWND firstTabStop = nullptr;
    };
    static Seen seen;
    seen = {};
    ASSERT_NE(::SetTimer(nullptr, 0, 10,
                         [](HWND, UINT, UINT_PTR id, DWORD) {
                             ::KillTimer(nullptr, id);
                             seen.active = ::GetActiveWindow();
                             seen.focus = ::GetFocus();
                             seen.firstTabStop = ::GetDlgItem(seen.active, kDepthId);
                             corvale::user::PressKey(VK_RETURN);
                         }),
              0u);
    CDepthDialog dlg;
    dlg.InitModalIndirect(m_template.Data(), &owner.Window());
    corvale::user::MessageSpy spy;
    spy.WatchAll();
    EXPECT_EQ(dlg.DoModal(), IDOK) << "the first Enter did not end the dialog with OK";
    ASSERT_NE(seen.firstTabStop, nullptr) << "the dialog was not the active window when its loop ran";
    EXPECT_EQ(seen.focus, seen.firstTabStop) << "the keyboard was not on the dialog's first tab stop";

    const HWND ownerWnd = owner.Window().m_hWnd;
    const HWND dialogWnd = seen.active;
    const auto& messages = spy.Messages();
    const auto first = [&](auto matches) {
        for (std::size_t i = 0; i < messages.size(); ++i)
            if (matches(messages[i]))
                return static_cast<std::ptrdiff_t>(i);
        return static_cast<std::ptrdiff_t>(-1);
    };
    using corvale::user::SpyMessage;
    const std::ptrdiff_t ownerDisabled = first(
        [&](const SpyMessage& m) { return m.hwnd == ownerWnd && m.message == WM_ENABLE && m.wParam == FALSE; });
    const std::ptrdiff_t initialised =
        first([&](const SpyMessage& m) { return m.hwnd == dialogWnd && m.message == WM_INITDIALOG; });
    const std::ptrdiff_t ownerDeactivated = first([&](const SpyMessage& m) {
        return m.hwnd == ownerWnd && m.message == WM_ACTIVATE && LOWORD(m.wParam) == WA_INACTIVE;
    });
    const std::ptrdiff_t otherActivation =
        first([&](const SpyMessage& m) { return m.hwnd == other.m_hWnd && m.message == WM_ACTIVATE; });
    const std::ptrdiff_t dialogActivated = first([&](const SpyMessage& m) {
        return m.hwnd == dialogWnd && m.message == WM_ACTIVATE && LOWORD(m.wParam) != WA_INACTIVE;
    });
    const std::ptrdiff_t firstTabStopFocused =
        first([&](const SpyMessage& m) { return m.hwnd == seen.firstTabStop && m.message == WM_SETFOCUS; });
    ASSERT_GE(ownerDisabled, 0);
    ASSERT_GE(initialised, 0);
    ASSERT_GE(ownerDeactivated, 0);
    ASSERT_GE(dialogActivated, 0);
    ASSERT_GE(firstTabStopFocused, 0);
    EXPECT_LT(ownerDisabled, initialised);
    EXPECT_LT(initialised, ownerDeactivated);
    EXPECT_LT(ownerDeactivated, dialogActivated);
    EXPECT_EQ(otherActivation, -1) << "the other window was activated while the dialog ran";
    EXPECT_LT(dialogActivated, firstTabStopFocused);
    EXPECT_EQ(static_cast<HWND>(reinterpret_cast<void*>(messages[static_cast<std::size_t>(dialogActivated)].lParam)),
              ownerWnd)
        << "the dialog's activation does not name the window that was active before";
    other.DestroyWindow();
}

}  // namespace

// ---- any window made from a template: initialisation records and dialog keys ----

namespace {

// A plain window (not a dialog) made from a template, as a page of a larger window is.
class CTemplatePage : public CWnd {
public:
    BOOL Make(const std::vector<BYTE>& bytes) { return CreateDlgIndirect(bytes.data(), bytes.size(), nullptr); }
};

constexpr WORD kListId = 201;
constexpr WORD kComboId = 202;
constexpr WORD kSecondFieldId = 203;

std::vector<BYTE> PageTemplate() {
    corvale::mfc::DialogTemplateBuilder t("Page", WS_POPUP | WS_VISIBLE, 200, 120);
    t.Add("ListBox", "", kListId, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 5, 5, 80, 60);
    t.Add("ComboBox", "", kComboId, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 90, 5, 80, 60);
    t.Add("Edit", "", kSecondFieldId, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 5, 80, 80, 12);
    return t.Bytes();
}

// One initialisation record: control id, 16-bit message, length, the text with its NUL.
void AddRecord(std::vector<BYTE>& bytes, WORD id, WORD message, const std::string& text) {
    auto word = [&bytes](WORD w) {
        bytes.push_back(static_cast<BYTE>(w));
        bytes.push_back(static_cast<BYTE>(w >> 8));
    };
    word(id);
    word(message);
    DWORD length = static_cast<DWORD>(text.size() + 1);
    word(static_cast<WORD>(length));
    word(static_cast<WORD>(length >> 16));
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

class TemplatePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::InitCommonControls();
        ASSERT_TRUE(m_page.Make(PageTemplate()));
    }
    void TearDown() override { m_page.DestroyWindow(); }
    CString Item(WORD id, int index, UINT getText) {
        char buffer[64] = {};
        m_page.SendDlgItemMessage(id, getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    CTemplatePage m_page;
};

TEST_F(TemplatePageTest, InitialisationRecordsFillListsAndCombosInOrder) {
    std::vector<BYTE> records;
    AddRecord(records, kListId, 0x0401, "alpha");
    AddRecord(records, kComboId, 0x0403, "daily");
    AddRecord(records, kListId, 0x0401, "beta");
    AddRecord(records, kComboId, 0x0403, "weekly");
    records.push_back(0);
    records.push_back(0);
    EXPECT_TRUE(m_page.ExecuteDlgInit(records.data(), static_cast<DWORD>(records.size())));
    EXPECT_EQ(m_page.SendDlgItemMessage(kListId, LB_GETCOUNT), 2);
    EXPECT_EQ(Item(kListId, 1, LB_GETTEXT), "beta");
    EXPECT_EQ(m_page.SendDlgItemMessage(kComboId, CB_GETCOUNT), 2);
    EXPECT_EQ(Item(kComboId, 0, CB_GETLBTEXT), "daily");
}

TEST_F(TemplatePageTest, InitialisationRecordsCompiledFromAScriptFillTheBoxes) {
    EXPECT_TRUE(m_page.ExecuteDlgInit(MAKEINTRESOURCE(320)));
    EXPECT_EQ(m_page.SendDlgItemMessage(kListId, LB_GETCOUNT), 2);
    EXPECT_EQ(Item(kListId, 0, LB_GETTEXT), "alpha");
    EXPECT_EQ(Item(kListId, 1, LB_GETTEXT), "beta");
    EXPECT_EQ(m_page.SendDlgItemMessage(kComboId, CB_GETCOUNT), 1);
    EXPECT_EQ(Item(kComboId, 0, CB_GETLBTEXT), "daily");
}

TEST_F(TemplatePageTest, DamagedInitialisationRecordsFailWithoutReadingPastTheEnd) {
    std::vector<BYTE> records;
    AddRecord(records, kListId, 0x0401, "alpha");
    std::vector<BYTE> cut(records.begin(), records.end() - 3);  // the text runs past the end
    EXPECT_FALSE(m_page.ExecuteDlgInit(cut.data(), static_cast<DWORD>(cut.size())));
    std::vector<BYTE> header(records.begin(), records.begin() + 5);  // half a record header
    EXPECT_FALSE(m_page.ExecuteDlgInit(header.data(), static_cast<DWORD>(header.size())));
    EXPECT_TRUE(m_page.ExecuteDlgInit("NoSuchTemplate")) << "a template without records has nothing to fill";
}

TEST_F(TemplatePageTest, DialogKeysMoveTheFocusOnlyForInput) {
    m_page.GetDlgItem(kListId)->SetFocus();
    MSG tab{m_page.GetDlgItem(kListId)->m_hWnd, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(m_page.PreTranslateInput(&tab));
    EXPECT_EQ(::GetFocus(), m_page.GetDlgItem(kComboId)->m_hWnd);
    MSG other{m_page.m_hWnd, WM_TIMER, 1, 0, 0, {}};
    EXPECT_FALSE(m_page.PreTranslateInput(&other));
    EXPECT_FALSE(m_page.SetOccDialogInfo(nullptr)) << "a plain window keeps no control-container record";
}

}  // namespace
