/*
 * Wraps a Scintilla editing window: nearly every method is a message sent through Send to m_hWnd,
 * so LoadScintillaDll and Create must succeed before the rest are used. Init sets the styles, tab
 * width, fold markers and margins once. SetLexerFromFileName picks a lexer by file extension from
 * the table below. Public line numbers count from 1 while the component counts from 0, so methods
 * add or subtract one at that border. Searching and replacing share m_dwSearchFlags, which also
 * decides whether replacement text is read as a regular-expression template.
 */
#include "controls/scintilla_wnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/tokenizer.h"

namespace {

// Extensions and their lexers: row n holds lexer n + 2, and the first row that
// names an extension wins ("mak" is 3, not 11).
const char* const kLexerExtensions[] = {
    "py",
    "c|cc|cpp|cxx|cs|h|hh|hpp|hxx|sma|dlg|rc|rc2|idl|odl|mak|js|java",
    "htm|html|shtml|htt|cfm|tpl|hta",
    "xml|gcl|xsl|svg|xul|xsd|dtd|xslt|axl",
    "pl|pm|cgi|pod",
    "sql|spec|body|sps|spb|sf|sp",
    "vb|bas|frm|cls|ctl|pag|dsr|dob",
    "properties",
    "err",
    "iface|mak",
    "bat|cmd|nt",
    "xcode",
    "tex|sty",
    "lua",
    "diff",
    "conf",
    "pas|inc|pp",
    "ave",
    "ada|ads|adb",
    "lsp|lisp|scm|smd|ss",
    "rb",
    "e",
    "e",
    "tcl",
    "tab|spf",
    "ant",
    "vbs|dsm",
    "asp|aspx",
    "php|php3|php4",
    "bc|cln",
    "m",
    "sol",
    "asm",
    "cpp",
    "f|for|f90|f95",
    "f77",
    "css",
    "pov",
    "lt|lot",
    "src|em",
};
// Lexer number of the table's first row; each later row is one higher.
constexpr int kFirstTableLexer = 2;
// Returned by GetLexerByExtension when no row names the extension.
constexpr int kNullLexer = 1;

// The fold markers: minus, plus and empty boxes.
constexpr int kMarkerMinus = 7;
constexpr int kMarkerPlus = 8;
constexpr int kMarkerEmpty = 5;
// The symbol Init gives the bookmark marker.
constexpr int kMarkerCircle = 0;
// Bits 25 to 31, the seven marker numbers Init defines for folding, so only folding markers show
// in the fold margin.
constexpr LPARAM kFolderMarkerMask = static_cast<LPARAM>(0xFE000000u);
// Style of a matched brace pair; Init gives it a green background.
constexpr int kBraceMatchStyle = 34;
// Line-end mode used by Init both to convert existing line ends and for new ones.
constexpr int kEolLf = 2;

// Component properties that Init sets, each to the text "1".
const char* const kFoldProperties[] = {
    "fold",        "fold.html",   "fold.html.preprocessor",      "fold.comment",         "fold.at.else",
    "fold.flags",  "fold.preprocessor", "styling.within.preprocessor", "asp.default.language",
};

}  // namespace

CScintillaWnd::CScintillaWnd() = default;
CScintillaWnd::~CScintillaWnd() = default;

// With a null path the library is found by bare name through the system search order; returns NULL
// when it cannot be loaded. The "Scintilla" class that Create names comes from this library.
HMODULE CScintillaWnd::LoadScintillaDll(LPCTSTR path) {
    return LoadLibrary(path ? path : "scilexer.dll");
}

// Sends straight to m_hWnd, so every wrapper below needs the window created first.
LRESULT CScintillaWnd::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CScintillaWnd::SendText(UINT message, WPARAM wParam, LPCTSTR text) {
    return Send(message, wParam, reinterpret_cast<LPARAM>(text));
}

void CScintillaWnd::SetSearchFlags(DWORD flags) { m_dwSearchFlags = flags; }

