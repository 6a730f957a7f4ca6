// One editing window of class "Scintilla": the document, the selection and the target,
// styles, margins and markers, folding, scrolling, and the answers to its messages.
#pragma once

#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/editor/document.h"
#include "platform/editor/scintilla_messages.h"
#include "platform/editor/text_search.h"
#include "platform/user/user_types.h"

namespace corvale::editor {

struct EditorStyle {
    COLORREF fore = RGB(0, 0, 0);
    bool foreSet = false;  // the program chose the colour; else the lexer's own shows
    COLORREF back = RGB(0xFF, 0xFF, 0xFF);
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int size = 10;  // points
    std::string font = "Courier New";
};

struct EditorMargin {
    bool numbers = false;  // line numbers, else marker symbols
    int width = 0;
    DWORD mask = 0;
    bool sensitive = false;
};

struct MarkerDefinition {
    int symbol = SC_MARK_CIRCLE;
    COLORREF fore = RGB(0, 0, 0);
    COLORREF back = RGB(0xFF, 0xFF, 0xFF);
};

class Editor {
public:
    static constexpr int kMarginCount = 5;

    // The colour text of `style` is drawn in: the program's, or for the markup lexers
    // the usual colours of tags, attributes, values and comments.
    COLORREF TextColourOf(int style) const;

    explicit Editor(HWND hwnd);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // Messages of the interface.
    LRESULT HandleSciMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT HandleTextMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT HandleSelectionMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT HandleSearchMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT HandleStyleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT HandleMarginAndFoldMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);

    // Text and selection.
    void SetText(const char* text);
    Sci_Position SelectionStart() const { return std::min(m_anchor, m_caret); }
    Sci_Position SelectionEnd() const { return std::max(m_anchor, m_caret); }
    void SetSelection(Sci_Position anchor, Sci_Position caret, bool scrollToCaret = true);
    void MoveCaret(Sci_Position position, bool extend);
    // Replaces the selection by `text`, as one undo step; false when read-only.
    bool ReplaceSelection(const std::string& text);
    void DeleteSelectionOr(int direction);
    void InsertNewLine();
    void TypeCharacter(const std::string& character);
    Sci_Position ReplaceTarget(const std::string& text);
    int Column(Sci_Position position) const;
    Sci_Position BraceMatch(Sci_Position position);
    void Undo();
    void Redo();
    void ConvertEols(int mode);

    // Caret movement that knows UTF-8 sequences and CR LF pairs.
    Sci_Position NextPosition(Sci_Position position) const;
    Sci_Position PreviousPosition(Sci_Position position) const;
    Sci_Position WordLeft(Sci_Position position) const;
    Sci_Position WordRight(Sci_Position position) const;
    void WordAt(Sci_Position position, Sci_Position* start, Sci_Position* end) const;

    // The clipboard.
    void Copy();
    void Cut();
    void Paste();
    bool CanPaste() const;

    // Styling and folding.
    void EnsureStyled(Sci_Position upTo);
    void Colourise(Sci_Position start, Sci_Position end);
    void InvalidateStyles();
    void ToggleFold(int line);
    int LastChild(int headerLine);
    bool FoldingOn() const;

    // Notifications.
    void OnTextChanged(const TextChange& change);
    void NotifyParent(SCNotification& notification);
    void NotifyMarginClick(int margin, Sci_Position position, int modifiers);

    // Keyboard and mouse.
    bool OnKeyDown(WPARAM key);
    void OnChar(WPARAM byte);
    void OnLeftButtonDown(POINT point, bool shift, bool doubleClick);
    void OnMouseMove(POINT point);
    void OnLeftButtonUp();
    int MarginAt(int x) const;

