/*
 * Implements a masked edit whose window text is always rebuilt as prefix literals, the user's
 * input data and suffix literals. Keystrokes, cut, paste and outside WM_SETTEXT calls are caught
 * and turned into edits of the input vector through InsertAt, ReplaceAt and DeleteRange. Each edit
 * is followed by ValidateInput and Update, which rewrites the window text and places the caret.
 * Window positions map to input indexes by subtracting the prefix length, and caret moves are
 * snapped off the literals. InitControl runs once the window exists; before that the constructor's
 * mask only fills the vectors.
 */
#include "toolkit/edits/extended_edit.h"

#include <cstring>

namespace {

// The single tool the tooltip registers for the whole edit; AddTool, UpdateTipText, GetToolInfo
// and DelTool all name it.
constexpr UINT_PTR kToolID = 1;
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
// Carriage return and line feed; a typed line break is stored in the input as this pair.
constexpr char kCR = 13;
constexpr char kLF = 10;

// One brush serves every extended edit: each colour request recreates it.
HBRUSH g_hSharedBrush = nullptr;

// Builds the string from the vector's explicit size, since the vectors hold no terminating zero.
CString ToString(const std::vector<char>& chars) { return CString(chars.data(), static_cast<int>(chars.size())); }

bool KeyIsDown(int vk) { return (::GetAsyncKeyState(vk) & 0x8000) != 0; }

// Splits a mask into its prefix and suffix; false when it holds no single '#'.
bool ParseMask(const CString& mask, std::vector<char>& left, std::vector<char>& right) {
    // Example: "(##)#-" gives prefix "(#)" and suffix "-". After the first single '#', any later
    // single '#' is dropped and the rest goes to the suffix.
    bool onLeft = true;
    const int length = mask.GetLength();
    for (int i = 0; i < length; ++i) {
        const char ch = mask[i];
        if (ch == '#') {
            if (i + 1 < length && mask[i + 1] == '#') {
                (onLeft ? left : right).push_back('#');
                ++i;
            } else {
                onLeft = false;
            }
            continue;
        }
        (onLeft ? left : right).push_back(ch);
    }
    // onLeft turns false only on a single '#', so a mask such as "##" with no input slot fails.
    return !onLeft;
}

}  // namespace

IMPLEMENT_DYNCREATE(COXEdit, CEdit)

BEGIN_MESSAGE_MAP(COXEdit, CEdit)
    ON_WM_CREATE()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_MESSAGE(WM_CUT, &COXEdit::OnCutOrClear)
    ON_MESSAGE(WM_CLEAR, &COXEdit::OnCutOrClear)
    ON_MESSAGE(WM_COPY, &COXEdit::OnCopy)
    ON_MESSAGE(WM_PASTE, &COXEdit::OnPaste)
    ON_MESSAGE(WM_SETTEXT, &COXEdit::OnSetText)
    ON_WM_SETFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

COXEdit::COXEdit()
    : m_clrText(::GetSysColor(COLOR_WINDOWTEXT)), m_clrBack(::GetSysColor(COLOR_WINDOW)), m_sMask("#"),
      m_clrReadOnlyBack(::GetSysColor(COLOR_BTNFACE)), m_clrReadOnlyText(::GetSysColor(COLOR_GRAYTEXT)) {
    // No window exists yet, so Update does nothing; this only sets empty literals, and InitControl
    // applies m_sMask again later.
    SetMask("#");
}

COXEdit::~COXEdit() {
    if (::IsWindow(m_toolTip.m_hWnd))
        m_toolTip.DestroyWindow();
}

BOOL COXEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!CEdit::Create(dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // CEdit::Create already ran OnCreate, which initialized the control, so this call only returns
    // TRUE through the m_bInitialized guard.
    return InitControl();
}

int COXEdit::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CEdit::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A window made through CreateEx never passes through Create: it is set up here, as
    // one made by Create is, so the two are the same edit.
    InitControl();
    return 0;
}

void COXEdit::PreSubclassWindow() {
    // A null m_pWndInit means an existing window is being subclassed, as DDX_Control does, rather
    // than one being created, whose OnCreate does the setup.
    if (AfxGetThreadState()->m_pWndInit == nullptr && !m_bInitialized)
        InitControl();
    CEdit::PreSubclassWindow();
}

