// The text of one editor: bytes in a gap buffer, the index of line starts, one style
// byte per text byte, per-line markers and fold levels, and the undo history.
// Lines end at LF, CR or CR LF.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/editor/gap_buffer.h"
#include "platform/editor/scintilla_messages.h"

namespace corvale::editor {

// One change to the text, as the view and the notifications need it.
struct TextChange {
    bool insertion;
    Sci_Position position;
    Sci_Position length;
    Sci_Position linesAdded;  // negative when lines went away
    int performedBy;          // SC_PERFORMED_USER, _UNDO or _REDO
    const char* text;
};

class Document {
public:
    Document();

    Sci_Position Length() const { return static_cast<Sci_Position>(m_text.Length()); }
    char CharAt(Sci_Position position) const;
    std::string TextRange(Sci_Position start, Sci_Position end) const;
    void CopyRange(Sci_Position start, Sci_Position end, char* out) const;
    // A contiguous view of a range (for searching and lexing).
    const char* RangePointer(Sci_Position start, Sci_Position length);

    int LineCount() const { return static_cast<int>(m_lineStarts.size()); }
    int LineFromPosition(Sci_Position position) const;
    // The start of a line; LineCount() gives the length of the text.
    Sci_Position LineStart(int line) const;
    // The position of the line's end-of-line characters (or of the text's end).
    Sci_Position LineEnd(int line) const;
    // Clamps into [0, Length()] and off the middle of a CR LF pair.
    Sci_Position ClampPosition(Sci_Position position) const;

    // Edits; each is recorded for undo unless recording is off. False when read-only.
    bool InsertText(Sci_Position position, const char* text, Sci_Position length);
    bool DeleteText(Sci_Position position, Sci_Position length);
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Room for a text of `bytes` bytes, taken before a long text is put in by pieces.
    void Allocate(Sci_Position bytes) {
        if (bytes > 0) m_text.Reserve(static_cast<std::size_t>(bytes));
    }
    bool ReadOnly() const { return m_readOnly; }

    // Undo: edits between BeginUndoGroup and EndUndoGroup are one step. A group begun
    // with `mayCoalesce` joins the previous one when that was also coalescing typing
    // that ended where this one starts.
    void BeginUndoGroup(bool mayCoalesce = false);
    void EndUndoGroup();
    // Ends any coalescing, so the next typing starts a step of its own.
    void BreakUndoCoalescing() { m_coalesceOpen = false; }
    bool CanUndo() const { return m_undoCurrent > 0 && !m_readOnly; }
    bool CanRedo() const { return m_undoCurrent < m_undo.size() && !m_readOnly; }
    // Each returns the position where the caret belongs, or -1 when there was nothing.
    Sci_Position Undo();
    Sci_Position Redo();
    void EmptyUndoBuffer();
    // The bytes of text the undo history keeps (for checking its memory).
    std::size_t UndoHistoryBytes() const;
    // The bytes held for the text, its styles and its per-line records, spare capacity
    // included (for checking their memory).
    std::size_t StorageBytes() const;

    // Styles: one byte per position. Text from EndStyled() on has not been styled since
    // it last changed. Style bytes are stored only as far as something has been styled:
    // past that every position has style 0, so a long text that is never shown (or
    // shown only at its start) costs no style bytes for the rest.
    unsigned char StyleAt(Sci_Position position) const;
    void SetStyleRange(Sci_Position start, Sci_Position length, unsigned char style);
    void SetStyles(Sci_Position start, const unsigned char* styles, Sci_Position length);
    // The styles of a range, contiguous and writable, for a lexer to fill in place.
    unsigned char* StylePointer(Sci_Position start, Sci_Position length) {
        StoreStylesTo(start + length);
        return reinterpret_cast<unsigned char*>(
            m_styles.WritableRangePointer(static_cast<std::size_t>(start), static_cast<std::size_t>(length)));
    }
    void SetStyleAt(Sci_Position position, unsigned char style) {
        StoreStylesTo(position + 1);
        m_styles.SetAt(static_cast<std::size_t>(position), static_cast<char>(style));
    }
    Sci_Position EndStyled() const { return m_endStyled; }
    void SetEndStyled(Sci_Position position) { m_endStyled = position; }
    void ClearStyles();

    // Per-line data that moves with the lines.
    std::uint32_t Markers(int line) const;
    void SetMarkers(int line, std::uint32_t markers);
    int FoldLevel(int line) const;
    void SetFoldLevel(int line, int level);
    bool FoldExpanded(int line) const;
    void SetFoldExpanded(int line, bool expanded);
    // What a lexer needs to carry on at the next line's start.
    int LineState(int line) const;
    void SetLineState(int line, int state);
    // Makes room for the per-line records of lines [0, count) at once, for a lexer about
    // to set a state on each of them.
    void ReserveLineRecords(int count);
    bool LineVisible(int line) const;
    void SetLineVisible(int line, bool visible);

    // Called after every change of the text.
    std::function<void(const TextChange&)> onChange;

private:
    struct LineData {
        std::uint32_t markers = 0;
        int foldLevel = SC_FOLDLEVELBASE;
        bool expanded = true;
        bool visible = true;
        int lexState = 0;
    };
    // An action keeps its text only while that text is out of the document: a deletion
    // that is done, an insertion that is undone. Otherwise the text stands in the
    // document at [position, position + length), and is taken from there when the
    // action is undone or redone, so that replacing a large text does not keep it twice.
    struct UndoAction {
        bool insertion;
        Sci_Position position;
        Sci_Position length;
        std::string text;
        bool groupStart;
    };

    bool IsLineStart(Sci_Position position) const;
    // Extends the stored styles with style 0 so that they cover [0, end).
    void StoreStylesTo(Sci_Position end);
    // Per-line records are stored only up to the last line holding anything but the
    // defaults; the lines after it read as defaults.
    const LineData& ReadLine(int line) const;
    LineData& WritableLine(int line);
    // Stores `value` into `field` of a line unless that would only extend the records
    // with a default.
    template <typename T>
    void WriteLine(int line, T LineData::*field, T value);
    void UpdateLines(Sci_Position changeStart, Sci_Position oldEnd, Sci_Position newEnd);
    void Record(bool insertion, Sci_Position position, Sci_Position length, std::string text);
    // Plays an action forwards (redo) or backwards (undo), moving its text between the
    // record and the document.
    void Play(UndoAction& action, bool forwards);
    void Apply(bool insertion, Sci_Position position, const char* text, Sci_Position length, int performedBy);

    GapBuffer m_text;
    GapBuffer m_styles;
    std::vector<Sci_Position> m_lineStarts{0};
    std::vector<LineData> m_lines;
    Sci_Position m_endStyled = 0;
    bool m_readOnly = false;

    std::vector<UndoAction> m_undo;
    std::size_t m_undoCurrent = 0;
    int m_groupDepth = 0;
    bool m_groupStartPending = false;
    bool m_groupMayCoalesce = false;
    bool m_coalesceOpen = false;
    bool m_recording = true;
};

}  // namespace corvale::editor
