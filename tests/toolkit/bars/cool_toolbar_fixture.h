// A frame with one cool toolbar loaded from the toolkit's test toolbar: open, save, a
// separator, print and history (its string's tip is 200 characters long).
#pragma once

#include <gtest/gtest.h>

#include "afxext.h"
#include "afxwin.h"
#include "platform/core/module_api.h"
#include "toolkit/bars/cool_toolbar.h"

namespace bars_test {

// Sets the common controls' version for one test and puts 6.0 back.
struct ComCtlVersion {
    ComCtlVersion(DWORD dwMajor, DWORD dwMinor) {
        corvale::SetCommonControlsVersion(dwMajor, dwMinor);
        COXCoolToolBar::RefreshComCtlVersion();
    }
    ~ComCtlVersion() {
        corvale::SetCommonControlsVersion(6, 0);
        COXCoolToolBar::RefreshComCtlVersion();
    }
};

constexpr UINT kToolBarId = 41000;
constexpr UINT kOpenId = 41001;
constexpr UINT kSaveId = 41002;
constexpr UINT kPrintId = 41003;
constexpr UINT kHistoryId = 41004;
constexpr UINT kBarId = 41050;

// A cool toolbar with its counters and protected state open to the tests.
class TestBar : public COXCoolToolBar {
public:
    using COXCoolToolBar::CalcSize;
    using COXCoolToolBar::m_dwStyle;
    void DrawGripper(CDC* pDC, CRect& rect) override {
        ++m_nGrippers;
        COXCoolToolBar::DrawGripper(pDC, rect);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NCCALCSIZE)
            ++m_nCalcSizes;
        return COXCoolToolBar::WindowProc(message, wParam, lParam);
    }
    BOOL& Rebuilding() { return m_bRebuildingButtons; }
    BOOL IsDraggingBar() const { return m_bDraggingBar; }
    int m_nGrippers = 0;
    int m_nCalcSizes = 0;
};

// The main window: answers the docking-mode question and counts the drop-downs and the
// customisation notifications that reach it.
class MainFrame : public CFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_OX_QUERYDOCKINGMODE) {
            ++m_nAsked;
            return m_lDockingMode;
        }
        if (message == WM_NOTIFY) {
            auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
            if (pHeader->code == TBN_DROPDOWN)
                ++m_nDropDowns;
            if (pHeader->code == OXCTBN_CUSTOMIZECMD) {
                const int nEvent = reinterpret_cast<NMCBCUSTOMIZE*>(lParam)->nCustomizeEventID;
                m_events.push_back(nEvent);
                return nEvent == m_nStopEvent ? 1 : 0;
            }
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    LRESULT m_lDockingMode = 0;
    int m_nAsked = 0;
    int m_nDropDowns = 0;
    std::vector<int> m_events;
    int m_nStopEvent = 0;
};

class CoolToolBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_app.SetRegistryKey("Brackwen");
        m_pFrame = new MainFrame;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 700, 400)));
        m_app.m_pMainWnd = m_pFrame;
        ASSERT_TRUE(CreateBar(m_bar));
    }
    void TearDown() override {
        if (::IsWindow(m_bar.m_hWnd))
            m_bar.DestroyWindow();
        // Not the main window any more: its end would leave the program's quit in the
        // queue, and the next test's pumps would never reach its timers.
        m_app.m_pMainWnd = nullptr;
        m_pFrame->DestroyWindow();
        COXCoolToolBar::ResetCustomButtonTypes();
        CWnd::DeleteTempMap();
    }
    BOOL CreateBar(COXCoolToolBar& bar, UINT nID = kBarId) {
        if (!bar.Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS, nID) ||
            !bar.LoadToolBar(kToolBarId))
            return FALSE;
        m_pFrame->RecalcLayout();
        return TRUE;
    }
    const char* ButtonText(int nIndex) {
        m_text = static_cast<CToolBar&>(m_bar).GetButtonText(nIndex);
        return m_text.GetString();
    }

    CWinApp m_app{"CoolToolBarTest"};
    MainFrame* m_pFrame = nullptr;
    TestBar m_bar;
    CString m_text;
};

}  // namespace bars_test
