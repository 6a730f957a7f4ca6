/*
 * Places a progress control as a child of the main frame's status bar, inside one pane, after the
 * pane's label text and taking a percentage of the width left over. Create finds the status bar,
 * saves the pane's text and sizes the bar. Resize works out the rectangle from the label's pixel
 * width and the pane rectangle, and it runs again on every background erase. The destructor hides
 * the bar and puts the pane's text back.
 */
#include "controls/chrome/progress_bar.h"

IMPLEMENT_DYNAMIC(CProgressBar, CProgressCtrl)

BEGIN_MESSAGE_MAP(CProgressBar, CProgressCtrl)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// Child id the progress control is created with under the status bar.
constexpr UINT kControlId = 1;
// Gap between label and bar, counted in widths of a space character in the status bar's font.
constexpr int kBlanksAfterLabel = 4;

}  // namespace

CProgressBar::CProgressBar() = default;

CProgressBar::CProgressBar(LPCTSTR labelText, int sizePercent, int max, BOOL smooth, int paneIndex) {
    Create(labelText, sizePercent, max, smooth, paneIndex);
}

// Hides the bar before writing the pane text back. Pane 0 gets the framework's idle message rather
// than the saved text; any other pane gets the text it had before Create.
CProgressBar::~CProgressBar() {
    if (!GetSafeHwnd())
        return;
    ModifyStyle(WS_VISIBLE, 0);
    if (CStatusBar* bar = GetStatusBar()) {
        if (pane != 0) {
            bar->SetPaneText(pane, savedPaneText);
        } else {
            CString idle;
            idle.LoadString(AFX_IDS_IDLEMESSAGE);
            bar->SetPaneText(0, idle);
        }
        bar->UpdateWindow();
    }
    DestroyWindow();
}

CStatusBar* CProgressBar::GetStatusBar() {
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd())
        return nullptr;
    // A frame window's message bar is used; for any other main window, the descendant with the
    // standard status-bar id. Anything that is not a CStatusBar gives null.
    CWnd* bar = main->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(main)->GetMessageBar()
                                                        : main->GetDescendantWindow(AFX_IDW_STATUS_BAR);
    if (!bar || !bar->IsKindOf(RUNTIME_CLASS(CStatusBar)))
        return nullptr;
    return static_cast<CStatusBar*>(bar);
}

BOOL CProgressBar::Create(LPCTSTR labelText, int sizePercent, int max, BOOL smooth, int paneIndex) {
    CStatusBar* bar = GetStatusBar();
    if (!bar)
        return FALSE;
    CRect paneRect;
    bar->GetItemRect(paneIndex, &paneRect);
    DWORD style = WS_CHILD | WS_VISIBLE | (smooth ? PBS_SMOOTH : 0);
    if (!CProgressCtrl::Create(style, paneRect, bar, kControlId))
        return FALSE;
    SetRange(0, max, 1);
    SetStep(1);
    // A null label becomes empty text.
    label = labelText ? labelText : "";
    size = sizePercent;
    pane = paneIndex;
    // Read before Resize, which writes the label into the pane while the bar is visible.
    savedPaneText = bar->GetPaneText(pane);
    Resize();
    return TRUE;
}

BOOL CProgressBar::Resize() {
    if (!GetSafeHwnd())
        return FALSE;
    CStatusBar* bar = GetStatusBar();
    if (!bar)
        return FALSE;
    if (IsWindowVisible()) {
        bar->SetPaneText(pane, label);
        bar->UpdateWindow();
    }
    CSize labelSize(0, 0);
    int blank = 0;
    {
        CClientDC dc(bar);
        CFont* oldFont = dc.SelectObject(bar->GetFont());
        labelSize = dc.GetTextExtent(label);
        blank = dc.GetTextExtent(" ", 1).cx;
        dc.SelectObject(oldFont);
    }
    CRect rect;
    bar->GetItemRect(pane, &rect);
    // Example: pane from 0 to 200, label 60 px, space 4 px. The left edge becomes 76; at size 50
    // the right edge drops by 124*50/100 = 62 to 138; a height of 20 loses 4 at the top and 4 at
    // the bottom.
    if (!label.IsEmpty())
        rect.left += labelSize.cx + kBlanksAfterLabel * blank;
    rect.right -= (rect.right - rect.left) * (100 - size) / 100;
    if (rect.right < rect.left)
        rect.right = rect.left;
    int fifth = rect.Height() / 5;
    rect.top += fifth;
    rect.bottom -= fifth;
    // Moving only on a change keeps the repeated calls from OnEraseBkgnd from moving the window
    // each time.
    if (rect != lastRect) {
        MoveWindow(&rect);
        lastRect = rect;
    }
    return TRUE;
}

BOOL CProgressBar::OnEraseBkgnd(CDC* dc) {
    // Repositioning on every erase keeps the bar in step with its pane when the status bar changes
    // size or layout.
    Resize();
    return CProgressCtrl::OnEraseBkgnd(dc);
}

BOOL CProgressBar::SetText(LPCTSTR labelText) {
    label = labelText ? labelText : "";
    return Resize();
}

BOOL CProgressBar::SetSize(int percent) {
    size = percent;
    return Resize();
}

BOOL CProgressBar::SetRange(int lower, int upper, int step) {
    if (!GetSafeHwnd())
        return FALSE;
    // PBM_SETRANGE32 accepts the full int range, unlike the 16-bit PBM_SETRANGE.
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
    SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step), 0);
    return TRUE;
}

// A bar that was hidden shows again as soon as it moves.
void CProgressBar::MakeVisible() { ModifyStyle(0, WS_VISIBLE); }

int CProgressBar::SetPos(int pos) {
    if (!GetSafeHwnd())
        return 0;
    MakeVisible();
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos), 0));
}

int CProgressBar::OffsetPos(int delta) {
    if (!GetSafeHwnd())
        return 0;
    MakeVisible();
    return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta), 0));
}

int CProgressBar::SetStep(int step) {
    if (!GetSafeHwnd())
        return 0;
    MakeVisible();
    return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step), 0));
}

int CProgressBar::StepIt() {
    if (!GetSafeHwnd())
        return 0;
    MakeVisible();
    return static_cast<int>(SendMessage(PBM_STEPIT, 0, 0));
}

// Returns the previous bar colour, or CLR_DEFAULT when the control has no window.
COLORREF CProgressBar::SetBarColour(COLORREF colour) {
    if (!GetSafeHwnd())
        return CLR_DEFAULT;
    return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, static_cast<LPARAM>(colour)));
}

COLORREF CProgressBar::SetBkColour(COLORREF colour) {
    if (!GetSafeHwnd())
        return CLR_DEFAULT;
    return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, static_cast<LPARAM>(colour)));
}