BOOL COXEdit::InitControl() {
    // Reached from Create, OnCreate and PreSubclassWindow; the flag makes every call after the
    // first a no-op.
    if (m_bInitialized)
        return TRUE;
    LoadLocaleSettings();
    CRect rectClient;
    GetClientRect(&rectClient);
    if (m_toolTip.Create(this))
        m_toolTip.AddTool(this, m_sToolTipText, &rectClient, kToolID);
    CopyWindowFont();
    CString text;
    // Whatever text the window already holds becomes the input data once the mask is back in
    // place.
    GetWindowText(text);
    EmptyData(FALSE);
    // A mask set before the window existed keeps its literals.
    const CString mask = m_sMask;
    SetMask(mask);
    SetInputData(text, 0);
    // The first keystroke lands in the input, not on the prefix.
    SetCaretToNextInput(0);
    m_bInitialized = TRUE;
    return TRUE;
}

BOOL COXEdit::CopyWindowFont() {
    // A null font means the edit uses the system font; m_font is then left empty and CtlColor
    // selects nothing.
    HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    LOGFONT lf{};
    if (hFont != nullptr && ::GetObject(hFont, sizeof lf, &lf) == 0)
        return FALSE;
    m_font.DeleteObject();
    if (hFont == nullptr)
        return TRUE;
    return m_font.CreateFontIndirect(&lf);
}

BOOL COXEdit::SetMask(LPCTSTR pszMask) {
    const CString mask = pszMask != nullptr ? pszMask : "";
    // An empty mask or one without '#' is rejected before anything is touched, so the current mask
    // and data stay.
    if (mask.IsEmpty() || mask.Find('#') < 0)
        return FALSE;
    // The input data is cleared too, so a new mask always starts with empty input.
    DeleteContents();
    std::vector<char> left, right;
    // A mask with only escaped '#'s gets here; the previous mask is applied again so the literals
    // are rebuilt, but the input stays empty.
    if (!ParseMask(mask, left, right)) {
        const CString previous = m_sMask;
        SetMask(previous);
        return FALSE;
    }
    m_arrLeftLiterals = std::move(left);
    m_arrRightLiterals = std::move(right);
    m_sMask = mask;
    ValidateInput();
    Update(0);
    return TRUE;
}

BOOL COXEdit::SetToolTipText(LPCTSTR pszText) {
    if (!::IsWindow(m_toolTip.m_hWnd))
        return FALSE;
    m_sToolTipText = pszText != nullptr ? pszText : "";
    m_toolTip.UpdateTipText(m_sToolTipText, this, kToolID);
    return TRUE;
}

void COXEdit::Redraw(BOOL bRedraw) {
    if (bRedraw && ::IsWindow(m_hWnd))
        RedrawWindow(nullptr, nullptr, kRedrawNow);
}

void COXEdit::SetTextColor(COLORREF clr, BOOL bRedraw) {
    if (clr == m_clrText)
        return;
    m_clrText = clr;
    Redraw(bRedraw);
}

void COXEdit::SetBkColor(COLORREF clr, BOOL bRedraw) {
    if (clr == m_clrBack)
        return;
    m_clrBack = clr;
    Redraw(bRedraw);
}

void COXEdit::SetReadOnlyTextColor(COLORREF clr, BOOL bRedraw) {
    if (clr == m_clrReadOnlyText)
        return;
    m_clrReadOnlyText = clr;
    Redraw(bRedraw);
}

void COXEdit::SetReadOnlyBkColor(COLORREF clr, BOOL bRedraw) {
    if (clr == m_clrReadOnlyBack)
        return;
    m_clrReadOnlyBack = clr;
    Redraw(bRedraw);
}

CString COXEdit::GetFormattedText() const {
    // Example: prefix "(", input "12" and suffix ")" give "(12)", the text Update writes into the
    // window.
    return GetLeftLiterals() + ToString(m_arrInputData) + GetRightLiterals();
}
CString COXEdit::GetLeftLiterals() const { return ToString(m_arrLeftLiterals); }
CString COXEdit::GetRightLiterals() const { return ToString(m_arrRightLiterals); }
CString COXEdit::GetInputData() const { return ToString(m_arrInputData); }

