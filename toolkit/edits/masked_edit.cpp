/*
 * Implements a masked edit. The mask string is parsed into a list of CMaskData entries, one per
 * mask character, each either an input slot checked against its type, or a literal or locale
 * separator. RefreshText rebuilds the window text from the entries' values while a counter keeps
 * the WM_SETTEXT handler out of the way. Text set from outside is stripped of matching literals
 * and fed back through SetInputData. Key, character, cut, paste and clear handlers work in mask
 * positions, translated to and from the edit's byte offsets because one UTF-8 character may take
 * several bytes. Deleting and inserting rewrite every input slot by re-running SetInputData over
 * the shifted input string.
 */
#include "toolkit/edits/masked_edit.h"

#include <vector>

#include "platform/core/locale_api.h"
#include "platform/core/mbstring_funcs.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"

IMPLEMENT_DYNCREATE(CMaskData, CObject)
IMPLEMENT_DYNAMIC(COXMaskedEdit, CEdit)

namespace {

// The code point of one UTF-8 character; a byte beyond ASCII that starts no valid
// sequence stands for itself.
unsigned int CodePointOf(const CString& ch) {
    // The byte count picks the lead-byte mask. For the bytes C3 A9 (n = 2), cp starts at 0x03 and
    // becomes (0x03 << 6) | 0x29 = 0xE9.
    const auto* p = reinterpret_cast<const unsigned char*>(static_cast<LPCTSTR>(ch));
    const int n = ch.GetLength();
    if (n == 0)
        return 0;
    if (p[0] < 0x80 || n == 1)
        return p[0];
    unsigned int cp = p[0] & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (int i = 1; i < n; ++i)
        cp = (cp << 6) | (p[i] & 0x3F);
    return cp;
}

// The multibyte helpers class ASCII only; the Latin letters with accents typed in the
// user's languages are letters too (never digits).
BOOL IsLetter(const CString& ch) {
    const unsigned int cp = CodePointOf(ch);
    if (ch.GetLength() == 1)
        return _ismbcalpha(cp) != 0;
    return (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) || (cp >= 0x370 && cp <= 0x52F);
}

// Only single-byte characters can be digits; multibyte ones always fail.
BOOL IsDigit(const CString& ch) { return ch.GetLength() == 1 && _ismbcdigit(static_cast<unsigned char>(ch[0])) != 0; }

// Splits a text into whole characters.
std::vector<CString> Characters(LPCTSTR text) {
    std::vector<CString> chars;
    if (!text)
        return chars;
    // _mbsinc steps one whole multibyte character at a time; a null text yields an empty vector.
    for (const char* p = text; *p;) {
        const char* next = _mbsinc(p);
        chars.emplace_back(p, static_cast<int>(next - p));
        p = next;
    }
    return chars;
}

TCHAR LocaleSeparator(LCTYPE type, TCHAR fallback) {
    // The first call asks for the size including the terminator. If either call fails, the
    // fallback stays.
    const int size = ::GetLocaleInfoA(LOCALE_USER_DEFAULT, type, nullptr, 0);
    if (size <= 0)
        return fallback;
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer.data(), size) <= 0)
        return fallback;
    // A separator of several bytes cannot be one stored byte: the default stays.
    const auto first = static_cast<unsigned char>(buffer[0]);
    return first != 0 && first < 0x80 ? static_cast<TCHAR>(first) : fallback;
}

}  // namespace

// Literal and separator types fall to default, so only input entries accept anything.
BOOL CMaskData::IsValidInput(const CString& ch) const {
    switch (m_eType) {
    case MaskDigit:
        return IsDigit(ch);
    case MaskAlphaNumeric:
        return IsDigit(ch) || IsLetter(ch);
    case MaskAlphabetic:
    case MaskAlphaUpper:
    case MaskAlphaLower:
        return IsLetter(ch);
    case MaskCharacter:
        // MaskCharacter accepts printable ASCII only, from space to tilde.
        return ch.GetLength() == 1 && ch[0] >= 32 && ch[0] <= 126;
    default:
        return FALSE;
    }
}

