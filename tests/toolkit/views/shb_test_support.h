// Shared pieces of the shortcut-bar tests: a parent that records every notification of
// the bar and its lists (and refuses the codes a test names), a bar on the headless
// screen, image lists of plain coloured squares, and the mouse and clock as a person
// and time move them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "afxcmn.h"
#include "afxole.h"
#include "afxwin.h"
#include "platform/core/clock.h"
#include "platform/user/compositor.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/system_params.h"
#include "platform/user/test_answers.h"
#include "toolkit/views/shb_list_ctrl.h"
#include "toolkit/views/shortcut_bar.h"

namespace shb_testing {

struct Notification {
    UINT nCode;
    HSHBGROUP hGroup;
    int nItem;
    std::string strText; // the parameter read as text, for the codes that carry one
};

// The window the bar tells of every change; codes in `refused` are answered non-zero.
class RecordingParent : public CWnd {
  public:
    std::vector<Notification> records;
    std::set<UINT> refused;
    // Texts carried by these codes' parameters.
    static bool CarriesText(UINT nCode) {
        return nCode == SHBN_BEGINHEADEREDIT || nCode == SHBN_ENDHEADEREDIT || nCode == SHBN_BEGINITEMEDIT ||
               nCode == SHBN_ENDITEMEDIT;
    }
    // The first record of a code (an empty one when there is none).
    Notification Find(UINT nCode) const {
        for (const Notification& record : records)
            if (record.nCode == nCode)
                return record;
        return {};
    }
    std::vector<UINT> Codes(bool bSkipDrawing = true) const {
        std::vector<UINT> codes;
        for (const Notification& record : records)
            if (!bSkipDrawing || (record.nCode != SHBN_DRAWHEADER && record.nCode != SHBN_DRAWITEM &&
                                  record.nCode != SHBN_HOTITEM))
                codes.push_back(record.nCode);
        return codes;
    }

  protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
        if (pHeader->code >= SHBN_DRAGENTER && pHeader->code <= SHBN_CONTEXTMENU) {
            auto* pNotify = reinterpret_cast<NMSHORTCUTBAR*>(lParam);
            Notification record{pHeader->code, pNotify->hGroup, pNotify->nItem, {}};
            if (CarriesText(pHeader->code) && pNotify->lParam != 0)
                record.strText = reinterpret_cast<const char*>(pNotify->lParam);
            // The context menu as it is about to show: its items' texts, one a line.
            if (pHeader->code == SHBN_CONTEXTMENU) {
                CMenu* pMenu = reinterpret_cast<SHBCONTEXTMENU*>(pNotify->lParam)->pMenu;
                for (int i = 0; i < static_cast<int>(pMenu->GetMenuItemCount()); ++i) {
                    CString strItem;
                    pMenu->GetMenuString(static_cast<UINT>(i), strItem, MF_BYPOSITION);
                    record.strText += std::string(strItem) + "\n";
                }
            }
            records.push_back(record);
            *pResult = refused.count(pHeader->code) != 0 ? 1 : 0;
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

class ShortcutBarTest : public ::testing::Test {
  protected:
    static constexpr int kLeft = 40;
    static constexpr int kTop = 40;
    static constexpr int kBarWidth = 200;
    static constexpr int kBarHeight = 300;

    void SetUp() override {
        // Drag and drop needs OLE, as in a program that uses the bar.
        ASSERT_TRUE(AfxOleInit());
        corvale::clock::UseVirtualClock(true);
        corvale::user::ResetSystemParameters();
        corvale::user::ResetInputState();
        ::InitCommonControls();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Bar", WS_POPUP | WS_VISIBLE, kLeft, kTop,
                                      400, kBarHeight, nullptr, nullptr));
        Pump();
    }
    void TearDown() override {
        m_bar.reset();
        if (::IsWindow(m_parent.m_hWnd))
            m_parent.DestroyWindow();
        Pump();
        corvale::user::ResetInputState();
        OleUninitialize();
    }

    COXShortcutBar& MakeBar(DWORD dwBarStyle = SHBSTYLE_DEFAULT,
                            CRect rect = CRect(0, 0, kBarWidth, kBarHeight)) {
        m_bar = std::make_unique<COXShortcutBar>();
        EXPECT_TRUE(m_bar->Create(&m_parent, rect, dwBarStyle, 1001));
        Pump();
        return *m_bar;
    }
    std::vector<HSHBGROUP> AddGroups(int nCount) {
        std::vector<HSHBGROUP> groups;
        for (int i = 0; i < nCount; ++i)
            groups.push_back(m_bar->InsertGroup(("Group " + std::to_string(i)).c_str()));
        Pump();
        return groups;
    }

    static void Pump() {
        corvale::user::PumpUntil([] { return false; }, 2000);
    }
    static void Tick(int ms) {
        corvale::clock::Advance(static_cast<std::uint64_t>(ms));
        Pump();
    }
    static CPoint OnScreen(CWnd& wnd, CPoint client) {
        return corvale::user::ScreenPointOf(wnd.m_hWnd, client);
    }
    static void MoveMouse(CWnd& wnd, CPoint client) {
        corvale::user::InjectMouseMove(OnScreen(wnd, client));
        Pump();
    }
    static void Button(CWnd& wnd, UINT message, CPoint client) {
        corvale::user::InjectMouseButton(message, OnScreen(wnd, client));
        Pump();
    }
    static void Click(CWnd& wnd, CPoint client) {
        MoveMouse(wnd, client);
        Button(wnd, WM_LBUTTONDOWN, client);
        Button(wnd, WM_LBUTTONUP, client);
    }
    static COLORREF Pixel(CWnd& wnd, CPoint client) {
        Pump();
        const CPoint screen = OnScreen(wnd, client);
        return corvale::user::ScreenPixel(screen.x, screen.y);
    }
    CRect HeaderRect(HSHBGROUP hGroup) const {
        CRect rect;
        m_bar->GetGroupHeaderRect(hGroup, &rect);
        return rect;
    }

    // An image list of nCount squares of one colour each, with no transparent part.
    static void MakeImages(CImageList& images, int cx, int nCount) {
        images.Create(cx, cx, ILC_COLOR32 | ILC_MASK, 0, 4);
        CWindowDC dcScreen(nullptr);
        for (int i = 0; i < nCount; ++i) {
            CBitmap bitmap;
            bitmap.CreateCompatibleBitmap(&dcScreen, cx, cx);
            CDC dc;
            dc.CreateCompatibleDC(&dcScreen);
            CBitmap* pOld = dc.SelectObject(&bitmap);
            dc.FillSolidRect(0, 0, cx, cx, ImageColor(i));
            dc.SelectObject(pOld);
            images.Add(&bitmap, RGB(255, 0, 255));
        }
    }
    static COLORREF ImageColor(int i) { return RGB(200, 40 * (i % 5), 30); }

    RecordingParent m_parent;
    std::unique_ptr<COXShortcutBar> m_bar;
};

} // namespace shb_testing