    // Layout, scrolling and painting.
    void OnPaint();
    void UpdateMetrics();
    int LineHeight();
    int LinesOnScreen();
    int TextLeft() const;
    RECT ClientRect() const;
    void ScrollTo(int firstLine);
    void ScrollLines(int lines);
    void SetXOffset(int x);
    void EnsureCaretVisible();
    int VisibleLineAfter(int line, int count) const;
    int VisibleLineBefore(int line, int count) const;
    Sci_Position PositionFromPoint(POINT point);
    int XFromPosition(Sci_Position position);
    int TextWidth(int style, const std::string& text);
    // Fonts and character widths, measured once per style.
    HFONT StyleFont(int style);
    int CharWidth(int style, const char* character, std::size_t length);
    int TabStopWidth();
    // The x of each position of a line (relative to the line's left end), from `start`
    // until past `limitX` or the line's end; the last entry is the line end's x.
    void MeasureLine(int line, int limitX, std::vector<int>* xs);
    // Where the rows of a wrapped line start (offsets into the line); {0} unwrapped.
    std::vector<std::size_t> RowStarts(const std::vector<int>& xs);
    std::vector<std::size_t> LayoutLine(int line, int limitX, std::vector<int>* xs);
    int RowsOf(int line);
    void PaintLine(HDC hdc, int line, int top, const RECT& client, const std::vector<int>& xs, std::size_t rowFrom,
                   std::size_t rowTo, bool lastRow);
    void PaintMargins(HDC hdc, int line, int top);
    void PaintIndentGuides(HDC hdc, int line, int top, int origin, const std::vector<int>& xs);
    void PaintMarker(HDC hdc, int symbol, const MarkerDefinition& marker, RECT box);
    void Redraw();
    void UpdateScrollBars();
    void OnScroll(bool vertical, WPARAM request);
    int TrackPosition(bool vertical);

    HWND m_hwnd;
    Document m_document;
    Sci_Position m_anchor = 0;
    Sci_Position m_caret = 0;
    Sci_Position m_targetStart = 0;
    Sci_Position m_targetEnd = 0;
    int m_searchFlags = 0;
    std::vector<std::string> m_lastGroups;
    bool m_overtype = false;
    int m_tabWidth = 8;
    int m_indent = 0;
    bool m_indentationGuides = false;
    int m_wrapMode = SC_WRAP_NONE;
    int m_eolMode = SC_EOL_CRLF;
    int m_caretPeriod = 500;
    int m_styleBits = 5;
    int m_foldFlags = 0;
    int m_modEventMask = SC_MODEVENTMASKALL;
    int m_lexer = SCLEX_CONTAINER;
    std::map<std::string, std::string> m_properties;
    std::array<EditorStyle, STYLE_MAX + 1> m_styles;
    std::array<EditorMargin, kMarginCount> m_margins;
    std::array<MarkerDefinition, MARKER_MAX + 1> m_markers;
    Sci_Position m_braceA = INVALID_POSITION;
    Sci_Position m_braceB = INVALID_POSITION;

    int m_firstLine = 0;  // the document line at the top of the window
    int m_xOffset = 0;
    int m_scrollWidth = 2000;  // pixels; grows to the widest line painted
    bool m_linesHidden = false;
    Sci_Position m_wrapLineStart = 0;  // the line RowStarts is laying out  // a fold has been contracted at some time
    int m_lineHeight = 0;  // 0 until measured
    int m_ascent = 0;
    int m_charWidth = 0;
    HDC m_measureDC = nullptr;
    std::map<std::string, HFONT> m_fonts;  // by face, size and attributes
    std::unordered_map<int, std::array<int, 128>> m_asciiWidths;  // by style; -1 until measured
    std::unordered_map<std::string, int> m_otherWidths;  // style number and character

    bool m_selecting = false;
    std::string m_pendingUtf8;  // bytes of a character whose WM_CHAR messages are still coming
    int m_depth = 0;            // nesting of WndProc, so SCN_UPDATEUI goes out once per outer message
    bool m_updateUIPending = false;
};

}  // namespace corvale::editor