CString CMaskData::PreProcessChar(const CString& ch) const {
    // Multibyte characters pass unchanged, even in the upper- and lower-case slots.
    if (ch.GetLength() != 1)
        return ch;
    const auto c = static_cast<unsigned char>(ch[0]);
    if (m_eType == MaskAlphaUpper)
        return CString(static_cast<TCHAR>(_mbctoupper(c)));
    if (m_eType == MaskAlphaLower)
        return CString(static_cast<TCHAR>(_mbctolower(c)));
    return ch;
}

BEGIN_MESSAGE_MAP(COXMaskedEdit, CEdit)
    ON_WM_CREATE()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_SETFOCUS()
    ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, &COXMaskedEdit::OnKillFocus)
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_CUT, &COXMaskedEdit::OnCut)
    ON_MESSAGE(WM_COPY, &COXMaskedEdit::OnCopy)
    ON_MESSAGE(WM_PASTE, &COXMaskedEdit::OnPaste)
    ON_MESSAGE(WM_CLEAR, &COXMaskedEdit::OnClear)
    ON_MESSAGE(WM_SETTEXT, &COXMaskedEdit::OnSetText)
END_MESSAGE_MAP()

COXMaskedEdit::COXMaskedEdit(LPCTSTR lpszMask) {
    // The separators are read before SetMask because SetMask copies them into the separator
    // entries. Each fallback is the member's own prior value.
    m_chIntlDecimal = LocaleSeparator(LOCALE_SDECIMAL, m_chIntlDecimal);
    m_chIntlThousands = LocaleSeparator(LOCALE_STHOUSAND, m_chIntlThousands);
    m_chIntlTime = LocaleSeparator(LOCALE_STIME, m_chIntlTime);
    m_chIntlDate = LocaleSeparator(LOCALE_SDATE, m_chIntlDate);
    SetMask(lpszMask);
}

COXMaskedEdit::~COXMaskedEdit() {
    while (!m_listData.IsEmpty())
        delete m_listData.RemoveHead();
}

BOOL COXMaskedEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CEdit::Create(dwStyle, rect, pParentWnd, nID);
}

int COXMaskedEdit::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CEdit::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Create and CreateEx both come here, so a mask shows its prompts however the
    // window was made.
    if (GetMaskLength() > 0)
        RefreshText(0);
    return 0;
}

void COXMaskedEdit::PreSubclassWindow() {
    CEdit::PreSubclassWindow();
    // A window the class creates itself is refreshed by its WM_CREATE.
    if (GetMaskLength() > 0 && !AfxGetThreadState()->m_pWndInit)
        RefreshText(0);
}

