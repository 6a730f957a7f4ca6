// A push button added to any of the toolkit's edits, in the edit's non-client area to the
// right or the left of the text. Clicking it, or pressing its shortcut (Alt+Enter by
// default), calls OnDropButton, which a subclass overrides to drop down its picker.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"
#include <cstring>
#include <string>

#include "afxdlgs.h"
#include "controls/pickers/ox_color_picker.h"
#include "platform/core/exceptions.h"
#include "platform/mfc/folder_dialog.h"
#include "toolkit/edits/extended_edit.h"

// Fits a popup rectangle onto the monitor nearest to it: kept within the monitor's left
// and right edges, and put above the anchor when its bottom would pass the monitor's.
void AdjustPopupRect(RECT& rc, const RECT& rcAnchor);

// Adds a button strip to an edit's non-client area. Handling WM_NCCALCSIZE takes the strip from
// the client rectangle, the default non-client painting is followed by the button's own painting,
// and a press is followed by a polling timer. T must derive from CEdit.
template <class T>
class COXDropEdit : public T {
public:
    static constexpr UINT_PTR kTrackTimer = 227;

    // A base that is not an edit fails the run-time class check, and construction throws a
    // not-supported exception.
    COXDropEdit() {
        if (!this->IsKindOf(RUNTIME_CLASS(CEdit)))
            AfxThrowNotSupportedException();
    }
    ~COXDropEdit() override = default;

    int GetButtonAlignment() const { return m_nButtonAlignment; }
    int GetButtonWidth() const { return m_nButtonWidth; }
    BOOL IsButtonVisible() const { return m_bButtonVisible; }
    int GetShortcutKey() const { return m_nShortcutKey; }
    void SetDropDownMenu(CMenu* pMenu) { m_pDropDownMenu = pMenu; }