BOOL CScintillaWnd::Create(LPCTSTR windowText, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(WS_EX_CLIENTEDGE, "Scintilla", windowText, style, rect, parent, id);
}

// A null text keeps the content but still moves the caret to the start and takes focus.
void CScintillaWnd::SetText(LPCTSTR text) {
    if (text)
        SendText(SCI_SETTEXT, 0, text);
    GotoPosition(0);
    SetFocus();
}

// Returns a malloc'd, NUL-terminated copy of the whole text that the caller frees with std::free,
// or null. SCI_GETLENGTH excludes the terminator, hence the +1: 10 characters give an 11-byte
// buffer.
char* CScintillaWnd::GetTextBuffer() {
    LRESULT length = Send(SCI_GETLENGTH) + 1;
    if (length < 1)
        return nullptr;
    char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(length)));
    if (!buffer)
        return nullptr;
    buffer[0] = '\0';
    Send(SCI_GETTEXT, static_cast<WPARAM>(length), reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

// On a null buffer the caller's string is left as it was.
void CScintillaWnd::GetText(CString& text) {
    if (char* buffer = GetTextBuffer()) {
        text = buffer;
        std::free(buffer);
    }
}

// The part after the last dot is the extension; a name without a dot is looked up whole, so
// "makefile" matches no row and gets the null lexer. Always returns TRUE.
BOOL CScintillaWnd::SetLexerFromFileName(LPCTSTR fileName) {
    if (!fileName || !*fileName)
        return TRUE;
    const char* dot = std::strrchr(fileName, '.');
    SetLexer(GetLexerByExtension(dot ? dot + 1 : fileName));
    return TRUE;
}

// modeCreate truncates an existing file, and text mode writes each line feed as a carriage return
// plus line feed. Returns FALSE only when the file cannot be opened.
BOOL CScintillaWnd::SaveFile(LPCTSTR fileName) {
    CStdioFile file;
    if (!file.Open(fileName, CFile::modeCreate | CFile::modeWrite | CFile::typeText | CFile::shareDenyNone))
        return FALSE;
    // The text only: no terminating NUL goes into the file.
    if (char* buffer = GetTextBuffer()) {
        file.WriteString(buffer);
        std::free(buffer);
    }
    file.Close();
    return TRUE;
}

// Compares each "|"-separated token without regard to case and counts rows from kFirstTableLexer,
// so "HTM" matches row 2 and gives lexer 4.
int CScintillaWnd::GetLexerByExtension(LPCTSTR extension) {
    CString wanted = extension ? extension : "";
    int lexer = kFirstTableLexer;
    for (const char* row : kLexerExtensions) {
        CTokenizer tokenizer(row, "|");
        while (tokenizer.HasMoreTokens())
            if (tokenizer.NextToken().CompareNoCase(wanted) == 0)
                return lexer;
        ++lexer;
    }
    return kNullLexer;
}

// Decimal digits of the line count plus one: 1 to 9 lines give 2, 1234 lines give 5; a count below
// 1 gives 1.
int CScintillaWnd::GetLineNumberChars() {
    LRESULT lines = Send(SCI_GETLINECOUNT);
    if (lines < 1)
        return 1;
    int digits = 0;
    for (LRESULT n = lines; n > 0; n /= 10)
        ++digits;
    return digits + 1;
}

// Width of "9" in the line-number style times one more than GetLineNumberChars: with 1234 lines
// and an 8-pixel nine, 8 * 6 = 48.
int CScintillaWnd::GetLineNumberWidth() {
    int nine = static_cast<int>(SendText(SCI_TEXTWIDTH, STYLE_LINENUMBER, "9"));
    return nine * (GetLineNumberChars() + 1);
}

// The width is set only when the state changes, from the line count at that moment, plus 4 pixels
// of padding.
void CScintillaWnd::SetDisplayLineNumbers(BOOL on) {
    if (on == m_bLineNumbers)
        return;
    Send(SCI_SETMARGINWIDTHN, kLineNumberMargin, on ? GetLineNumberWidth() + 4 : 0);
    m_bLineNumbers = on;
}

void CScintillaWnd::SetDisplaySelection(BOOL on) {
    m_bSelection = on;
    Send(SCI_SETMARGINWIDTHN, kSelectionMargin, on ? kSymbolMarginWidth : 0);
}

// Unlike line numbers, the fold and selection margins are resent even when the state does not
// change.
void CScintillaWnd::SetDisplayFolding(BOOL on) {
    m_bFolding = on;
    Send(SCI_SETMARGINWIDTHN, kFoldMargin, on ? kSymbolMarginWidth : 0);
}

void CScintillaWnd::Cut() { Send(SCI_CUT); }
void CScintillaWnd::Copy() { Send(SCI_COPY); }
void CScintillaWnd::Paste() { Send(SCI_PASTE); }
void CScintillaWnd::Clear() { Send(SCI_CLEAR); }
void CScintillaWnd::Undo() { Send(SCI_UNDO); }
void CScintillaWnd::Redo() { Send(SCI_REDO); }
BOOL CScintillaWnd::CanUndo() { return Send(SCI_CANUNDO) != 0; }
BOOL CScintillaWnd::CanRedo() { return Send(SCI_CANREDO) != 0; }
BOOL CScintillaWnd::CanPaste() { return Send(SCI_CANPASTE) != 0; }
void CScintillaWnd::SelectAll() { Send(SCI_SELECTALL); }
void CScintillaWnd::SetSelection(LONG start, LONG end) { Send(SCI_SETSEL, static_cast<WPARAM>(start), end); }
void CScintillaWnd::SetWrapMode(int mode) { Send(SCI_SETWRAPMODE, static_cast<WPARAM>(mode)); }

// Converts the component's 0-based line to a 1-based one.
LONG CScintillaWnd::GetCurrentLine() {
    LRESULT position = Send(SCI_GETCURRENTPOS);
    return static_cast<LONG>(Send(SCI_LINEFROMPOSITION, static_cast<WPARAM>(position))) + 1;
}

LONG CScintillaWnd::GetCurrentColumn() {
    LRESULT position = Send(SCI_GETCURRENTPOS);
    return static_cast<LONG>(Send(SCI_GETCOLUMN, static_cast<WPARAM>(position))) + 1;
}

LONG CScintillaWnd::GetCurrentPosition() { return static_cast<LONG>(Send(SCI_GETCURRENTPOS)); }

int CScintillaWnd::GetCurrentStyle() {
    return static_cast<int>(Send(SCI_GETSTYLEAT, static_cast<WPARAM>(GetCurrentPosition())));
}

int CScintillaWnd::GetCurrentFoldLevel() {
    // The fold level of the caret's own line (lines count from 0 in the component).
    LRESULT level = Send(SCI_GETFOLDLEVEL, static_cast<WPARAM>(GetCurrentLine() - 1));
    // The low 12 bits hold the level, based at 1024, and flag bits above are dropped: a raw 0x2401
    // gives 0x401 = 1025, so 1.
    return static_cast<int>(level & 0xFFF) - 1024;
}

void CScintillaWnd::SetFontName(int style, LPCTSTR face) { SendText(SCI_STYLESETFONT, static_cast<WPARAM>(style), face); }
void CScintillaWnd::SetFontHeight(int style, int points) { Send(SCI_STYLESETSIZE, static_cast<WPARAM>(style), points); }
void CScintillaWnd::SetForeground(int style, COLORREF colour) { Send(SCI_STYLESETFORE, static_cast<WPARAM>(style), colour); }
void CScintillaWnd::SetBackground(int style, COLORREF colour) { Send(SCI_STYLESETBACK, static_cast<WPARAM>(style), colour); }
void CScintillaWnd::SetBold(int style, BOOL on) { Send(SCI_STYLESETBOLD, static_cast<WPARAM>(style), on); }
void CScintillaWnd::SetItalic(int style, BOOL on) { Send(SCI_STYLESETITALIC, static_cast<WPARAM>(style), on); }
void CScintillaWnd::SetUnderline(int style, BOOL on) { Send(SCI_STYLESETUNDERLINE, static_cast<WPARAM>(style), on); }
BOOL CScintillaWnd::GetOverstrike() { return static_cast<BOOL>(Send(SCI_GETOVERTYPE)); }
void CScintillaWnd::SetOverstrike(BOOL on) { Send(SCI_SETOVERTYPE, static_cast<WPARAM>(on)); }

// Must run after Create; converting line ends here affects only the text present at this moment.
void CScintillaWnd::Init() {
    Send(SCI_CLEARDOCUMENTSTYLE);
    Send(SCI_SETSTYLEBITS, 7);
    Send(SCI_SETINDENTATIONGUIDES, TRUE);
    Send(SCI_SETTABWIDTH, 3);
    Send(SCI_SETINDENT, 3);
    Send(SCI_SETCARETPERIOD, 400);
    // Every listed property, including asp.default.language, is set to "1".
    for (const char* property : kFoldProperties)
        Send(SCI_SETPROPERTY, reinterpret_cast<WPARAM>(property), reinterpret_cast<LPARAM>("1"));
    Send(SCI_SETFOLDFLAGS, 16);
    Send(SCI_SETMARGINMASKN, kFoldMargin, kFolderMarkerMask);
    // Change notifications are limited to inserted and deleted text.
    Send(SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT);
    // Clicks in the fold margin are reported, which is the input OnMarginClick handles.
    Send(SCI_SETMARGINSENSITIVEN, kFoldMargin, TRUE);
    // 31 and 30 are the open and closed folder marker slots; 25 to 29, the remaining folding
    // slots, get the empty symbol.
    Send(SCI_MARKERDEFINE, 31, kMarkerMinus);
    Send(SCI_MARKERDEFINE, 30, kMarkerPlus);
    for (int marker : {29, 28, 25, 26, 27})
        Send(SCI_MARKERDEFINE, static_cast<WPARAM>(marker), kMarkerEmpty);
    // COLORREF values are 0x00BBGGRR, so 0xFF0000 is blue and 0x0014C8 mostly red.
    static const struct {
        int style;
        COLORREF colour;
    } kForegrounds[] = {{0, 0x000000}, {2, 0x004000}, {5, 0xFF0000}, {6, 0x0014C8},
                        {9, 0xFF0000}, {10, 0x4000FF}, {11, 0x000000}};
    for (const auto& entry : kForegrounds)
        SetForeground(entry.style, entry.colour);
    SetBackground(kBraceMatchStyle, 0x00FF00);
    Send(SCI_CONVERTEOLS, kEolLf);
    Send(SCI_SETEOLMODE, kEolLf);
    Send(SCI_SETSELECTIONSTART, static_cast<WPARAM>(-1));
    Send(SCI_SETSELECTIONEND, static_cast<WPARAM>(-1));
    Send(SCI_MARKERDEFINE, kBookmarkMarker, kMarkerCircle);
    SetDisplayLineNumbers(FALSE);
    SetDisplayFolding(TRUE);
    SetDisplaySelection(TRUE);
}

// Looks at the character before the caret: with the caret at 5 it tests 4. A negative answer (no
// brace, or no partner) clears any highlight.
void CScintillaWnd::UpdateBraceHighlight() {
    LRESULT position = Send(SCI_GETCURRENTPOS) - 1;
    LRESULT match = Send(SCI_BRACEMATCH, static_cast<WPARAM>(position));
    if (match < 0)
        Send(SCI_BRACEHIGHLIGHT, static_cast<WPARAM>(-1), -1);
    else
        Send(SCI_BRACEHIGHLIGHT, static_cast<WPARAM>(position), match);
}

// Other margins are ignored; the fold toggles on the line that holds the clicked position.
void CScintillaWnd::OnMarginClick(int margin, LONG position) {
    if (margin != kFoldMargin)
        return;
    LRESULT line = Send(SCI_LINEFROMPOSITION, static_cast<WPARAM>(position));
    Send(SCI_TOGGLEFOLD, static_cast<WPARAM>(line));
}

// An end of -1 restyles up to the end of the document.
void CScintillaWnd::Refresh() { Send(SCI_COLOURISE, 0, -1); }

// Takes a 1-based line, like HasBookmark and DeleteBookmark.
void CScintillaWnd::AddBookmark(LONG line) { Send(SCI_MARKERADD, static_cast<WPARAM>(line - 1), kBookmarkMarker); }

void CScintillaWnd::DeleteBookmark(LONG line) {
    if (HasBookmark(line))
        Send(SCI_MARKERDELETE, static_cast<WPARAM>(line - 1), kBookmarkMarker);
}

BOOL CScintillaWnd::HasBookmark(LONG line) {
    return (Send(SCI_MARKERGET, static_cast<WPARAM>(line - 1)) & (1 << kBookmarkMarker)) != 0;
}

void CScintillaWnd::FindNextBookmark() {
    LRESULT line = Send(SCI_MARKERNEXT, static_cast<WPARAM>(GetCurrentLine()), 1 << kBookmarkMarker);
    if (line >= 0)
        Send(SCI_GOTOLINE, static_cast<WPARAM>(line));
}

void CScintillaWnd::FindPreviousBookmark() {
    LRESULT line = Send(SCI_MARKERPREVIOUS, static_cast<WPARAM>(GetCurrentLine() - 2), 1 << kBookmarkMarker);
    if (line >= 0)
        Send(SCI_GOTOLINE, static_cast<WPARAM>(line));
}

void CScintillaWnd::GotoLine(LONG line) { Send(SCI_GOTOLINE, static_cast<WPARAM>(line - 1)); }
void CScintillaWnd::LineScroll(int columns, int lines) { Send(SCI_LINESCROLL, static_cast<WPARAM>(columns), lines); }
LONG CScintillaWnd::GetLineCount() { return static_cast<LONG>(Send(SCI_GETLINECOUNT)); }
void CScintillaWnd::SetXOffset(int pixels) { Send(SCI_SETXOFFSET, static_cast<WPARAM>(pixels)); }
int CScintillaWnd::GetXOffset() { return static_cast<int>(Send(SCI_GETXOFFSET)); }
void CScintillaWnd::SetReadOnly(BOOL on) { Send(SCI_SETREADONLY, static_cast<WPARAM>(on)); }
void CScintillaWnd::GotoPosition(LONG position) { Send(SCI_GOTOPOS, static_cast<WPARAM>(position)); }

// A from greater than to searches backwards. On a hit the match is selected and the caret is
// placed at its start.
BOOL CScintillaWnd::Search(LPCTSTR text, LONG from, LONG to) {
    Sci_TextToFind find = {};
    find.chrg.cpMin = from;
    find.chrg.cpMax = to;
    find.lpstrText = text;
    if (Send(SCI_FINDTEXT, m_dwSearchFlags, reinterpret_cast<LPARAM>(&find)) < 0)
        return FALSE;
    SetFocus();
    GotoPosition(find.chrgText.cpMin);
    SetSelection(find.chrgText.cpMin, find.chrgText.cpMax);
    return TRUE;
}

// Starts one past the caret, so a match beginning at the caret is skipped.
BOOL CScintillaWnd::SearchForward(LPCTSTR text) {
    if (!text)
        return FALSE;
    return Search(text, GetCurrentPosition() + 1, static_cast<LONG>(Send(SCI_GETLENGTH)));
}

// Starts one before the selection start, or before the caret when the start is negative, and
// searches back to 0.
BOOL CScintillaWnd::SearchBackward(LPCTSTR text) {
    if (!text)
        return FALSE;
    LONG start = GetSelectionStart();
    LONG from = (start < 0 ? GetCurrentPosition() : start) - 1;
    return Search(text, from, 0);
}

// With regular-expression searching the replacement can refer to the groups the last search
// captured.
UINT CScintillaWnd::ReplaceTargetMessage() const {
    return (m_dwSearchFlags & SCFIND_REGEXP) ? SCI_REPLACETARGETRE : SCI_REPLACETARGET;
}

// Replaces the current selection, such as the match a Search just selected; the length is passed
// so the text need not be NUL-terminated by the component.
void CScintillaWnd::ReplaceSearchedText(LPCTSTR text) {
    if (!text)
        return;
    Send(SCI_TARGETFROMSELECTION);
    SendText(ReplaceTargetMessage(), std::strlen(text), text);
}

void CScintillaWnd::SetLexer(int lexer) { Send(SCI_SETLEXER, static_cast<WPARAM>(lexer)); }
LONG CScintillaWnd::GetSelectionStart() { return static_cast<LONG>(Send(SCI_GETSELECTIONSTART)); }
LONG CScintillaWnd::GetSelectionEnd() { return static_cast<LONG>(Send(SCI_GETSELECTIONEND)); }

CString CScintillaWnd::GetSelectedText() {
    // The +1 leaves room for the terminator; an empty selection gives 1 and an empty result.
    LONG length = GetSelectionEnd() - GetSelectionStart() + 1;
    if (length <= 0)
        return CString();
    CString text;
    char* buffer = text.GetBuffer(length + 1);
    buffer[0] = '\0';
    Send(SCI_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer));
    // ReleaseBuffer takes the length from the NUL the component wrote.
    text.ReleaseBuffer();
    return text;
}