// Each mask character becomes one entry. For example, "##/##" gives two digit slots, a date
// separator holding the locale character, and two more digit slots. With a prompt of '_' it shows
// as __/__ in the locale's date separator.
void COXMaskedEdit::SetMask(LPCTSTR lpszMask) {
    // With no previous mask, ClearMaskData clears the window text instead.
    ClearMaskData();
    const std::vector<CString> chars = Characters(lpszMask);
    for (size_t i = 0; i < chars.size(); ++i) {
        auto* data = new CMaskData;
        const CString& ch = chars[i];
        // A multibyte mask character maps to 0 and becomes a literal.
        const TCHAR c = ch.GetLength() == 1 ? ch[0] : 0;
        switch (c) {
        case '#': data->m_eType = CMaskData::MaskDigit; break;
        case 'A': data->m_eType = CMaskData::MaskAlphaNumeric; break;
        case '?': data->m_eType = CMaskData::MaskAlphabetic; break;
        case '>': data->m_eType = CMaskData::MaskAlphaUpper; break;
        case '<': data->m_eType = CMaskData::MaskAlphaLower; break;
        case '&': data->m_eType = CMaskData::MaskCharacter; break;
        case '.': data->m_eType = CMaskData::MaskDecimal; data->m_chValue = CString(m_chIntlDecimal); break;
        case ',': data->m_eType = CMaskData::MaskThousands; data->m_chValue = CString(m_chIntlThousands); break;
        case ':': data->m_eType = CMaskData::MaskTimeSeparator; data->m_chValue = CString(m_chIntlTime); break;
        case '/': data->m_eType = CMaskData::MaskDateSeparator; data->m_chValue = CString(m_chIntlDate); break;
        case '\\':
            // A lone backslash at the end of the mask is a literal backslash.
            data->m_eType = CMaskData::MaskEscaped;
            // The escape consumes the next mask character as a literal, so "\#" shows '#' rather
            // than a digit slot. GetMask writes the backslash back.
            data->m_chValue = i + 1 < chars.size() ? chars[++i] : ch;
            break;
        default: data->m_eType = CMaskData::MaskLiteral; data->m_chValue = ch; break;
        }
        if (data->IsInputData())
            data->m_chValue = CString(m_chPromptSymbol);
        m_listData.AddTail(data);
    }
    RefreshText(0);
    // RefreshText marked the text modified; a fresh mask starts unmodified.
    if (::IsWindow(m_hWnd))
        SendMessage(EM_SETMODIFY, FALSE);
}

CString COXMaskedEdit::GetMask() const {
    static const char kInputChars[] = "./:,#A?><&";
    CString mask;
    for (POSITION pos = m_listData.GetHeadPosition(); pos;) {
        const CMaskData* data = m_listData.GetNext(pos);
        switch (data->m_eType) {
        case CMaskData::MaskDecimal: mask += '.'; break;
        case CMaskData::MaskThousands: mask += ','; break;
        case CMaskData::MaskTimeSeparator: mask += ':'; break;
        case CMaskData::MaskDateSeparator: mask += '/'; break;
        case CMaskData::MaskEscaped: mask += '\\'; mask += data->m_chValue; break;
        case CMaskData::MaskLiteral: mask += data->m_chValue; break;
        // The entry type is the index into this table, so the enum's order must match the table's
        // characters.
        default: mask += kInputChars[data->m_eType]; break;
        }
    }
    return mask;
}

void COXMaskedEdit::SetPromptSymbol(TCHAR chNewPrompt) {
    // NUL, CR, LF and DEL are refused as prompts; the text is still refreshed. Only slots still
    // showing a prompt change, so typed characters stay.
    if (chNewPrompt != '\0' && chNewPrompt != '\r' && chNewPrompt != '\n' && chNewPrompt != 127) {
        for (POSITION pos = m_listData.GetHeadPosition(); pos;) {
            CMaskData* data = m_listData.GetNext(pos);
            if (data->IsInputData() && IsPrompt(data->m_chValue))
                data->m_chValue = CString(chNewPrompt);
        }
        m_chPromptSymbol = chNewPrompt;
    }
    // -1 leaves the caret where it is.
    RefreshText(-1);
    if (::IsWindow(m_hWnd))
        SendMessage(EM_SETMODIFY, FALSE);
}

// Prompts are included, so "12/__" yields "12__".
CString COXMaskedEdit::GetInputData() const {
    if (GetMaskLength() == 0)
        return GetText();
    CString data;
    for (POSITION pos = m_listData.GetHeadPosition(); pos;) {
        const CMaskData* entry = m_listData.GetNext(pos);
        if (entry->IsInputData())
            data += entry->m_chValue;
    }
    return data;
}

