#include "controls/chrome/dialog_tab_ctrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/dialog_template_builder.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/resource_table.h"

namespace {

class DialogTabCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::InitCommonControls();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "DialogTabCtrlTestParent";
        RegisterClassA(&wc);
        parent = CreateWindowExA(0, "DialogTabCtrlTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        if (tabs.GetSafeHwnd())
            tabs.DestroyWindow();
        DestroyWindow(parent);
    }
    void MakeTabs(DWORD style, int pages) {
        ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 300, 200), CWnd::FromHandle(parent), 1001));
        corvale::mfc::DialogTemplateBuilder page("", WS_CHILD | DS_CONTROL, 50, 50);
        for (int i = 0; i < pages; ++i) {
            auto* dialog = new CDialog;
            ASSERT_TRUE(dialog->CreateIndirect(page.Bytes().data(), &tabs));
            const char* names[] = {"First", "Second", "Third"};
            tabs.AddTab(i, names[i % 3], i, dialog);
        }
        tabs.ShowFirstTab();
    }
    std::vector<bool> Visible() {
        std::vector<bool> v;
        for (int i = 0; i < tabs.GetPageCount(); ++i)
            v.push_back(tabs.GetPage(i)->IsWindowVisible() != FALSE);
        return v;
    }
    void ClickTab(int index) {
        CRect r;
        tabs.GetItemRect(index, &r);
        corvale::user::ClickAt(tabs.m_hWnd, r.CenterPoint());
        corvale::user::PumpPending();
    }
    CRect PageRect(int index) {
        CRect r;
        tabs.GetPage(index)->GetWindowRect(&r);
        tabs.ScreenToClient(&r);
        return r;
    }

    HWND parent = nullptr;
    CDialogTabCtrl tabs;
};

TEST_F(DialogTabCtrlTest, ClickOnATabShowsAndFocusesItsPage) {
    MakeTabs(0, 3);
    EXPECT_EQ((std::vector<bool>{true, false, false}), Visible());
    ClickTab(2);
    EXPECT_EQ(2, tabs.GetCurrentPage());
    EXPECT_EQ((std::vector<bool>{false, false, true}), Visible());
    HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == tabs.GetPage(2)->m_hWnd || ::IsChild(tabs.GetPage(2)->m_hWnd, focus));
    ClickTab(2);
    EXPECT_EQ((std::vector<bool>{false, false, true}), Visible()) << "the current tab changes nothing";
}

TEST_F(DialogTabCtrlTest, PagesFillTheAreaBelowTheTabs) {
    MakeTabs(0, 3);
    CRect tab, client;
    tabs.GetItemRect(0, &tab);
    tabs.GetClientRect(&client);
    EXPECT_EQ(CRect(tab.left, tab.bottom + 1, client.right - 1, client.bottom - 1), PageRect(0));
    tabs.SetWindowPos(nullptr, 0, 0, 320, 220, SWP_NOMOVE | SWP_NOZORDER);
    tabs.GetItemRect(0, &tab);
    tabs.GetClientRect(&client);
    const int width = client.right - tab.left - 1;
    EXPECT_EQ(CRect(2, tab.bottom + 1, 2 + width, client.bottom - 1), PageRect(1));
    EXPECT_EQ((std::vector<bool>{true, false, false}), Visible()) << "the current page stays the one shown";
}

TEST_F(DialogTabCtrlTest, BottomTabsPutThePagesAboveThem) {
    MakeTabs(TCS_BOTTOM, 2);
    tabs.SetWindowPos(nullptr, 0, 0, 310, 210, SWP_NOMOVE | SWP_NOZORDER);
    CRect tab, client;
    tabs.GetItemRect(0, &tab);
    tabs.GetClientRect(&client);
    ASSERT_GE(tab.top, 8);
    EXPECT_EQ(CRect(0, 0, client.right - tab.left - 1, client.bottom - tab.Height() - 1), PageRect(0));
}

TEST_F(DialogTabCtrlTest, SetActiveTabShowsTheLastPage) {
    MakeTabs(0, 3);
    tabs.SetActiveTab(2);
    EXPECT_EQ(2, tabs.GetCurSel());
    EXPECT_EQ((std::vector<bool>{false, false, true}), Visible());
    tabs.SetActiveTab(-1);
    EXPECT_EQ((std::vector<bool>{false, false, false}), Visible()) << "-1 only selects";
    ClickTab(0);
    EXPECT_EQ((std::vector<bool>{true, false, false}), Visible());
    bool threw = false;
    try {
        tabs.GetPage(3);
    } catch (CInvalidArgException* e) {
        threw = true;
        e->Delete();
    }
    EXPECT_TRUE(threw) << "an index past the pages is an invalid argument";
}

TEST_F(DialogTabCtrlTest, ControlWithoutPagesOnlyRedraws) {
    MakeTabs(0, 0);
    tabs.SetWindowPos(nullptr, 0, 0, 250, 150, SWP_NOMOVE | SWP_NOZORDER);
    tabs.SetActiveTab(0);
    EXPECT_EQ(0, tabs.GetPageCount());
}

// A 32 x 16 24-bit bitmap: silver on the left image, red on the right one.
std::vector<BYTE> TwoImageBitmap() {
    const int width = 32, height = 16, stride = width * 3;
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + stride * height);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = 24;
    BYTE* bits = dib.data() + sizeof(BITMAPINFOHEADER);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = bits + y * stride + x * 3;
            if (x < 16)
                p[0] = p[1] = p[2] = 192;
            else
                p[2] = 255;  // red: bytes are blue, green, red
        }
    return dib;
}

TEST_F(DialogTabCtrlTest, TabImagesTurnSilverIntoTheButtonFace) {
    static const std::vector<BYTE> bitmap = TwoImageBitmap();
    corvale::user::RegisterResource({2, nullptr}, {4711, nullptr}, bitmap.data(), bitmap.size());
    MakeTabs(0, 1);
    ASSERT_TRUE(tabs.LoadTabImages(4711));
    EXPECT_EQ(2, tabs.GetTabImages().GetImageCount());
    EXPECT_EQ(&tabs.GetTabImages(), tabs.GetImageList());
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap target;
    target.CreateBitmap(32, 16, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&target);
    dc.FillSolidRect(0, 0, 32, 16, RGB(0, 0, 255));
    tabs.GetTabImages().Draw(&dc, 0, CPoint(0, 0), ILD_NORMAL);
    tabs.GetTabImages().Draw(&dc, 1, CPoint(16, 0), ILD_NORMAL);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), dc.GetPixel(5, 5));
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(21, 5));
    dc.SelectObject(old);
    corvale::user::UnregisterResource({2, nullptr}, {4711, nullptr});
}

}  // namespace