    // The default action shows the drop-down menu, if one is set, under the edit on the button's
    // side. Alignment 1 is the left side; any other value is the right. Menu commands go to this
    // edit, and the focus comes back to it afterwards.
    virtual void OnDropButton() {
        if (!m_pDropDownMenu)
            return;
        CRect rect;
        this->GetWindowRect(&rect);
        if (m_nButtonAlignment == 1)
            m_pDropDownMenu->TrackPopupMenu(TPM_LEFTALIGN, rect.left, rect.bottom, this);
        else
            m_pDropDownMenu->TrackPopupMenu(TPM_RIGHTALIGN, rect.right, rect.bottom, this);
        this->SetFocus();
    }
    virtual BOOL InitializeDropEdit() { return TRUE; }
    // A pressed button swaps the light and dark edges for a sunken look. The inside, one pixel in,
    // is returned for the content.
    virtual CRect DrawButtonFrame(CDC* pDC, CRect rect, BOOL bPressed) {
        const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        const COLORREF dark = ::GetSysColor(COLOR_BTNSHADOW);
        pDC->Draw3dRect(&rect, bPressed ? dark : light, bPressed ? light : dark);
        rect.DeflateRect(1, 1);
        pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
        return rect;
    }
    // The "..." is drawn centred at the bottom and moved one pixel right and down while pressed.
    // It is greyed when the edit is disabled or read-only.
    virtual void DrawButtonContent(CDC* pDC, CRect rect, BOOL bPressed) {
        const int oldMode = pDC->SetBkMode(TRANSPARENT);
        const COLORREF oldColor = pDC->SetTextColor(::GetSysColor(IsActive() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        if (bPressed) {
            ++rect.left;
            ++rect.top;
        }
        pDC->DrawText(_T("..."), &rect, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
        pDC->SetBkMode(oldMode);
        pDC->SetTextColor(oldColor);
    }

    // The button's strip just outside the client area, in client coordinates.
    CRect GetButtonRect() const {
        if (!m_bButtonVisible)
            return CRect();
        CRect rect;
        this->GetClientRect(&rect);
        // Example: a client width of 100 and a button width of 16 with right alignment give the
        // strip from 100 to 116, which lies in the frame.
        if (m_nButtonAlignment == 1) {
            rect.right = rect.left;
            rect.left -= m_nButtonWidth;
        } else {
            rect.left = rect.right;
            rect.right += m_nButtonWidth;
        }
        return rect;
    }
    // x and y are screen coordinates, as WM_NCHITTEST and GetCursorPos supply them.
    BOOL HitTestButton(int x, int y) const {
        if (!m_bButtonVisible)
            return FALSE;
        CRect rect = GetButtonRect();
        this->ClientToScreen(&rect);
        return rect.PtInRect(CPoint(x, y));
    }
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again, so the strip is measured afresh.
    void RecalcNonClient() {
        if (::IsWindow(this->m_hWnd))
            this->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }

protected:
    // A set m_pWndInit means MFC is creating the window itself, so setup waits until WM_CREATE has
    // passed. A control subclassed after creation, as in a dialog, is set up here and marks its
    // frame for recalculation.
    void PreSubclassWindow() override {
        if (!AfxGetThreadState()->m_pWndInit && !m_bInitialized) {
            m_bInitialized = TRUE;
            InitializeDropEdit();
            m_bFrameDirty = TRUE;
        }
        T::PreSubclassWindow();
    }

    // Deferred setup and the frame recalculation both run before any message is dispatched. The
    // button therefore exists before the message that first needs it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (!m_bInitialized && m_bCreated) {
            m_bInitialized = TRUE;
            InitializeDropEdit();
        }
        if (m_bFrameDirty) {
            m_bFrameDirty = FALSE;
            RecalcNonClient();
        }
        // The casts to short keep negative screen coordinates, as found on monitors left of or
        // above the primary one. These values only mean something for messages that carry a point.
        const int x = static_cast<short>(LOWORD(lParam));
        const int y = static_cast<short>(HIWORD(lParam));
        switch (message) {
        // Answering HTBORDER over the button keeps clicks there out of the edit's text handling.
        // They arrive as non-client button messages instead.
        case WM_NCHITTEST:
            if (HitTestButton(x, y))
                return HTBORDER;
            return T::WindowProc(message, wParam, lParam);
        // After the default calculation, the client rectangle loses the button width on the
        // button's side. Example: width 100 with a 16-pixel button leaves 84. A button as wide as
        // the rectangle leaves zero width.
        case WM_NCCALCSIZE: {
            const LRESULT result = T::WindowProc(message, wParam, lParam);
            if (m_bButtonVisible && lParam) {
                RECT& rect = *reinterpret_cast<RECT*>(lParam);
                if (m_nButtonWidth < rect.right - rect.left) {
                    if (m_nButtonAlignment == 1)
                        rect.left += m_nButtonWidth;
                    else
                        rect.right -= m_nButtonWidth;
                } else {
                    rect.right = rect.left;
                }
            }
            return result;
        }
        // The button is drawn after the default handling so that it lies over whatever the edit
        // painted in its frame.
        case WM_NCPAINT:
        case WM_PAINT: {
            const LRESULT result = T::WindowProc(message, wParam, lParam);
            if (m_bButtonVisible)
                PaintButton();
            return result;
        }
        // A press on an active button starts tracking. The 200 ms timer then polls the mouse while
        // it is held.
        case WM_NCLBUTTONDOWN: {
            const LRESULT result = T::WindowProc(message, wParam, lParam);
            if (IsActive() && HitTestButton(x, y)) {
                m_bTracking = TRUE;
                m_bPressed = TRUE;
                RedrawFrame();
                m_nTimerId = this->SetTimer(kTrackTimer, 200, nullptr);
            }
            return result;
        }
        case WM_TIMER:
            if (m_nTimerId != 0 && wParam == m_nTimerId) {
                OnTrackTick();
                return 0;
            }
            return T::WindowProc(message, wParam, lParam);
        // The drop happens only when the release is over the button during tracking. Tracking ends
        // first, so the button is redrawn released and its timer is gone before a modal picker
        // runs.
        case WM_NCLBUTTONUP: {
            const LRESULT result = T::WindowProc(message, wParam, lParam);
            if (HitTestButton(x, y) && m_bTracking) {
                EndTracking();
                OnDropButton();
            }
            return result;
        }
        // With Alt held, the key comes as WM_SYSKEYDOWN, which is why both messages are checked.
        // The default Alt+Enter is swallowed once it is handled.
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (IsActive() && static_cast<int>(wParam) == m_nShortcutKey && ShortcutModifiersDown()) {
                if (m_bTracking)
                    EndTracking();
                OnDropButton();
                return 0;
            }
            return T::WindowProc(message, wParam, lParam);
        case WM_DESTROY:
            if (m_nTimerId != 0) {
                this->KillTimer(m_nTimerId);
                m_nTimerId = 0;
            }
            return T::WindowProc(message, wParam, lParam);
        default: {
            const LRESULT result = T::WindowProc(message, wParam, lParam);
            // The flag is set after WM_CREATE is handled, so the deferred setup runs on the next
            // message.
            if (message == WM_CREATE)
                m_bCreated = TRUE;
            return result;
        }
        }
    }

    BOOL IsActive() const { return this->IsWindowEnabled() && !(this->GetStyle() & ES_READONLY); }
    // Bit 1 means Ctrl, bit 2 Shift and bit 4 Alt. Every required key must be down, but extra keys
    // are not checked. With the default mask of 4, Ctrl+Alt+Enter also matches.
    BOOL ShortcutModifiersDown() const {
        const auto down = [](int vk) { return (::GetKeyState(vk) & 0x8000) != 0; };
        return (!(m_nShortcutModifiers & 0x1) || down(VK_CONTROL)) &&
               (!(m_nShortcutModifiers & 0x2) || down(VK_SHIFT)) && (!(m_nShortcutModifiers & 0x4) || down(VK_MENU));
    }
    // RDW_FRAME is needed because the button lives in the non-client area.
    void RedrawFrame() { this->RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE); }
    void EndTracking() {
        m_bTracking = FALSE;
        m_bPressed = FALSE;
        if (m_nTimerId != 0) {
            this->KillTimer(m_nTimerId);
            m_nTimerId = 0;
        }
        RedrawFrame();
    }
    // While the left button is held, the pressed look follows the cursor on and off the button. A
    // release seen here ends tracking without a drop.
    void OnTrackTick() {
        if (!m_bTracking)
            return;
        if (::GetKeyState(VK_LBUTTON) & 0x8000) {
            CPoint cursor;
            ::GetCursorPos(&cursor);
            const BOOL on = HitTestButton(cursor.x, cursor.y);
            if (on != m_bPressed) {
                m_bPressed = on;
                RedrawFrame();
            }
        } else {
            EndTracking();
        }
    }
    // The window DC's origin is the window's top-left corner. The client-relative rectangle is
    // therefore moved by the offset from the window corner to the client origin, which is the
    // frame thickness.
    void PaintButton() {
        CWindowDC dc(this);
        CRect window;
        this->GetWindowRect(&window);
        CPoint origin(0, 0);
        this->ClientToScreen(&origin);
        CRect rect = GetButtonRect();
        rect.OffsetRect(origin.x - window.left, origin.y - window.top);
        const BOOL pressed = m_bTracking && m_bPressed;
        DrawButtonContent(&dc, DrawButtonFrame(&dc, rect, pressed), pressed);
    }