// The current input up to nBeginPos characters is kept and the new characters are appended;
// prompts are dropped unless bAllowPrompt. Each slot then takes the next character it accepts.
// Rejected characters are skipped and make the result FALSE. Slots left over get the prompt, and
// characters beyond the last slot are ignored. With mask "##", "a1" fills slot 0 with '1', leaves
// slot 1 as a prompt and returns FALSE.
BOOL COXMaskedEdit::SetInputData(LPCTSTR pszInputData, int nBeginPos, BOOL bAllowPrompt) {
    std::vector<CString> chars = Characters(GetInputData());
    if (nBeginPos < 0)
        nBeginPos = 0;
    if (static_cast<size_t>(nBeginPos) < chars.size())
        chars.resize(static_cast<size_t>(nBeginPos));
    for (const CString& ch : Characters(pszInputData))
        if (bAllowPrompt || !IsPrompt(ch))
            chars.push_back(ch);

    BOOL bResult = TRUE;
    size_t next = 0;
    for (POSITION pos = m_listData.GetHeadPosition(); pos;) {
        CMaskData* data = m_listData.GetNext(pos);
        if (!data->IsInputData())
            continue;
        if (next >= chars.size()) {
            data->m_chValue = CString(m_chPromptSymbol);
            continue;
        }
        while (next < chars.size()) {
            const CString& ch = chars[next++];
            if (IsPrompt(ch) || data->IsValidInput(ch)) {
                data->m_chValue = data->PreProcessChar(ch);
                break;
            }
            bResult = FALSE;
        }
    }
    RefreshText(0);
    return bResult;
}

void COXMaskedEdit::EmptyData(BOOL bOnlyInput) {
    if (GetMaskLength() == 0) {
        if (::IsWindow(m_hWnd))
            SetWindowText(_T(""));
        return;
    }
    if (bOnlyInput) {
        for (POSITION pos = m_listData.GetHeadPosition(); pos;) {
            CMaskData* data = m_listData.GetNext(pos);
            if (data->IsInputData())
                data->m_chValue = CString(m_chPromptSymbol);
        }
    } else {
        // Without bOnlyInput the mask itself is removed, not just the typed characters.
        ClearMaskData();
    }
    RefreshText(0);
}

void COXMaskedEdit::ClearMaskData() {
    if (GetMaskLength() == 0) {
        if (::IsWindow(m_hWnd))
            SetWindowText(_T(""));
        return;
    }
    while (!m_listData.IsEmpty())
        delete m_listData.RemoveHead();
}

BOOL COXMaskedEdit::IsInputEmpty() const {
    if (GetMaskLength() == 0)
        return GetText().IsEmpty();
    for (POSITION pos = m_listData.GetHeadPosition(); pos;) {
        const CMaskData* data = m_listData.GetNext(pos);
        if (data->IsInputData() && !IsPrompt(data->m_chValue))
            return FALSE;
    }
    return TRUE;
}

// The result counts input slots before nRawPos, and a literal position gives -1. In "##/##" raw 3
// maps to input 2.
int COXMaskedEdit::RawToInputIndex(int nRawPos) const {
    if (!IsInputPosition(nRawPos))
        return -1;
    int index = 0;
    for (int p = 0; p < nRawPos; ++p)
        if (IsInputPosition(p))
            ++index;
    return index;
}

int COXMaskedEdit::InputToRawIndex(int nInputIndex) const {
    // The bound is the mask length, not the slot count; an index past the last slot runs the loop
    // out and gives -1. In "##/##" input 2 maps to raw 3.
    if (nInputIndex < 0 || nInputIndex >= GetMaskLength())
        return -1;
    for (int p = 0, index = 0; p < GetMaskLength(); ++p)
        if (IsInputPosition(p) && index++ == nInputIndex)
            return p;
    return -1;
}

CString COXMaskedEdit::GetText() const {
    CString text;
    if (::IsWindow(m_hWnd))
        GetWindowText(text);
    return text;
}

void COXMaskedEdit::SetText(LPCTSTR pszText) {
    if (::IsWindow(m_hWnd))
        SetWindowText(pszText);
}

void COXMaskedEdit::OnInvalidInput() { ::MessageBeep(MB_ICONEXCLAMATION); }

BOOL COXMaskedEdit::ValidateInput() { return TRUE; }

CMaskData* COXMaskedEdit::DataAt(int nPos) const {
    if (nPos < 0 || nPos >= GetMaskLength())
        return nullptr;
    // FindIndex walks the list from its head for each lookup.
    return m_listData.GetAt(m_listData.FindIndex(nPos));
}