BOOL COXEdit::SetInputData(LPCTSTR pszText, int nBeginIndex) {
    if (nBeginIndex < 0 || nBeginIndex > InputCount())
        return FALSE;
    const size_t length = pszText != nullptr ? std::strlen(pszText) : 0;
    size_t i = static_cast<size_t>(nBeginIndex);
    for (size_t k = 0; k < length; ++k, ++i) {
        // Insert mode pushes existing characters right; overtype overwrites and appends past the
        // end. Example: input "abc", text "XY", index 1: insert gives "aXYbc", overtype gives
        // "aXY".
        if (m_bInsertMode)
            m_arrInputData.insert(m_arrInputData.begin() + static_cast<std::ptrdiff_t>(i), pszText[k]);
        else if (i < m_arrInputData.size())
            m_arrInputData[i] = pszText[k];
        else
            m_arrInputData.push_back(pszText[k]);
    }
    ValidateInput();
    Update(-1);
    return TRUE;
}

void COXEdit::EmptyData(BOOL bOnlyInput) {
    // TRUE keeps the literals; FALSE drops them as well, while m_sMask is kept.
    if (bOnlyInput)
        m_arrInputData.clear();
    else
        DeleteContents();
    Update(0);
}

void COXEdit::OnInvalidInput() { ::MessageBeep(MB_ICONEXCLAMATION); }

BOOL COXEdit::LoadLocaleSettings() { return TRUE; }

int COXEdit::NormalizeInput() { return 0; }

void COXEdit::DeleteContents() {
    std::vector<char>().swap(m_arrLeftLiterals);
    std::vector<char>().swap(m_arrRightLiterals);
    std::vector<char>().swap(m_arrInputData);
}

void COXEdit::Update(int nCaretPos) {
    if (!::IsWindow(m_hWnd))
        return;
    // m_nUpdateDepth tells OnSetText this WM_SETTEXT comes from Update, so the text goes to the
    // control instead of being taken as new input.
    ++m_nUpdateDepth;
    SetWindowText(GetFormattedText());
    --m_nUpdateDepth;
    SendMessage(EM_SETMODIFY, TRUE);
    if (nCaretPos >= 0)
        SetCaretToNextInput(nCaretPos);
}

int COXEdit::ValidateInput() {
    // Normalization runs first, so the limit check sees the reworked input, and its growth is
    // returned to InsertAt and ReplaceAt for the caret.
    const int nGrowth = NormalizeInput();
    if (::IsWindow(m_hWnd)) {
        const auto limit = static_cast<size_t>(SendMessage(EM_GETLIMITTEXT));
        // Input longer than EM_GETLIMITTEXT is rolled back to the last accepted copy, undoing the
        // whole edit rather than truncating it.
        if (m_arrInputData.size() > limit)
            m_arrInputData = m_arrLastAccepted;
    }
    m_arrLastAccepted = m_arrInputData;
    return nGrowth;
}

// Positions are window-text offsets. Example: prefix "(" and input "ab": characters sit at 1 and
// 2, and insertion points run from 1 to 3, the end included.
BOOL COXEdit::IsInputPosition(int nPos) const { return nPos >= LeftCount() && nPos < LeftCount() + InputCount(); }

BOOL COXEdit::IsInsertPosition(int nPos) const { return nPos >= LeftCount() && nPos <= LeftCount() + InputCount(); }

int COXEdit::GetIndexFromPosition(int nPos) const { return IsInsertPosition(nPos) ? nPos - LeftCount() : -1; }

int COXEdit::GetPositionFromIndex(int nIndex) const {
    return nIndex >= 0 && nIndex <= InputCount() ? LeftCount() + nIndex : -1;
}

int COXEdit::GetNextInputLocation(int nPos) const {
    const int end = LeftCount() + InputCount();
    // Positions inside the prefix land on LeftCount; a position past the input, where the loop
    // never runs, falls to the end of the input.
    for (int p = nPos; p <= end; ++p)
        if (IsInsertPosition(p))
            return p;
    return end;
}

int COXEdit::GetPreviousInputLocation(int nPos) const {
    if (IsInsertPosition(nPos))
        return nPos;
    if (nPos < LeftCount())
        return LeftCount();
    for (int p = nPos - 1; p >= LeftCount(); --p)
        if (IsInsertPosition(p))
            return p;
    return LeftCount();
}

void COXEdit::SetCaretToNextInput(int nPos) {
    const int p = GetNextInputLocation(nPos);
    SendMessage(EM_SETSEL, static_cast<WPARAM>(p), p);
    SendMessage(EM_SCROLLCARET);
}

void COXEdit::SetCaretToPreviousInput(int nPos) {
    const int p = GetPreviousInputLocation(nPos);
    SendMessage(EM_SETSEL, static_cast<WPARAM>(p), p);
    SendMessage(EM_SCROLLCARET);
}

