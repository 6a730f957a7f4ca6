// The in-place editor of the shortcut bar's group headers and of its lists' item labels.
// It is made hidden once per owner; each edit starts from a description that places,
// styles and fills it, and ends with Enter (accept), Escape (cancel), a click elsewhere
// or the loss of focus (accept). The owner hears of the end through one WM_NOTIFY.
#pragma once

#include "afxwin.h"

// Which fields of an edit description are valid.
#define SHBEIF_TEXT 0x001
#define SHBEIF_RECTDISPLAY 0x002
#define SHBEIF_RECTMAX 0x004
#define SHBEIF_STYLE 0x008
#define SHBEIF_ENLARGE 0x010
#define SHBEIF_SELRANGE 0x020
#define SHBEIF_FONT 0x040
#define SHBEIF_RECTMIN 0x080
#define SHBEIF_CLRTEXT 0x100
#define SHBEIF_CLRBACK 0x200
#define SHBEIF_ALL 0x3FF

// Sent to the editor's parent when an edit ends; the record is NMSHBEDIT.
#define SHBEN_FINISHEDIT 0x80CF

struct SHBEDITINFO {
    LPSTR lpszText = nullptr;
    RECT rectDisplay{};
    RECT rectMax{};
    DWORD dwStyle = 0;
    BOOL bEnlargeAsTyping = FALSE;
    int nSelStart = 0;
    int nSelEnd = -1;
    CFont* pFont = nullptr;
    RECT rectMin{};
    COLORREF clrText = 0;
    COLORREF clrBack = 0;
    UINT nMask = 0;
};

struct NMSHBEDIT {
    NMHDR hdr;
    BOOL bOK;
};

class COXSHBEdit : public CEdit {
    DECLARE_DYNAMIC(COXSHBEdit)
  public:
    COXSHBEdit();
    ~COXSHBEdit() override;

    BOOL StartEdit(const SHBEDITINFO* pInfo);
    void FinishEdit(BOOL bAccept);
    BOOL IsEditing() const { return m_bIsEditing; }
    // The description of the running (or last) edit; NULL before the first one.
    const SHBEDITINFO* GetEditInfo() const { return m_pEditInfo; }

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL IsValidEditInfo(const SHBEDITINFO* pInfo);

    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnUpdate();
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    SHBEDITINFO* m_pEditInfo = nullptr;
    CFont m_font;
    CBrush m_brushBack;
    BOOL m_bIsEditing = FALSE;

  private:
    // Where the edit started: the smallest the editor grows from without a minimum.
    CRect m_rectInitial;
    BOOL m_bGrowing = FALSE;

    void FreeEditInfo();
    // A mouse message outside the client area, passed on to the window under the point.
    BOOL ForwardOutsideMouse(UINT message, WPARAM wParam, LPARAM lParam);
};