BOOL COXMaskedEdit::IsInputPosition(int nPos) const {
    const CMaskData* data = DataAt(nPos);
    return data && data->IsInputData();
}

void COXMaskedEdit::RefreshText(int nPos) {
    if (!::IsWindow(m_hWnd))
        return;
    CString text;
    for (POSITION pos = m_listData.GetHeadPosition(); pos;)
        text += m_listData.GetNext(pos)->m_chValue;
    // While the counter is raised, OnSetText passes this text to the edit unparsed instead of
    // feeding it back into the slots.
    ++m_nSetTextSemaphor;
    SetWindowText(text);
    --m_nSetTextSemaphor;
    SendMessage(EM_SETMODIFY, TRUE);
    if (nPos >= 0)
        UpdateInsertionPointForward(nPos);
}

int COXMaskedEdit::GetNextInputPosition(int nPos) const {
    // The result is the first slot at or after nPos, or the mask length when no slot follows,
    // meaning past the end.
    const int start = nPos < 0 ? 0 : nPos;
    if (start >= GetMaskLength())
        return start;
    for (int p = start; p < GetMaskLength(); ++p)
        if (IsInputPosition(p))
            return p;
    return GetMaskLength();
}

// On a slot the position stays. Otherwise the caret goes just after the nearest slot to its left.
// In "##/##" position 2 stays 2, between slot 1 and '/'. With no slot to the left it moves
// forward.
int COXMaskedEdit::GetPreviousInputPosition(int nPos) const {
    const int start = nPos < 0 ? 0 : nPos;
    if (IsInputPosition(start))
        return start;
    for (int q = (start < GetMaskLength() ? start : GetMaskLength()) - 1; q >= 0; --q)
        if (IsInputPosition(q))
            return q + 1;
    return GetNextInputPosition(nPos);
}

int COXMaskedEdit::GetEmptyInputPosition(int nPos) const {
    for (int p = nPos < 0 ? 0 : nPos; p < GetMaskLength(); ++p)
        if (IsInputPosition(p) && IsPrompt(DataAt(p)->m_chValue))
            return p;
    return GetMaskLength();
}

void COXMaskedEdit::UpdateInsertionPointForward(int nPos) {
    const int p = GetNextInputPosition(nPos);
    // Auto-tab moves the focus to the parent's next tab stop once no slot follows. Without such a
    // stop, the caret goes to the end.
    if (m_bAutoTab && p == GetMaskLength()) {
        CWnd* parent = GetParent();
        if (parent) {
            HWND next = ::GetNextDlgTabItem(parent->m_hWnd, m_hWnd, FALSE);
            if (next && next != m_hWnd) {
                ::SetFocus(next);
                return;
            }
        }
    }
    SetMaskSel(p);
}

void COXMaskedEdit::UpdateInsertionPointBackward(int nPos) { SetMaskSel(GetPreviousInputPosition(nPos)); }

// nStart and nEnd are mask positions, and only input slots inside them count. The kept values,
// prompts included, shift left through SetInputData and the tail refills with prompts. "12/34"
// with [1,2) removed keeps "134" and becomes "13/4_". A range holding only literals deletes
// nothing and returns 0.
int COXMaskedEdit::DeleteRange(int nStart, int nEnd) {
    CString kept;
    int deleted = 0;
    int p = 0;
    for (POSITION pos = m_listData.GetHeadPosition(); pos; ++p) {
        const CMaskData* data = m_listData.GetNext(pos);
        if (!data->IsInputData())
            continue;
        if (p >= nStart && p < nEnd)
            ++deleted;
        else
            kept += data->m_chValue;
    }
    if (deleted > 0)
        SetInputData(kept, 0, TRUE);
    return deleted;
}

