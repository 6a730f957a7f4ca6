/*
 * Keeps an editor's text together with a parallel buffer of style bytes, a sorted list of line
 * start positions, per-line records and an undo history. InsertText and DeleteText first record a
 * change and then call Apply. Apply edits the text, adjusts the styled prefix and has UpdateLines
 * patch the line starts and records in place. It then pulls back the styled end and reports a
 * TextChange to onChange. Style bytes and line records are stored only as far as they have been
 * written; anything past that reads as style 0 or as default LineData. Undo and Redo replay
 * records, with recording off, in steps bounded by groupStart flags that BeginUndoGroup and
 * EndUndoGroup decide.
 */
#include "platform/editor/document.h"

#include <algorithm>
#include <cstring>

namespace corvale::editor {

Document::Document() = default;

char Document::CharAt(Sci_Position position) const {
    // Positions outside the text read as 0.
    if (position < 0 || position >= Length()) return 0;
    return m_text.At(static_cast<std::size_t>(position));
}

std::string Document::TextRange(Sci_Position start, Sci_Position end) const {
    // Both ends are clamped and end is never less than start; with 10 bytes, (-5, 3) gives [0, 3),
    // and (7, 2) gives an empty string.
    start = std::clamp<Sci_Position>(start, 0, Length());
    end = std::clamp<Sci_Position>(end, start, Length());
    std::string out(static_cast<std::size_t>(end - start), '\0');
    m_text.CopyOut(static_cast<std::size_t>(start), out.size(), out.data());
    return out;
}

void Document::CopyRange(Sci_Position start, Sci_Position end, char* out) const {
    // Not clamped: the caller must pass a range within the text and a buffer of end - start bytes.
    m_text.CopyOut(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), out);
}

