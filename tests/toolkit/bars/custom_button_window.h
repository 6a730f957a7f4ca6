// A window of any class placed on a cool toolbar as a custom button, as an application
// writes one: the registered prototype creates itself on the first bar that needs it,
// every further bar gets a copy, and a copy goes away with its window.
#pragma once

#include "afxwin.h"
#include "platform/mfc/hides_base_create.h"
#include "toolkit/bars/cool_toolbar.h"

namespace bars_test {

class CustomButtonWindow : public CWnd, public COXCustomButtonWindow {
public:
    explicit CustomButtonWindow(UINT nID, bool bCopy = false) : m_nID(nID), m_bCopy(bCopy) {}

    CWnd* GetWindow() override { return this; }
    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(int /*nCreateValue*/, COXCoolToolBar* pBar, DWORD dwStyle, DWORD /*dwExtra*/, LPCTSTR lpszClass,
                LPCTSTR lpszText) override {
        m_strClass = lpszClass;
        m_dwCreateStyle = dwStyle | WS_CHILD;
        return CWnd::Create(lpszClass, lpszText, m_dwCreateStyle, CRect(0, 0, 20, 20), pBar, m_nID);
    }
    AFX_HIDES_BASE_CREATE_END
    COXCustomButtonWindow* CreateCopy(COXCoolToolBar* pBar) override {
        auto* pCopy = new CustomButtonWindow(m_nID, true);
        if (!pCopy->Create(0, pBar, m_dwCreateStyle, 0, m_strClass, "")) {
            delete pCopy;
            return nullptr;
        }
        return pCopy;
    }
    void Destroy() override {
        ++m_nDestroyed;
        if (m_hWnd != nullptr)
            DestroyWindow();
    }
    void SetCustomizeMode(BOOL bCustomize) override { m_bCustomizing = bCustomize; }
    BOOL IsDestroyedWithButton() override { return TRUE; }
    void SaveType(CArchive& ar) override { ar << m_nTypeData; }
    void LoadType(CArchive& ar) override { ar >> m_nTypeData; }

    CString m_strClass;
    DWORD m_dwCreateStyle = 0;
    BOOL m_bCustomizing = FALSE;
    int m_nDestroyed = 0;
    int m_nTypeData = 0;

protected:
    void PostNcDestroy() override {
        if (m_bCopy)
            delete this;
    }

private:
    UINT m_nID;
    bool m_bCopy;
};

}  // namespace bars_test