// ch goes before the first slot at or after nPos, the rest shift right, and the last input falls
// off. "12/3_" with '9' at 0 becomes "91/23". If any character is refused in its new slot, the old
// input is restored and -1 returned. -1 also comes when no slot follows nPos.
int COXMaskedEdit::InsertAt(int nPos, const CString& ch) {
    const CString old = GetInputData();
    CString updated;
    int target = -1;
    int inputs = 0;
    int p = 0;
    for (POSITION pos = m_listData.GetHeadPosition(); pos; ++p) {
        const CMaskData* data = m_listData.GetNext(pos);
        if (!data->IsInputData())
            continue;
        ++inputs;
        if (target < 0 && p >= nPos) {
            target = p;
            updated += ch;
        }
        updated += data->m_chValue;
    }
    if (target < 0)
        return -1;
    // The last input character falls off the end.
    std::vector<CString> chars = Characters(updated);
    chars.resize(static_cast<size_t>(inputs));
    updated.Empty();
    for (const CString& c : chars)
        updated += c;
    if (!SetInputData(updated, 0, TRUE)) {
        SetInputData(old, 0, TRUE);
        return -1;
    }
    return target;
}

int COXMaskedEdit::StoreInputChar(int nPos, const CString& ch) {
    CMaskData* data = DataAt(nPos);
    if (!data || !data->IsInputData())
        return -1;
    // A prompt is always accepted, which blanks the slot.
    if (!IsPrompt(ch) && !data->IsValidInput(ch))
        return -1;
    data->m_chValue = data->PreProcessChar(ch);
    return nPos;
}

// The mask and the text are walked side by side. A run of literals that precedes a slot is removed
// only where the text matches it exactly; removed keeps the two aligned. "12/34" under "##/##"
// gives "1234", and "1234" stays unchanged.
CString COXMaskedEdit::StripLiterals(const CString& sText) const {
    std::vector<CString> text = Characters(sText);
    size_t removed = 0;
    int p = 0;
    while (p < GetMaskLength()) {
        const size_t at = static_cast<size_t>(p) - removed;
        if (at >= text.size())
            break;
        if (IsInputPosition(p)) {
            ++p;
            continue;
        }
        int end = p;
        while (end < GetMaskLength() && !IsInputPosition(end))
            ++end;
        if (end >= GetMaskLength())
            break;  // the literals after the last input position are not examined
        const size_t run = static_cast<size_t>(end - p);
        bool same = at + run <= text.size();
        for (size_t i = 0; same && i < run; ++i)
            same = text[at + i] == DataAt(p + static_cast<int>(i))->m_chValue;
        if (same) {
            text.erase(text.begin() + static_cast<std::ptrdiff_t>(at),
                       text.begin() + static_cast<std::ptrdiff_t>(at + run));
            removed += run;
        }
        p = end;
    }
    CString result;
    for (const CString& ch : text)
        result += ch;
    return result;
}

// The result is the sum of the byte lengths of the entries before nPos. With entries "é" and "1",
// position 1 is byte 2.
int COXMaskedEdit::ByteOffsetOf(int nPos) const {
    int bytes = 0;
    int p = 0;
    for (POSITION pos = m_listData.GetHeadPosition(); pos && p < nPos; ++p)
        bytes += m_listData.GetNext(pos)->m_chValue.GetLength();
    return bytes;
}

// A byte offset inside a multibyte character maps to the next position, and an offset past the end
// maps to the entry count.
int COXMaskedEdit::PositionOfByte(int nByte) const {
    int bytes = 0;
    int p = 0;
    for (POSITION pos = m_listData.GetHeadPosition(); pos; ++p) {
        if (bytes >= nByte)
            return p;
        bytes += m_listData.GetNext(pos)->m_chValue.GetLength();
    }
    return p;
}

void COXMaskedEdit::GetMaskSel(int& nStart, int& nEnd) const {
    GetSel(nStart, nEnd);
    nStart = PositionOfByte(nStart);
    nEnd = PositionOfByte(nEnd);
}

