// Item tips: when the mouse rests on a list entry whose text is cut off, the whole text
// shows in a small borderless popup laid exactly over the entry. A hook watches the list
// and asks for the cell under the mouse (its own GetItemTipInfo, then a callback or the
// list itself, then the list's parent); the popup shows the text and hands every click
// and key on to the window underneath.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"
#include "controls/pickers/ox_hook_wnd.h"

// Sent to the hooked window (with the record in lParam) when no callback fills it.
constexpr UINT WM_OX_GETITEMTIPINFO = WM_APP + 0xCA;
// WM_NOTIFY code to the list's parent: an NMITEMTIP it may change before the tip shows.
constexpr UINT OXITN_NEEDITEMTIP = WM_APP + 0xCB;

constexpr int kItemTipTextLimit = 300;

// What the hit test found.
enum ItemTipResult : int {
    TipShow = 1,
    TipNotHandled = 2,
    TipNoItem = 3,
    TipNotOverText = 4,
    TipNotNeeded = 5,
    TipNoSuchCell = 6,
};

// Tip alignment of the text in its rectangle.
enum ItemTipAlignment : int { TipAlignLeft = 0, TipAlignCenter = 1, TipAlignRight = 2 };

// The record the hook, the list and the list's parent exchange: plain data, so that it can
// travel in a message and a notification.
struct ItemTipRecord {
    int x;  // the mouse, in the list's client coordinates
    int y;
    int row;
    int column;
    RECT rect;  // where the tip goes, in the list's client coordinates
    char text[kItemTipTextLimit];
    int textLimit;
    int offset;  // room between the tip's border and its text
    CFont* font;
    COLORREF textColor;  // (COLORREF)-1 for the default
    COLORREF backColor;  // (COLORREF)-1 for the default
    int alignment;
    int result;
};

struct NMITEMTIP {
    NMHDR hdr;
    ItemTipRecord record;
};

constexpr COLORREF kItemTipDefaultColor = static_cast<COLORREF>(-1);

// The popup that shows a tip. It never takes the focus; mouse input over it goes to the
// window underneath, a key to the owner's top window, and it hides itself once the mouse
// has left it.
class COXItemTipWnd : public CWnd {
    DECLARE_DYNAMIC(COXItemTipWnd)
public:
    static constexpr UINT_PTR kShowTimerId = 221;
    static constexpr UINT kShowTimerPeriod = 100;

    COXItemTipWnd();
    ~COXItemTipWnd() override;

    using CWnd::Create;
    BOOL Create(CWnd* pOwner, HBRUSH hbrBackground = nullptr);
    virtual void Show(CRect rect, LPCTSTR pszText, int nOffset, COLORREF clrText, COLORREF clrBack, CFont* pFont,
                      int nAlignment);
    virtual void Hide(const MSG* pMsg, CWnd* pTarget);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CWnd* GetOwnerWnd() const { return m_pOwner; }
    static BOOL IsAncestorOf(CWnd* pWnd, CWnd* pCandidate);

protected:
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    CWnd* m_pOwner = nullptr;
    UINT_PTR m_nTimerId = 0;

private:
    void DrawTip(CDC& dc);
    void KillShowTimer();

    // What Show put up, kept so that a later paint draws it again.
    CString m_sText;
    int m_nOffset = 0;
    COLORREF m_clrText = kItemTipDefaultColor;
    COLORREF m_clrBack = kItemTipDefaultColor;
    HFONT m_hFont = nullptr;  // a handle: the CFont given may be a temporary wrapper
    int m_nAlignment = TipAlignLeft;
};

// Fills the record for a point, as GetItemTipInfo does.
using ItemTipCallback = void (*)(CWnd* pList, ItemTipRecord* pRecord);

template <class T>
class COXBaseItemTip : public COXHookWnd {
public:
    COXBaseItemTip();
    ~COXBaseItemTip() override;

    virtual void GetItemTipInfo(ItemTipRecord* pRecord);
    virtual void ShowItemTip();
    virtual BOOL Hook(T* pList, ItemTipCallback pfnCallback = nullptr);
    virtual void Unhook();
    void Reset();

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    void SetFont(CFont* pFont) { m_pFont = pFont; }
    CFont* GetFont() const { return m_pFont; }
    void SetTextColor(COLORREF clr) { m_clrText = clr; }
    COLORREF GetTextColor() const { return m_clrText; }
    void SetBackColor(COLORREF clr) { m_clrBack = clr; }
    COLORREF GetBackColor() const { return m_clrBack; }
    void SetOffset(int nOffset) { m_nOffset = nOffset; }
    int GetOffset() const { return m_nOffset; }
    COXItemTipWnd& GetTipWnd() { return m_wndTip; }

protected:
    void HideTip();

    T* m_pList = nullptr;
    COXItemTipWnd m_wndTip;
    ItemTipCallback m_pfnCallback = nullptr;
    CFont* m_pFont = nullptr;
    COLORREF m_clrText = kItemTipDefaultColor;
    COLORREF m_clrBack = kItemTipDefaultColor;
    int m_nOffset = kDefaultOffset;
    CPoint m_ptKeyHidden;
    BOOL m_bHiddenByKey = FALSE;

private:
    static constexpr int kDefaultOffset = 6;
};

extern template class COXBaseItemTip<CListCtrl>;
extern template class COXBaseItemTip<CListBox>;
extern template class COXBaseItemTip<CComboBox>;
extern template class COXBaseItemTip<CEdit>;

// The hook for list controls in report view: the tip is asked for the cell under the
// mouse, and only a cell whose text does not show whole gets one.
class COXItemTip : public COXBaseItemTip<CListCtrl> {
    DECLARE_DYNAMIC(COXItemTip)
public:
    void GetItemTipInfo(ItemTipRecord* pRecord) override;
};

// Tips for the entries of a list box: the entry under the mouse whose text is wider or
// higher than its row.
class COXListBoxTip : public COXBaseItemTip<CListBox> {
    DECLARE_DYNAMIC(COXListBoxTip)
public:
    void GetItemTipInfo(ItemTipRecord* pRecord) override;
};

// The tip of a drop-down list combo box: its selected text when the field cuts it off.
class COXComboBoxTip : public COXBaseItemTip<CComboBox> {
    DECLARE_DYNAMIC(COXComboBoxTip)
public:
    void GetItemTipInfo(ItemTipRecord* pRecord) override;
};