    // 1 puts the button on the left; any other value puts it on the right.
    int m_nButtonAlignment = 0;
    int m_nButtonWidth = ::GetSystemMetrics(SM_CXHTHUMB);
    BOOL m_bButtonVisible = TRUE;
    BOOL m_bTracking = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bInitialized = FALSE;
    BOOL m_bCreated = FALSE;
    BOOL m_bFrameDirty = FALSE;
    UINT_PTR m_nTimerId = 0;
    CMenu* m_pDropDownMenu = nullptr;
    int m_nShortcutKey = VK_RETURN;
    // A mask of Ctrl = 1, Shift = 2 and Alt = 4; the default 4 means Alt.
    int m_nShortcutModifiers = 4;
};

// A drop edit holding a folder path; its button opens the folder browser.
template <class T>
class COXBaseBrowseDirEdit : public COXDropEdit<T> {
public:
    // The caption is loaded from the string resource with the given ID.
    explicit COXBaseBrowseDirEdit(UINT nCaptionID = 26582) { m_sCaption.LoadString(nCaptionID); }

    virtual CString GetPath() const {
        CString text;
        this->GetWindowText(text);
        return text;
    }
    virtual void SetPath(LPCTSTR pszPath) { this->SetWindowText(pszPath); }
    void SetCaption(const CString& sCaption) { m_sCaption = sCaption; }
    const CString& GetCaption() const { return m_sCaption; }
    BOOL IsBrowsing() const { return m_bBrowsing; }