// The selection collapses to a caret at nPos.
void COXMaskedEdit::SetMaskSel(int nPos) {
    const int byte = ByteOffsetOf(nPos);
    SendMessage(EM_SETSEL, static_cast<WPARAM>(byte), byte);
    SendMessage(EM_SCROLLCARET);
}

void COXMaskedEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (!IsMaskActive()) {
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // Shift is read from the keyboard state so that a Shift-extended selection is left where the
    // edit put it.
    const bool shift = (::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    int start = 0, end = 0;
    switch (nChar) {
    case VK_LEFT:
    case VK_UP:
        // The edit moves the caret first, then it is pulled back off literals. End is not listed
        // here and is not snapped.
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        if (!shift) {
            GetMaskSel(start, end);
            UpdateInsertionPointBackward(start);
        }
        break;
    case VK_RIGHT:
    case VK_DOWN:
    case VK_HOME:
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        if (!shift) {
            GetMaskSel(start, end);
            UpdateInsertionPointForward(start);
        }
        break;
    case VK_INSERT:
        m_bInsertMode = !m_bInsertMode;
        break;
    // Delete never reaches the edit. When the range covers only literals, it slides right one
    // position at a time until it removes a slot or reaches the end.
    case VK_DELETE: {
        GetMaskSel(start, end);
        if (start >= GetMaskLength())
            break;
        if (start == end)
            end = start + 1;
        int deleted = DeleteRange(start, end);
        while (deleted == 0 && end < GetMaskLength()) {
            ++start;
            ++end;
            deleted = DeleteRange(start, end);
        }
        if (deleted > 0)
            RefreshText(start);
        break;
    }
    default:
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        break;
    }
}

void COXMaskedEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (!IsMaskActive()) {
        CEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    // A character of several bytes arrives one byte a message: gather it whole.
    const auto byte = static_cast<unsigned char>(nChar);
    CString ch(static_cast<TCHAR>(byte));
    // A lead byte from 0xC0 up starts a pending character. For a lead of 0xE2, three bytes are
    // collected before anything is stored. A continuation byte with nothing pending goes on alone,
    // and any other byte drops the pending part.
    if (nChar < 256 && byte >= 0xC0) {
        m_sPendingChar = ch;
        return;
    }
    if (nChar < 256 && byte >= 0x80 && !m_sPendingChar.IsEmpty()) {
        m_sPendingChar += static_cast<TCHAR>(byte);
        const auto lead = static_cast<unsigned char>(m_sPendingChar[0]);
        const int expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (m_sPendingChar.GetLength() < expected)
            return;
        ch = m_sPendingChar;
    }
    m_sPendingChar.Empty();

    int start = 0, end = 0;
    GetMaskSel(start, end);
    // With a caret, Backspace walks left past literals to the first slot that deletes. In "##/##"
    // a caret at 3 skips '/' and removes slot 1, leaving the caret at 1. A selection that holds no
    // slot slides left instead.
    if (nChar == VK_BACK) {
        int deleted = 0;
        if (start == end) {
            for (int s = start - 1; s >= 0 && deleted == 0; --s) {
                deleted = DeleteRange(s, s + 1);
                start = s;
            }
        } else {
            deleted = DeleteRange(start, end);
            for (int s = start - 1, e = end; s >= 0 && deleted == 0; --s, --e) {
                deleted = DeleteRange(s, e);
                start = s;
            }
        }
        if (deleted > 0)
            RefreshText(start);
        return;
    }
    // Other control characters go to the edit unchanged.
    if (ch.GetLength() == 1 && byte < 32) {
        CEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    int result = -1;
    // Typing with the caret on a literal stores nothing and beeps. Over a selection, its slots are
    // removed first and the character is inserted at its start.
    if (start == end) {
        if (IsInputPosition(start)) {
            if (m_bInsertMode) {
                result = InsertAt(start, ch);
            } else {
                result = StoreInputChar(start, ch);
                if (result >= 0)
                    RefreshText(-1);
            }
        }
    } else if (DeleteRange(start, end) > 0) {
        result = InsertAt(start, ch);
    }
    if (result >= 0) {
        // On success the caret moves to the first slot after the one written.
        UpdateInsertionPointForward(result + 1);
        return;
    }
    OnInvalidInput();
    UpdateInsertionPointForward(start);
}

void COXMaskedEdit::OnSetFocus(CWnd* pOldWnd) {
    CEdit::OnSetFocus(pOldWnd);
    if (GetMaskLength() == 0)
        return;
    int start = 0, end = 0;
    GetSel(start, end);
    // A caret at the start, or the whole-text selection that tabbing in gives, becomes a caret at
    // the first slot; a caret placed elsewhere is kept.
    if (start == 0 && (end == 0 || end == GetWindowTextLength()))
        UpdateInsertionPointForward(0);
}

BOOL COXMaskedEdit::OnKillFocus() {
    if (GetMaskLength() == 0)
        return FALSE;
    // The parent may clear bValid, clear bDefaultValidation to skip ValidateInput, and set nNewPos
    // as the caret position to use on failure.
    MENMHDR record{};
    record.hdr.hwndFrom = m_hWnd;
    record.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    record.hdr.code = MASKEDEDIT_VALIDATE;
    record.bValid = TRUE;
    record.bDefaultValidation = TRUE;
    record.nNewPos = 0;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&record));
    if (record.bValid && (!record.bDefaultValidation || ValidateInput()))
        return FALSE;
    // An invalid entry takes the focus back, beeps and moves the caret to the parent's chosen
    // position.
    SetFocus();
    OnInvalidInput();
    UpdateInsertionPointForward(record.nNewPos);
    return FALSE;
}

