// The URL dialogs: OK of "Add URLs to Site Map" only with four fields, the scheme rule,
// the edit-mode caption, and the selection list removing unticked URLs for good.
#include <vector>

#include "sitemap/url_dialogs.h"
#include "tests/platform/mfc/modal_driver.h"
#include "tests/sitemap/sitemap_test_support.h"

using namespace sitemap_test;
using corvale::mfc::testing::ModalDriver;

namespace {

// One row of the scheme table: the text as typed and the exact string NormaliseUrl must give back
// for it.
struct SchemeCase {
    const char* typed;
    const char* result;
};

const SchemeCase kSchemeCases[] = {
    {"example.test", "http://example.test"},
    {"  example.test/a  ", "http://example.test/a"},
    {"http://example.test", "http://example.test"},
    {"https://example.test", "https://example.test"},
    {"HTTP://EXAMPLE.TEST", "HTTP://EXAMPLE.TEST"},
    {"ftp://example.test/f", "ftp://example.test/f"},
    {"example.test/?u=http://x", "http://example.test/?u=http://x"},
    {"://nothing", "http://://nothing"},
};

// The streamed `c.typed` names the failing row, so one bad case does not hide the others.
TEST(AddUrlDlgTest, SchemeRule) {
    for (const SchemeCase& c : kSchemeCases)
        EXPECT_STREQ(CAddUrlDlg::NormaliseUrl(c.typed).GetString(), c.result) << c.typed;
}

class UrlDialogsTest : public SitemapTest {
protected:
    void SetUp() override {
        SitemapTest::SetUp();
        DropQueuedMessages();
        // The dialogs' controls, as the program's start-up registers them.
        ::InitCommonControls();
    }
    // WhenOpen hands the driver a callback that runs against the window with the given caption
    // once DoModal has opened it; the callback must end the dialog itself.
    ModalDriver m_driver;
};

TEST_F(UrlDialogsTest, OkOnlyWithFourFieldsAndTheTypedUrlNormalised) {
    CAddUrlDlg dialog;
    dialog.m_sUrl = "example.test";
    dialog.m_sDate = "2026-01-01";
    dialog.m_sPriority = "0.5";
    dialog.m_sPeriod = "";
    // OK's state is read after each change. At first the period is empty, so false. With "daily"
    // in 1026 all four fields are filled, so true. With 1027 emptied, false again. "0.8" then
    // refills it so that IDOK can close the dialog.
    std::vector<bool> okEnabled;
    m_driver.WhenOpen("Add URLs to Site Map", [&](HWND dlg) {
        ASSERT_NE(dlg, nullptr);
        okEnabled.push_back(::IsWindowEnabled(::GetDlgItem(dlg, IDOK)) != FALSE);
        ::SetDlgItemText(dlg, 1026, "daily");
        okEnabled.push_back(::IsWindowEnabled(::GetDlgItem(dlg, IDOK)) != FALSE);
        ::SetDlgItemText(dlg, 1027, "");
        okEnabled.push_back(::IsWindowEnabled(::GetDlgItem(dlg, IDOK)) != FALSE);
        ::SetDlgItemText(dlg, 1027, "0.8");
        ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(okEnabled, (std::vector<bool>{false, true, false}));
    // The URL is normalised as the dialog closes with OK, and the typed fields are copied back
    // into the members the test reads.
    EXPECT_STREQ(dialog.m_sUrl.GetString(), "http://example.test");
    EXPECT_STREQ(dialog.m_sPriority.GetString(), "0.8");
    EXPECT_STREQ(dialog.m_sPeriod.GetString(), "daily");
}

TEST_F(UrlDialogsTest, EditModeCaptionAndCancelKeepsTheStrings) {
    CAddUrlDlg dialog;
    // Edit mode is what makes the dialog open under the "Edit Selected Item" caption that WhenOpen
    // waits for below.
    dialog.m_bEditMode = true;
    dialog.m_sUrl = "http://a.test";
    bool found = false;
    m_driver.WhenOpen("Edit Selected Item", [&](HWND dlg) {
        found = dlg != nullptr;
        ::SetDlgItemText(dlg, 1032, "changed");
        ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(found);
    // Cancel copies nothing back, so the member still holds the string it was given before
    // DoModal.
    EXPECT_STREQ(dialog.m_sUrl.GetString(), "http://a.test");
}

TEST_F(UrlDialogsTest, UntickingTheFirstAndLastOfThreeLeavesTheMiddleAndMarksTheDocument) {
    CCorvaleDoc doc;
    for (const char* url : {"http://a.test/1", "http://a.test/2", "http://a.test/3"})
        doc.AddLink(url);
    // With this default set, building the XML opens the selection dialog registered on the next
    // lines. That is why the WhenOpen callback runs inside BuildSitemapXml.
    m_defaults.m_bShowSelDlg = 1;
    CSelectUrlsDlg selection;
    CCorvaleDoc::SetUrlSelection(&selection);
    int items = -1;
    m_driver.WhenOpen("Select Urls for Site Map", [&](HWND dlg) {
        ASSERT_NE(dlg, nullptr);
        items = selection.m_wndList.GetCount();
        selection.m_wndList.SetCheck(0, 0);
        selection.m_wndList.SetCheck(2, 0);
        ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    const CString xml = doc.BuildSitemapXml();
    EXPECT_EQ(items, 3);
    // The unticked records are removed from the document itself, not only left out of this one
    // XML, and the removal marks the document modified.
    EXPECT_EQ(Urls(doc), (std::vector<std::string>{"http://a.test/2"}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(xml.Find("http://a.test/1"), -1);
    // The document's records are freed before it goes out of scope.
    doc.DeleteAllLinks();
}

TEST_F(UrlDialogsTest, UncheckAllThenCancelChangesNothing) {
    CCorvaleDoc doc;
    doc.AddLink("http://a.test/1");
    doc.AddLink("http://a.test/2");
    CSelectUrlsDlg selection;
    m_driver.WhenOpen("Select Urls for Site Map", [&](HWND dlg) {
        ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dlg, 5)));
        EXPECT_EQ(selection.m_wndList.GetCheck(0), 0);
        EXPECT_EQ(selection.m_wndList.GetCheck(1), 0);
        ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    // SelectUrls opens the dialog directly. Cancel after unticking everything must keep both links
    // and leave the document unmodified.
    selection.SelectUrls(doc);
    EXPECT_EQ(doc.m_arrLinks.GetSize(), 2);
    EXPECT_FALSE(doc.IsModified());
    doc.DeleteAllLinks();
}

}  // namespace