    // m_bBrowsing stays set while the browser is open. An MFC exception is deleted and swallowed,
    // and the focus still returns to the edit.
    void OnDropButton() override {
        m_bBrowsing = TRUE;
        try {
            BROWSEINFO info{};
            info.hwndOwner = this->GetSafeHwnd();
            info.lpszTitle = m_sCaption;
            std::string folder;
            // SetPath is virtual, so a subclass's setter receives the chosen folder.
            if (corvale::mfc::BrowseForFolder(&info, &folder))
                SetPath(folder.c_str());
        } catch (CException* e) {
            e->Delete();
        }
        this->SetFocus();
        m_bBrowsing = FALSE;
    }

protected:
    CString m_sCaption;
    BOOL m_bBrowsing = FALSE;
};

// A drop edit holding a file path; its button opens the file-open dialog.
template <class T>
class COXBaseBrowseFileEdit : public COXBaseBrowseDirEdit<T> {
public:
    // The dialog is an open dialog showing all files, with read-only hidden.
    COXBaseBrowseFileEdit()
        : COXBaseBrowseDirEdit<T>(26582),
          m_fileDialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, _T("All Files (*.*)|*.*|")) {}

    CFileDialog& GetFileDialog() { return m_fileDialog; }

    void OnDropButton() override {
        this->m_bBrowsing = TRUE;
        try {
            // The current path is the dialog's starting name only when it fits its buffer
            // whole; a longer one would be cut without its terminator.
            const CString path = this->GetPath();
            OPENFILENAME& ofn = m_fileDialog.m_ofn;
            if (ofn.lpstrFile && ofn.nMaxFile > 0) {
                if (static_cast<DWORD>(path.GetLength()) < ofn.nMaxFile)
                    std::memcpy(ofn.lpstrFile, static_cast<LPCTSTR>(path), static_cast<size_t>(path.GetLength()) + 1);
                else
                    ofn.lpstrFile[0] = '\0';
            }
            // The whole selected path is taken, not only the file name.
            if (m_fileDialog.DoModal() == IDOK)
                this->SetPath(m_fileDialog.GetPathName());
        } catch (CException* e) {
            e->Delete();
        }
        this->SetFocus();
        this->m_bBrowsing = FALSE;
    }

protected:
    CFileDialog m_fileDialog;
};

// A drop edit holding a colour; its button opens the colour-grid popup. The text shows
// the colour's name and its red, green and blue values.
template <class T>
class COXBaseBrowseColorEdit : public COXDropEdit<T> {
public:
    COXBaseBrowseColorEdit(UINT nColors, UINT nRows, COLORREF clrDefault, int nCellWidth, int nCellHeight,
                           UINT nDefaultTextID, UINT nCustomTextID)
        : m_clr(clrDefault),
          m_colorPicker(nColors, nRows, clrDefault, nCellWidth, nCellHeight, nDefaultTextID, nCustomTextID) {}