int COXEdit::DeleteRange(int& nStart, int& nEnd) {
    int nCount = 0;
    int nLowest = -1;
    char chHighest = 0, chLowest = 0;
    // Walks backwards so each erase leaves lower indexes unchanged; literal positions in the range
    // are skipped.
    for (int p = nEnd - 1; p >= nStart; --p) {
        if (!IsInputPosition(p))
            continue;
        const auto index = static_cast<size_t>(p - LeftCount());
        const char ch = m_arrInputData[index];
        // chHighest ends as the last removed input character of the range, chLowest as the first.
        if (nCount == 0)
            chHighest = ch;
        chLowest = ch;
        nLowest = static_cast<int>(index);
        m_arrInputData.erase(m_arrInputData.begin() + static_cast<std::ptrdiff_t>(index));
        ++nCount;
    }
    if (nCount > 0) {
        // A line break is a CR-LF pair: neither half stays behind alone.
        const auto lowest = static_cast<size_t>(nLowest);
        if (chLowest == kCR && lowest < m_arrInputData.size() && m_arrInputData[lowest] == kLF) {
            m_arrInputData.erase(m_arrInputData.begin() + static_cast<std::ptrdiff_t>(lowest));
            ++nCount;
        }
        // Index of the input character just left of the range; removing the CR there moves nStart
        // back, and callers place the caret from it.
        const int before = nStart - 1 - LeftCount();
        if (chHighest == kLF && before >= 0 && before < InputCount() &&
            m_arrInputData[static_cast<size_t>(before)] == kCR) {
            m_arrInputData.erase(m_arrInputData.begin() + before);
            ++nCount;
            --nStart;
        }
        ValidateInput();
        Update(-1);
    }
    return nCount;
}

int COXEdit::InsertAt(int nPos, TCHAR ch) {
    if (!IsInsertPosition(nPos))
        nPos = GetNextInputLocation(nPos + 1);
    const int index = GetIndexFromPosition(nPos);
    if (index < 0)
        return -1;
    m_arrInputData.insert(m_arrInputData.begin() + index, ch);
    // The returned position is that of the new character, moved by any growth NormalizeInput
    // reports.
    nPos += ValidateInput();
    Update(-1);
    return nPos;
}

int COXEdit::ReplaceAt(int nPos, TCHAR ch) {
    // Overtype needs an existing character; at or past the end of the input there is none, and -1
    // makes OnChar beep.
    if (!IsInputPosition(nPos)) {
        nPos = GetNextInputLocation(nPos + 1);
        if (!IsInputPosition(nPos))
            return -1;
    }
    m_arrInputData[static_cast<size_t>(nPos - LeftCount())] = ch;
    nPos += ValidateInput();
    Update(-1);
    return nPos;
}

BOOL COXEdit::DeleteStepping(int nStart, int nEnd, int nStep) {
    for (;;) {
        int start = nStart, stop = nEnd;
        if (DeleteRange(start, stop) > 0) {
            Update(start);
            return TRUE;
        }
        // Example, backspace in "(ab)" with the caret after ')': [3,4) holds only ')', so the
        // range steps to [2,3) and 'b' goes. With the caret after '(' the try at [0,1) finds
        // nothing and nStart is 0, so it stops.
        if (nStep < 0 && nStart <= 0)
            return FALSE;
        nStart += nStep;
        nEnd += nStep;
        if (nStep > 0 && nEnd > LeftCount() + InputCount())
            return FALSE;
    }
}

void COXEdit::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    if (GetStyle() & ES_READONLY) {
        Default();
        return;
    }
    const bool shift = KeyIsDown(VK_SHIFT);
    const bool ctrl = KeyIsDown(VK_CONTROL);
    int start = 0, end = 0;
    switch (nChar) {
    case VK_DELETE:
        // Shift+Delete is the control's cut, which ends in OnCutOrClear.
        if (shift) {
            Default();
            return;
        }
        GetSel(start, end);
        // Without a selection Delete removes the character after the caret, stepping forward over
        // literals.
        if (start == end)
            end = start + 1;
        DeleteStepping(start, end, 1);
        return;
    case VK_HOME:
    case VK_END:
        // The control moves the caret first; a landing spot on a literal is then pulled onto the
        // input, forward for Home and backward for End. With Shift the extended selection is left
        // as is.
        Default();
        if (!shift) {
            GetSel(start, end);
            if (!IsInsertPosition(end)) {
                if (nChar == VK_HOME)
                    SetCaretToNextInput(end);
                else
                    SetCaretToPreviousInput(end);
            }
        }
        return;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        Default();
        if (!shift) {
            GetSel(start, end);
            // The caret is snapped in the direction it moved, so arrows skip over literals.
            if (nChar == VK_LEFT || nChar == VK_UP)
                SetCaretToPreviousInput(end);
            else
                SetCaretToNextInput(end);
        }
        return;
    case VK_INSERT:
        if (shift || ctrl)
            Default();
        else
            m_bInsertMode = !m_bInsertMode;
        return;
    default:
        Default();
    }
}