void COXMaskedEdit::OnLButtonDown(UINT nFlags, CPoint point) {
    // A click into an empty, unfocused edit puts the caret on the first slot rather than at the
    // click point.
    if (GetMaskLength() > 0 && ::GetFocus() != m_hWnd && IsInputEmpty()) {
        SetFocus();
        UpdateInsertionPointForward(0);
        return;
    }
    CEdit::OnLButtonDown(nFlags, point);
}

LRESULT COXMaskedEdit::OnCut(WPARAM, LPARAM) {
    if (!IsMaskActive())
        return Default();
    int start = 0, end = 0;
    // The selection is read before Default changes the window. The entries still hold the old
    // values, so DeleteRange and RefreshText rebuild the text with the prompts refilled.
    GetMaskSel(start, end);
    Default();
    DeleteRange(start, end);
    RefreshText(start);
    return 0;
}

LRESULT COXMaskedEdit::OnCopy(WPARAM, LPARAM) { return Default(); }

LRESULT COXMaskedEdit::OnPaste(WPARAM, LPARAM) {
    if (!IsMaskActive())
        return Default();
    int start = 0, end = 0;
    GetMaskSel(start, end);
    // After the edit's own paste, the whole text is read back and loaded with prompts dropped;
    // characters a slot refuses, literals included, are skipped. The caret goes to the first empty
    // slot from the old start.
    Default();
    CString text;
    GetWindowText(text);
    SetInputData(text, 0, FALSE);
    RefreshText(-1);
    SetMaskSel(GetEmptyInputPosition(start));
    return 0;
}

// Default forwards the current message, so WM_CLEAR deletes without copying and then shares the
// cut's rebuild.
LRESULT COXMaskedEdit::OnClear(WPARAM wParam, LPARAM lParam) { return OnCut(wParam, lParam); }

LRESULT COXMaskedEdit::OnSetText(WPARAM, LPARAM lParam) {
    if (!IsMaskActive() || m_nSetTextSemaphor > 0)
        return Default();
    // Text set from outside is loaded only when it differs. TRUE is returned without Default,
    // because SetInputData's RefreshText writes the window.
    const CString stripped = StripLiterals(reinterpret_cast<LPCTSTR>(lParam));
    if (stripped != GetInputData())
        SetInputData(stripped, 0, TRUE);
    return TRUE;
}