int CScintillaWnd::ReplaceAll(LPCTSTR find, LPCTSTR replace, BOOL selectionOnly) {
    // An empty search text matches everywhere without moving on: nothing to replace.
    if (!find || !*find || !replace)
        return 0;
    const WPARAM findLength = std::strlen(find);
    const WPARAM replaceLength = std::strlen(replace);
    LONG start = selectionOnly ? GetSelectionStart() : 0;
    LONG end = selectionOnly ? GetSelectionEnd() : static_cast<LONG>(Send(SCI_GETTEXTLENGTH));
    Send(SCI_SETTARGETSTART, static_cast<WPARAM>(start));
    Send(SCI_SETTARGETEND, static_cast<WPARAM>(end));
    // The match position, or -1 when the target holds no match.
    LONG hit = static_cast<LONG>(SendText(SCI_SEARCHINTARGET, findLength, find));
    int count = 0;
    while (hit >= 0 && hit < end) {
        // A match whose end equals its start matched no characters.
        const bool emptyMatch = Send(SCI_GETTARGETEND) == static_cast<LRESULT>(hit);
        // Returns the length of the text put in, which can differ from replaceLength for a
        // regular-expression template.
        LONG inserted = static_cast<LONG>(SendText(ReplaceTargetMessage(), replaceLength, replace));
        ++count;
        // The end is read again because each replacement changes the text's length.
        end = selectionOnly ? GetSelectionEnd() : static_cast<LONG>(Send(SCI_GETTEXTLENGTH));
        // Searching resumes after the inserted text, so a replacement is never searched again: a
        // hit at 10 with 2 characters inserted resumes at 12.
        LONG next = hit + inserted;
        // An expression that matches nothing (such as "x*") would match at the same place
        // for ever: step over one whole character before searching again.
        if (emptyMatch) {
            if (next >= end)
                break;
            ++next;
            // UTF-8 continuation bytes have the form 10xxxxxx, so skipping them lands the next
            // search on the start of a character.
            while (next < end && (static_cast<unsigned char>(Send(SCI_GETCHARAT, static_cast<WPARAM>(next))) & 0xC0) == 0x80)
                ++next;
        }
        Send(SCI_SETTARGETSTART, static_cast<WPARAM>(next));
        Send(SCI_SETTARGETEND, static_cast<WPARAM>(end));
        hit = static_cast<LONG>(SendText(SCI_SEARCHINTARGET, findLength, find));
    }
    // The number of replacements made.
    return count;
}

void CScintillaWnd::ReplaceSelection(LPCTSTR text) { SendText(SCI_REPLACESEL, 0, text); }