void COXEdit::OnChar(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    const DWORD style = GetStyle();
    if (style & ES_READONLY) {
        Default();
        return;
    }
    int start = 0, end = 0;
    GetSel(start, end);
    // 8 is backspace: it deletes the selection or the character before the caret, stepping back
    // over literals.
    if (nChar == 8) {
        if (start == end) {
            if (start > 0)
                DeleteStepping(start - 1, start, -1);
        } else {
            DeleteStepping(start, end, -1);
        }
        return;
    }
    char ch = static_cast<char>(nChar);
    bool accepted = nChar >= 32 && nChar <= 255;
    // A line feed is stored as a CR, and the LF added below completes the pair; a carriage return
    // needs a multi-line edit with ES_WANTRETURN.
    if (nChar == static_cast<UINT>(kLF)) {
        ch = kCR;
        accepted = (style & ES_MULTILINE) != 0;
    } else if (nChar == static_cast<UINT>(kCR)) {
        accepted = (style & ES_MULTILINE) && (style & ES_WANTRETURN);
    }
    if (!accepted) {
        Default();
        return;
    }
    bool replace = false;
    // A selection is replaced: its input part is deleted first, and a selection of only literals
    // refuses the keystroke.
    if (start != end) {
        int s = start, e = end;
        if (DeleteRange(s, e) == 0) {
            OnInvalidInput();
            SetCaretToNextInput(start);
            return;
        }
        start = s;
    } else {
        if ((style & ES_NUMBER) && !(ch >= '0' && ch <= '9') && ch != kCR) {
            Default();
            return;
        }
        if (!IsInsertPosition(start)) {
            OnInvalidInput();
            SetCaretToNextInput(start);
            return;
        }
        // Overtype applies only with no selection; typing over a selection always inserts.
        replace = !m_bInsertMode;
    }
    int p = replace ? ReplaceAt(start, ch) : InsertAt(start, ch);
    // After a CR an LF is inserted right behind it, so the caret ends after the pair.
    if (p >= 0 && ch == kCR)
        p = InsertAt(p + 1, kLF);
    if (p >= 0) {
        Update(p + 1);
    } else {
        OnInvalidInput();
        Update(start);
    }
}

LRESULT COXEdit::OnCutOrClear(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    int start = 0, end = 0;
    // The selection is read before Default cuts it, since afterwards it is gone.
    GetSel(start, end);
    Default();
    // Default copied and removed the text in the window only; the same range is then dropped from
    // the input and the text rebuilt, restoring any literals that were cut.
    DeleteRange(start, end);
    Update(start);
    return 0;
}

LRESULT COXEdit::OnCopy(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    Default();
    return 0;
}

LRESULT COXEdit::OnPaste(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    int start = 0, end = 0;
    GetSel(start, end);
    // The control pastes into its own text first; the whole text is then reread and split again.
    Default();
    CString text;
    GetWindowText(text);
    const CString left = GetLeftLiterals(), right = GetRightLiterals();
    // Prefix and suffix are stripped only where still intact; otherwise their characters stay in
    // the input.
    if (!left.IsEmpty() && text.Left(left.GetLength()) == left)
        text = text.Mid(left.GetLength());
    if (!right.IsEmpty() && text.GetLength() >= right.GetLength() && text.Right(right.GetLength()) == right)
        text = text.Left(text.GetLength() - right.GetLength());
    EmptyData(TRUE);
    SetInputData(text, 0);
    const int p = GetNextInputLocation(start);
    SendMessage(EM_SETSEL, static_cast<WPARAM>(p), p);
    SendMessage(EM_SCROLLCARET);
    return 0;
}