const char* Document::RangePointer(Sci_Position start, Sci_Position length) {
    return m_text.RangePointer(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

int Document::LineFromPosition(Sci_Position position) const {
    if (position <= 0) return 0;
    auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position);
    return static_cast<int>(after - m_lineStarts.begin()) - 1;
}

Sci_Position Document::LineStart(int line) const {
    // Lines below 0 start at 0, and lines past the last start at Length.
    if (line <= 0) return 0;
    if (line >= LineCount()) return Length();
    return m_lineStarts[static_cast<std::size_t>(line)];
}

Sci_Position Document::LineEnd(int line) const {
    if (line >= LineCount() - 1) return Length();
    Sci_Position end = LineStart(line + 1);
    if (end > 0 && CharAt(end - 1) == '\n') --end;
    if (end > 0 && CharAt(end - 1) == '\r') --end;
    return std::max(end, LineStart(line));
}

Sci_Position Document::ClampPosition(Sci_Position position) const {
    position = std::clamp<Sci_Position>(position, 0, Length());
    // A position between '\r' and '\n' moves back before the '\r': in "a\r\nb", 2 becomes 1.
    if (position > 0 && position < Length() && CharAt(position - 1) == '\r' && CharAt(position) == '\n') --position;
    return position;
}

bool Document::IsLineStart(Sci_Position position) const {
    // A line starts after '\n', or after a '\r' that is not followed by '\n' (including one at the
    // end of the text); position 0 is answered false.
    if (position <= 0 || position > Length()) return false;
    char before = CharAt(position - 1);
    if (before == '\n') return true;
    return before == '\r' && (position == Length() || CharAt(position) != '\n');
}

// Line starts inside [changeStart, oldEnd] may have gone; starts in [changeStart,
// newEnd] are found again from the new text. Whether a position starts a line depends
// only on the byte before it and the byte at it, so nothing further is touched.
void Document::UpdateLines(Sci_Position changeStart, Sci_Position oldEnd, Sci_Position newEnd) {
    // Runs after m_text has changed. oldEnd is in the old positions, and newEnd and every read of
    // the text are in the new ones; delta shifts the starts after the change.
    const Sci_Position delta = newEnd - oldEnd;
    // A line that started at the change and still does keeps its place and its data;
    // lines whose starts went away hand their markers to the line before them.
    Sci_Position removeFrom = changeStart;
    // A start at changeStart that was there before and still starts a line is kept, along with its
    // record; only starts after it are candidates for removal.
    if (changeStart > 0 && std::binary_search(m_lineStarts.begin(), m_lineStarts.end(), changeStart) &&
        IsLineStart(changeStart))
        removeFrom = changeStart + 1;
    auto lo = std::lower_bound(m_lineStarts.begin() + 1, m_lineStarts.end(), removeFrom);
    auto hi = std::upper_bound(lo, m_lineStarts.end(), oldEnd);
    const std::size_t loIndex = static_cast<std::size_t>(lo - m_lineStarts.begin());
    const std::size_t removed = static_cast<std::size_t>(hi - lo);

    std::vector<Sci_Position> found;
    const Sci_Position length = Length();
    // Scanning begins no lower than 1, because position 0 is never found and the data read begins
    // one byte before from.
    const Sci_Position from = std::max<Sci_Position>(removeFrom, 1);
    if (from <= newEnd) {
        // The range extends one byte past newEnd, within the text, so a '\r' at newEnd - 1 can be
        // checked against the byte after it.
        const Sci_Position scanEnd = std::min(newEnd + 1, length);
        const char* data = m_text.RangePointer(static_cast<std::size_t>(from - 1),
                                               static_cast<std::size_t>(scanEnd - (from - 1)));
        // data begins at from - 1, so data[q - from] is the byte before q; span counts the
        // candidate positions from..newEnd.
        const std::size_t span = static_cast<std::size_t>(newEnd + 1 - from);
        if (!std::memchr(data, '\r', span)) {
            // Text with line feeds only, the common case, goes at memchr's pace.
            const char* at = data;
            const char* end = data + span;
            while ((at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr) {
                // A '\n' at offset k of data is the byte at from - 1 + k, so the line after it
                // starts at from + k.
                found.push_back(from + static_cast<Sci_Position>(at - data));
                ++at;
            }
        } else {
            for (Sci_Position q = from; q <= newEnd; ++q) {
                const unsigned char before = static_cast<unsigned char>(data[q - from]);
                // Only '\n' (10) and '\r' (13) can end a line, so every byte above '\r' is passed
                // over at once.
                if (before > '\r') continue;
                if (before == '\n' || (before == '\r' && (q == length || data[q - from + 1] != '\n'))) found.push_back(q);
            }
        }
    }

    const std::size_t stored = m_lines.size();
    std::uint32_t mergedMarkers = 0;
    // Markers of the stored records of removed lines are ORed onto line loIndex - 1, which exists
    // since loIndex is at least 1.
    for (std::size_t i = loIndex; i < std::min(loIndex + removed, stored); ++i) mergedMarkers |= m_lines[i].markers;
    if (mergedMarkers != 0) WritableLine(static_cast<int>(loIndex - 1)).markers |= mergedMarkers;

    m_lineStarts.erase(lo, hi);
    m_lineStarts.insert(m_lineStarts.begin() + static_cast<std::ptrdiff_t>(loIndex), found.begin(), found.end());
    // Starts after the new ones move by delta; deleting 3 bytes moves them back by 3.
    for (std::size_t i = loIndex + found.size(); i < m_lineStarts.size(); ++i) m_lineStarts[i] += delta;

    // Records stored after the change move with their lines; none stored, none moved.
    if (loIndex < m_lines.size()) {
        auto lineAt = m_lines.begin() + static_cast<std::ptrdiff_t>(loIndex);
        lineAt = m_lines.erase(lineAt, lineAt + static_cast<std::ptrdiff_t>(std::min(removed, m_lines.size() - loIndex)));
        if (lineAt != m_lines.end()) m_lines.insert(lineAt, found.size(), LineData{});
    }
}

// Changes the document without recording. The text comes first, since UpdateLines reads the new
// text; then come the styles, the lines and the styled end, and onChange is called last with the
// line count's change, negative after a deletion.
void Document::Apply(bool insertion, Sci_Position position, const char* text, Sci_Position length, int performedBy) {
    const int linesBefore = LineCount();
    if (insertion) {
        m_text.Insert(static_cast<std::size_t>(position), text, static_cast<std::size_t>(length));
        // Styles are touched only inside the stored prefix; inserted bytes get style 0, and an
        // insertion at or past its end leaves it as it was.
        if (position < static_cast<Sci_Position>(m_styles.Length()))
            m_styles.InsertFill(static_cast<std::size_t>(position), 0, static_cast<std::size_t>(length));
        UpdateLines(position, position, position + length);
    } else {
        m_text.Erase(static_cast<std::size_t>(position), static_cast<std::size_t>(length));
        const Sci_Position styled = static_cast<Sci_Position>(m_styles.Length());
        // The deletion from styles is clipped to the part that was stored.
        if (position < styled)
            m_styles.Erase(static_cast<std::size_t>(position), static_cast<std::size_t>(std::min(length, styled - position)));
        UpdateLines(position, position + length, position);
    }
    // A lexer looks ahead within a line, so the whole changed line is styled again.
    m_endStyled = std::min(m_endStyled, LineStart(LineFromPosition(position)));
    if (onChange)
        onChange(TextChange{insertion, position, length, LineCount() - linesBefore, performedBy, text});
}

// Anything past m_undoCurrent, the redo tail, is dropped first. Outside a group each action starts
// its own step and closes coalescing. Inside a group only its first action may start a step, and
// even that one joins the previous step when both groups may coalesce and it is an insertion right
// after the last recorded insertion: typing at 10 and then at 11 undoes as one.
void Document::Record(bool insertion, Sci_Position position, Sci_Position length, std::string text) {
    // Undo and Redo turn recording off while they replay.
    if (!m_recording) return;
    m_undo.resize(m_undoCurrent);
    bool groupStart = true;
    if (m_groupDepth > 0 && !m_groupStartPending) {
        groupStart = false;
    } else if (m_groupDepth > 0) {
        const UndoAction* last = m_undo.empty() ? nullptr : &m_undo.back();
        if (m_groupMayCoalesce && m_coalesceOpen && insertion && last && last->insertion &&
            last->position + last->length == position)
            groupStart = false;
        m_groupStartPending = false;
    } else {
        m_coalesceOpen = false;
    }
    m_undo.push_back(UndoAction{insertion, position, length, std::move(text), groupStart});
    m_undoCurrent = m_undo.size();
}

bool Document::InsertText(Sci_Position position, const char* text, Sci_Position length) {
    if (m_readOnly || length < 0 || position < 0 || position > Length()) return false;
    if (length == 0) return true;
    // An insertion records no text, since the text is in the document; Play reads it back when the
    // insertion is undone.
    Record(true, position, length, std::string());
    Apply(true, position, text, length, SC_PERFORMED_USER);
    return true;
}

bool Document::DeleteText(Sci_Position position, Sci_Position length) {
    // The whole range must lie inside the text; a zero length succeeds without being recorded or
    // reported.
    if (m_readOnly || position < 0 || length < 0 || position + length > Length()) return false;
    if (length == 0) return true;
    std::string removed = TextRange(position, position + length);
    // The notification reads the removed text from the undo record when there is one.
    const bool recorded = m_recording;
    if (recorded) {
        Record(false, position, length, std::move(removed));
        const std::string& kept = m_undo.back().text;
        Apply(false, position, kept.data(), length, SC_PERFORMED_USER);
    } else {
        Apply(false, position, removed.data(), length, SC_PERFORMED_USER);
    }
    return true;
}

void Document::BeginUndoGroup(bool mayCoalesce) {
    // Groups nest; only the outermost sets the pending start and the coalescing choice.
    if (m_groupDepth++ == 0) {
        m_groupStartPending = true;
        m_groupMayCoalesce = mayCoalesce;
    }
}

void Document::EndUndoGroup() {
    // An EndUndoGroup without a matching BeginUndoGroup is ignored.
    if (m_groupDepth == 0) return;
    if (--m_groupDepth == 0) {
        // A group that recorded nothing leaves the coalescing as it was.
        if (!m_groupStartPending) m_coalesceOpen = m_groupMayCoalesce;
        m_groupStartPending = false;
    }
}

void Document::Play(UndoAction& action, bool forwards) {
    // The action inserts when redoing an insertion or undoing a deletion; a record holds its text
    // only while that text is out of the document.
    const bool inserting = action.insertion == forwards;
    const int performedBy = forwards ? SC_PERFORMED_REDO : SC_PERFORMED_UNDO;
    if (inserting) {
        Apply(true, action.position, action.text.data(), action.length, performedBy);
        // Swapping with an empty string also releases the text's memory.
        std::string().swap(action.text);  // back in the document
    } else {
        action.text = TextRange(action.position, action.position + action.length);
        Apply(false, action.position, action.text.data(), action.length, performedBy);
    }
}

// Steps back through records until one that starts a group, or the first one. The caret goes to
// where an undone insertion began, or after restored text; -1 means nothing could be undone.
Sci_Position Document::Undo() {
    if (!CanUndo()) return -1;
    m_recording = false;
    // Closing coalescing keeps the next typing from joining a step that has been undone.
    m_coalesceOpen = false;
    Sci_Position caret = 0;
    for (;;) {
        UndoAction& action = m_undo[--m_undoCurrent];
        Play(action, false);
        caret = action.insertion ? action.position : action.position + action.length;
        if (action.groupStart || m_undoCurrent == 0) break;
    }
    m_recording = true;
    return caret;
}

// Replays forwards until the next record that starts a group; the caret goes after re-inserted
// text, or to where deleted text was.
Sci_Position Document::Redo() {
    if (!CanRedo()) return -1;
    m_recording = false;
    m_coalesceOpen = false;
    Sci_Position caret = 0;
    do {
        UndoAction& action = m_undo[m_undoCurrent++];
        Play(action, true);
        caret = action.insertion ? action.position + action.length : action.position;
    } while (m_undoCurrent < m_undo.size() && !m_undo[m_undoCurrent].groupStart);
    m_recording = true;
    return caret;
}

void Document::EmptyUndoBuffer() {
    m_undo.clear();
    m_undoCurrent = 0;
    m_coalesceOpen = false;
}

std::size_t Document::UndoHistoryBytes() const {
    std::size_t bytes = 0;
    // Only the text held by records counts; insertions still in the document hold none.
    for (const UndoAction& action : m_undo) bytes += action.text.size();
    return bytes;
}

std::size_t Document::StorageBytes() const {
    // Capacities are counted, not sizes, so reserved but unused room is included.
    return m_text.ReservedBytes() + m_styles.ReservedBytes() + m_lineStarts.capacity() * sizeof(Sci_Position) +
           m_lines.capacity() * sizeof(LineData);
}

void Document::StoreStylesTo(Sci_Position end) {
    // Styles are extended with 0 up to end, clamped to the text; they never shrink here.
    const std::size_t target = static_cast<std::size_t>(std::clamp<Sci_Position>(end, 0, Length()));
    if (m_styles.Length() < target) m_styles.InsertFill(m_styles.Length(), 0, target - m_styles.Length());
}

unsigned char Document::StyleAt(Sci_Position position) const {
    // Positions past the stored styles read as style 0.
    if (position < 0 || position >= static_cast<Sci_Position>(m_styles.Length())) return 0;
    return static_cast<unsigned char>(m_styles.At(static_cast<std::size_t>(position)));
}

void Document::SetStyleRange(Sci_Position start, Sci_Position length, unsigned char style) {
    for (Sci_Position i = 0; i < length; ++i) SetStyleAt(start + i, style);
}

void Document::SetStyles(Sci_Position start, const unsigned char* styles, Sci_Position length) {
    // Styles are extended first, so the overwrite stays within stored bytes.
    StoreStylesTo(start + length);
    m_styles.Overwrite(static_cast<std::size_t>(start), reinterpret_cast<const char*>(styles),
                       static_cast<std::size_t>(length));
}

void Document::ClearStyles() {
    m_styles.Assign(nullptr, 0);
    // With m_endStyled at 0, styling starts again from the top.
    m_endStyled = 0;
}

const Document::LineData& Document::ReadLine(int line) const {
    // A line with no record reads one shared default record, so reading never allocates.
    static const LineData kDefaults;
    const std::size_t index = static_cast<std::size_t>(line);
    return line >= 0 && index < m_lines.size() ? m_lines[index] : kDefaults;
}

void Document::ReserveLineRecords(int count) {
    const std::size_t needed = static_cast<std::size_t>(std::max(count, 0));
    if (needed <= m_lines.capacity()) return;
    // Geometric, so that styling a screen further on each time stays linear.
    const std::size_t doubled = std::min(2 * m_lines.capacity(), static_cast<std::size_t>(LineCount()));
    m_lines.reserve(std::max(needed, doubled));
}

Document::LineData& Document::WritableLine(int line) {
    const std::size_t index = static_cast<std::size_t>(line);
    // Missing records up to the index are added with defaults; callers pass a line of 0 or more.
    if (index >= m_lines.size()) m_lines.resize(index + 1);
    return m_lines[index];
}

// Lines outside the text are ignored, and writing a default value to a line with no record adds
// nothing, so the records only grow for real data.
template <typename T>
void Document::WriteLine(int line, T LineData::*field, T value) {
    if (line < 0 || line >= LineCount()) return;
    if (static_cast<std::size_t>(line) >= m_lines.size() && LineData{}.*field == value) return;
    WritableLine(line).*field = value;
}

// Getters read through ReadLine and setters write through WriteLine, so a line never written reads
// as LineData's defaults.
std::uint32_t Document::Markers(int line) const { return ReadLine(line).markers; }

void Document::SetMarkers(int line, std::uint32_t markers) { WriteLine(line, &LineData::markers, markers); }

int Document::FoldLevel(int line) const { return ReadLine(line).foldLevel; }

void Document::SetFoldLevel(int line, int level) { WriteLine(line, &LineData::foldLevel, level); }

bool Document::FoldExpanded(int line) const { return ReadLine(line).expanded; }

void Document::SetFoldExpanded(int line, bool expanded) { WriteLine(line, &LineData::expanded, expanded); }

int Document::LineState(int line) const { return ReadLine(line).lexState; }

void Document::SetLineState(int line, int state) { WriteLine(line, &LineData::lexState, state); }

bool Document::LineVisible(int line) const { return ReadLine(line).visible; }

void Document::SetLineVisible(int line, bool visible) { WriteLine(line, &LineData::visible, visible); }

}  // namespace corvale::editor