    virtual void ShowColor(COLORREF /*clr*/) {}
    virtual CString GetColorText(COLORREF clr) const {
        CString name;
        // The automatic colour has no value of its own: it is named, with the value of
        // the colour the edit holds.
        COLORREF clrValue = clr;
        if (clr == OX_NO_COLOR) {
            name = CString(MAKEINTRESOURCE(26536));
            clrValue = m_clr;
        } else if (::IsWindow(m_colorPicker.m_hWnd)) {
            // The picker's name for a colour is available only once the picker window exists.
            // Before that, the text holds only the value.
            name = m_colorPicker.GetToolTipText(clr);
        }
        CString value;
        // Resource string 26584 formats the red, green and blue values.
        value.Format(CString(MAKEINTRESOURCE(26584)), GetRValue(clrValue), GetGValue(clrValue),
                     GetBValue(clrValue));
        return name.IsEmpty() ? value : name + _T(" ") + value;
    }
    void SetColor(COLORREF clr) {
        m_clr = clr;
        ShowColor(clr);
    }
    COLORREF GetColor() const { return m_clr; }
    COXColorPickerCtrl& GetColorPicker() { return m_colorPicker; }

    // A picker that fails to be created makes setup fail. Otherwise the held colour is shown at
    // once.
    BOOL InitializeDropEdit() override {
        if (!m_colorPicker.Create(this, 16))
            return FALSE;
        ShowColor(m_clr);
        return TRUE;
    }
    void OnDropButton() override {
        // OX_DEFAULT_COLOR is mapped to the picker's own default before the picker opens. Only a
        // completed pick changes the held colour.
        m_colorPicker.SetSelectedData(m_clr == OX_DEFAULT_COLOR ? m_colorPicker.GetDefaultData() : m_clr);
        const UINT placement = this->m_nButtonAlignment == 1 ? ID_POPUPBAR_ALIGNBOTTOM : ID_POPUPBAR_ALIGNBOTTOMRIGHT;
        if (m_colorPicker.Pick(placement)) {
            m_clr = m_colorPicker.GetSelectedData();
            ShowColor(m_clr);
        }
        this->SetFocus();
    }

protected:
    COLORREF m_clr;
    COXColorPickerCtrl m_colorPicker;
};

class COXBrowseColorEdit : public COXBaseBrowseColorEdit<COXEdit> {
    DECLARE_DYNCREATE(COXBrowseColorEdit)
public:
    // A grid of 40 colours in 4 rows with 18 by 18 cells, starting with no colour.
    COXBrowseColorEdit() : COXBaseBrowseColorEdit<COXEdit>(40, 4, OX_NO_COLOR, 18, 18, 26536, 26537) {}

    void SetShowColor(BOOL bShowColor) { m_bShowColor = bShowColor; }
    BOOL GetShowColor() const { return m_bShowColor; }
    void ShowColor(COLORREF clr) override;

protected:
    BOOL m_bShowColor = FALSE;
};

void DDX_BrowseColorEdit(CDataExchange* pDX, int nIDC, COLORREF& clr);

// The folder and file edits over the toolkit's extended edit: the path is its input text.
class COXBrowseDirEdit : public COXBaseBrowseDirEdit<COXEdit> {
    DECLARE_DYNCREATE(COXBrowseDirEdit)
public:
    // The path comes from the extended edit's input data rather than from the raw window text.
    CString GetPath() const override { return GetInputData(); }
    void SetPath(LPCTSTR pszPath) override;
};

class COXBrowseFileEdit : public COXBaseBrowseFileEdit<COXEdit> {
    DECLARE_DYNCREATE(COXBrowseFileEdit)
public:
    CString GetPath() const override { return GetInputData(); }
    void SetPath(LPCTSTR pszPath) override;
};