LRESULT COXEdit::OnSetText(WPARAM /*wParam*/, LPARAM lParam) {
    // Text set from outside becomes the new input data, with the literals rebuilt around it.
    if (m_nUpdateDepth <= 0) {
        const CString text = lParam != 0 ? reinterpret_cast<LPCTSTR>(lParam) : "";
        m_arrInputData.clear();
        // Cleared so the nested Update sends EN_UPDATE but no EN_CHANGE to the parent.
        m_bNotifyChange = FALSE;
        SetInputData(text, 0);
        m_bNotifyChange = TRUE;
        return TRUE;
    }
    const LRESULT result = Default();
    if (CWnd* pParent = GetParent()) {
        const auto id = static_cast<WORD>(GetDlgCtrlID());
        const LPARAM self = reinterpret_cast<LPARAM>(m_hWnd);
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_UPDATE), self);
        if (m_bNotifyChange)
            pParent->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), self);
    }
    return result;
}

void COXEdit::OnSetFocus(CWnd* pOldWnd) {
    CEdit::OnSetFocus(pOldWnd);
    if (!m_bKeepFocusSelection) {
        int start = 0, end = 0;
        GetSel(start, end);
        // A selection of the whole text, as dialog tabbing makes, is replaced by the caret at the
        // first insertion point.
        if (start == 0 && end == GetWindowTextLength())
            SetCaretToNextInput(0);
    }
    // m_bSettingFont keeps WindowProc from copying this WM_SETFONT back into m_font.
    m_bSettingFont = TRUE;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    m_bSettingFont = FALSE;
}

void COXEdit::OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/) {
    Default();
    int start = 0, end = 0;
    GetSel(start, end);
    // A click on a literal sends the caret to the start of the input, not to the nearest insertion
    // point.
    if (start == end && !IsInsertPosition(start))
        SetCaretToNextInput(0);
}

void COXEdit::OnSize(UINT nType, int cx, int cy) {
    CEdit::OnSize(nType, cx, cy);
    if (!::IsWindow(m_toolTip.m_hWnd))
        return;
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    TOOLINFO info{};
    info.cbSize = sizeof info;
    if (!m_toolTip.GetToolInfo(&info, this, kToolID))
        return;
    // The tool rectangle grows to the full window size, in client coordinates from 0,0.
    info.rect = CRect(0, 0, rectWindow.Width(), rectWindow.Height());
    info.lpszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(m_sToolTipText));
    m_toolTip.SetToolInfo(&info);
}

void COXEdit::OnDestroy() {
    if (::IsWindow(m_toolTip.m_hWnd)) {
        m_toolTip.DelTool(this, kToolID);
        m_toolTip.DestroyWindow();
    }
    CEdit::OnDestroy();
}

HBRUSH COXEdit::CtlColor(CDC* pDC, UINT /*nCtlColor*/) {
    COLORREF clrText = m_clrText, clrBack = m_clrBack;
    if (!IsWindowEnabled()) {
        clrText = ::GetSysColor(COLOR_GRAYTEXT);
        clrBack = ::GetSysColor(COLOR_BTNFACE);
    } else if (GetStyle() & ES_READONLY) {
        clrText = m_clrReadOnlyText;
        clrBack = m_clrReadOnlyBack;
    }
    pDC->SetTextColor(clrText);
    pDC->SetBkColor(clrBack);
    if (m_font.GetSafeHandle() != nullptr)
        pDC->SelectObject(&m_font);
    // Each call frees the brush returned to the previous call from any extended edit, so a
    // returned brush lasts only until the next colour request.
    if (g_hSharedBrush != nullptr)
        ::DeleteObject(g_hSharedBrush);
    g_hSharedBrush = ::CreateSolidBrush(clrBack);
    return g_hSharedBrush;
}

BOOL COXEdit::PreTranslateMessage(MSG* pMsg) {
    if (::IsWindow(m_toolTip.m_hWnd)) {
        // Mouse messages are relayed so the tooltip can track hovering over the edit.
        m_toolTip.SendMessage(TTM_ACTIVATE, TRUE);
        m_toolTip.SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(pMsg));
    }
    return CEdit::PreTranslateMessage(pMsg);
}

LRESULT COXEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
    if (message == WM_SETTINGCHANGE && ::IsWindow(m_hWnd)) {
        // A setting change reloads locale data and feeds the input back through SetInputData, so a
        // derived NormalizeInput can rework it.
        const CString text = GetInputData();
        LoadLocaleSettings();
        EmptyData(TRUE);
        SetInputData(text, 0);
    } else if (message == WM_SETFONT && !m_bSettingFont && ::IsWindow(m_hWnd)) {
        CopyWindowFont();
    }
    return result;
}
