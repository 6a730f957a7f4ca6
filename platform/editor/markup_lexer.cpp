/*
 * Styles XML and HTML text and works out each line's fold level from how deeply elements are
 * nested. LexMarkup gets contiguous pointers to the text and styles of the lines asked for. It
 * seeds a MarkupLexer with the packed state stored for the line before, then runs it one line at a
 * time, storing the packed state and a fold level after each line. The lexer is a state machine:
 * Step dispatches on the current state, paints some bytes and returns the next position. LexNull
 * clears the styles and resets the fold levels instead.
 */
#include "platform/editor/markup_lexer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace corvale::editor {
namespace {

// Where the lexer is; kept at each line end (with the flags and depth below) so that
// styling can restart at any line.
enum State : int {
    kDefault,
    kTagName,
    kInTag,
    kAttributeName,
    kAfterEquals,
    kUnquotedValue,
    kDoubleString,
    kSingleString,
    kComment,
    kCData,
    kDeclaration,
};

// A packed line state holds the State in bits 0-7, the three flags in bits 8-10 and the nesting
// depth from bit 12 up. For example, kInTag (2) with kClosingTag at depth 3 packs to 0x3102.
constexpr int kStateMask = 0xFF;
constexpr int kClosingTag = 0x100;      // the tag being read is "</name"
constexpr int kNoFoldTag = 0x200;       // the tag opens no fold (a void HTML element)
constexpr int kInstruction = 0x400;     // inside "<? ... ?>"
constexpr int kDepthShift = 12;
constexpr int kFlagsMask = kClosingTag | kNoFoldTag | kInstruction;

bool IsNameStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Takes the name by value so it can lower-case ASCII letters in its own copy, which makes "BR" and
// "br" both match. Only the fourteen listed names count.
bool IsVoidHtmlElement(std::string name) {
    static const char* const kVoid[] = {"area", "base", "br", "col", "embed", "hr", "img", "input",
                                        "link", "meta", "param", "source", "track", "wbr"};
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const char* entry : kVoid)
        if (name == entry) return true;
    return false;
}

// Makes one pass over a contiguous slice. m_text and m_styles both index from the slice start,
// m_length bounds every read, and m_limit is the current line end where runs of text, strings and
// comments stop.
class MarkupLexer {
public:
    // Unpacks a state made by PackedState; 0 means the default state with no flags at depth 0.
    MarkupLexer(const char* text, Sci_Position length, unsigned char* styles, int state, const MarkupOptions& options)
        : m_text(text), m_length(length), m_styles(styles), m_state(state & kStateMask),
          m_flags(state & kFlagsMask), m_depth(state >> kDepthShift), m_options(options) {}

    int Depth() const { return m_depth; }
    int PackedState() const { return m_state | m_flags | (m_depth << kDepthShift); }

    // Styles [from, to) of the text and returns where it stopped (a token may run on).
    Sci_Position Run(Sci_Position i, Sci_Position to) {
        // Runs of plain text, values and comments stop at the line end, so that each
        // line's end state is exact.
        m_limit = to;
        while (i < to) i = Step(i);
        return i;
    }

private:
    unsigned char At(Sci_Position i) const { return i < m_length ? static_cast<unsigned char>(m_text[i]) : 0; }
    bool StartsWith(Sci_Position i, const char* literal) const {
        auto n = static_cast<Sci_Position>(std::strlen(literal));
        return i + n <= m_length && std::memcmp(m_text + i, literal, static_cast<std::size_t>(n)) == 0;
    }
    // Clamps the bytes written to the slice end but returns i + count unclamped, so a count that
    // reaches past the end still ends the Run loop.
    Sci_Position Paint(Sci_Position i, Sci_Position count, int style) {
        std::memset(m_styles + i, style, static_cast<std::size_t>(std::min(count, m_length - i)));
        return i + count;
    }

    // Paints up to and including `terminator` (three bytes), which ends the state.
    Sci_Position PaintUntil(Sci_Position i, const char* terminator, int style) {
        // Each memchr hit on the terminator's first byte is checked for the whole terminator, and
        // on a miss the search resumes one byte later. With no terminator before the line end, the
        // line is painted and the state is kept for the next line.
        for (Sci_Position at = i; at < m_limit; ++at) {
            const auto* found = static_cast<const char*>(std::memchr(m_text + at, terminator[0], static_cast<std::size_t>(m_limit - at)));
            if (!found) break;
            at = found - m_text;
            if (StartsWith(at, terminator)) {
                m_state = kDefault;
                return Paint(i, at + 3 - i, style);
            }
        }
        return Paint(i, m_limit - i, style);
    }

    // Applies a finished tag to the depth. An opening tag adds one, and a closing tag takes one
    // off but never goes below 0. Instructions and no-fold tags leave the depth as it is, and the
    // flags are cleared for the next tag.
    void EndTag() {
        if (m_flags & kInstruction) {
        } else if (m_flags & kClosingTag) {
            m_depth = std::max(0, m_depth - 1);
        } else if (!(m_flags & kNoFoldTag)) {
            ++m_depth;
        }
        m_flags = 0;
        m_state = kDefault;
    }

    Sci_Position Step(Sci_Position i) {
        const unsigned char c = At(i);
        switch (m_state) {
        case kDefault:
            return StepDefault(i, c);
        case kTagName: {
            Sci_Position end = i;
            while (end < m_length && IsNameChar(At(end))) ++end;
            // Only opening tags are checked, so a closing tag such as "</br>" still takes one off
            // the depth in EndTag.
            if (m_options.html && !(m_flags & kClosingTag) &&
                IsVoidHtmlElement(std::string(m_text + i, static_cast<std::size_t>(end - i))))
                m_flags |= kNoFoldTag;
            m_state = kInTag;
            return Paint(i, end - i, SCE_H_TAG);
        }
        case kInTag:
            return StepInTag(i, c);
        case kAttributeName: {
            Sci_Position end = i;
            while (end < m_length && IsNameChar(At(end))) ++end;
            m_state = kInTag;
            return Paint(i, end - i, SCE_H_ATTRIBUTE);
        }
        case kAfterEquals:
            if (IsSpace(c)) return Paint(i, 1, SCE_H_OTHER);
            // A quote or tag end right after '=' is returned without painting. The state is now
            // kInTag, so the next Step paints it as a string start or a tag end.
            if (c == '"' || c == '\'' || c == '>' || (c == '/' && At(i + 1) == '>')) {
                m_state = kInTag;
                return i;
            }
            m_state = kUnquotedValue;
            // An unquoted value that starts with a digit, such as width=10, keeps the number style
            // to its end.
            m_valueStyle = (c >= '0' && c <= '9') ? SCE_H_NUMBER : SCE_H_VALUE;
            return Paint(i, 1, m_valueStyle);
        case kUnquotedValue:
            if (IsSpace(c) || c == '>') {
                m_state = kInTag;
                return i;
            }
            return Paint(i, 1, m_valueStyle);
        case kDoubleString:
        case kSingleString: {
            const int style = m_state == kDoubleString ? SCE_H_DOUBLESTRING : SCE_H_SINGLESTRING;
            const char quote = m_state == kDoubleString ? '"' : '\'';
            // The opening quote is painted on entry; this finds the closing one.
            const auto* close = static_cast<const char*>(std::memchr(m_text + i, quote, static_cast<std::size_t>(m_limit - i)));
            if (!close) return Paint(i, m_limit - i, style);
            m_state = kInTag;
            return Paint(i, close - (m_text + i) + 1, style);
        }
        case kComment:
            return PaintUntil(i, "-->", SCE_H_COMMENT);
        case kCData:
            return PaintUntil(i, "]]>", SCE_H_CDATA);
        case kDeclaration:
            // A declaration such as "<!DOCTYPE html>" is painted as a tag up to its first '>' and
            // changes no depth.
            if (c == '>') {
                m_state = kDefault;
                m_flags = 0;
            }
            return Paint(i, 1, SCE_H_TAG);
        }
        return Paint(i, 1, SCE_H_DEFAULT);
    }

    Sci_Position StepDefault(Sci_Position i, unsigned char c) {
        if (c == '<') {
            // The longer openers are tested before "<!", because they share it as a prefix.
            if (StartsWith(i, "<!--")) {
                m_state = kComment;
                return Paint(i, 4, SCE_H_COMMENT);
            }
            if (StartsWith(i, "<![CDATA[")) {
                m_state = kCData;
                return Paint(i, 9, SCE_H_CDATA);
            }
            // "<?xml" is painted as one XML start token. The instruction flag lets "?>" end it and
            // keeps the depth unchanged.
            if (StartsWith(i, "<?")) {
                Sci_Position end = i + 2;
                while (end < m_length && IsNameChar(At(end))) ++end;
                m_state = kInTag;
                m_flags = kInstruction;
                return Paint(i, end - i, SCE_H_XMLSTART);
            }
            if (StartsWith(i, "<!")) {
                m_state = kDeclaration;
                return Paint(i, 2, SCE_H_TAG);
            }
            // A '<' followed by neither a name start nor '/' and a name start falls through to be
            // painted as plain text.
            if (At(i + 1) == '/' && IsNameStart(At(i + 2))) {
                m_state = kTagName;
                m_flags = kClosingTag;
                return Paint(i, 2, SCE_H_TAG);
            }
            if (IsNameStart(At(i + 1))) {
                m_state = kTagName;
                m_flags = 0;
                return Paint(i, 1, SCE_H_TAG);
            }
            return Paint(i, 1, SCE_H_DEFAULT);
        }
        if (c != '&') {
            Sci_Position end = i + 1;
            while (end < m_limit && m_text[end] != '<' && m_text[end] != '&') ++end;
            return Paint(i, end - i, SCE_H_DEFAULT);
        }
        if (c == '&') {
            // An entity needs a name and a ';'. "&amp;" and "&#38;" are five bytes each, while "&
            // " leaves only the '&', painted as plain text.
            Sci_Position end = i + 1;
            if (At(end) == '#') ++end;
            while (end < m_length && IsNameChar(At(end))) ++end;
            if (end > i + 1 && At(end) == ';') return Paint(i, end + 1 - i, SCE_H_ENTITY);
        }
        return Paint(i, 1, SCE_H_DEFAULT);
    }

    Sci_Position StepInTag(Sci_Position i, unsigned char c) {
        // The checks run in this order so that "?>" ends an instruction before a lone '>' is seen.
        // "/>" also marks the tag as no-fold before EndTag, so a self-closing element never
        // deepens the nesting.
        if ((m_flags & kInstruction) && c == '?' && At(i + 1) == '>') {
            EndTag();
            return Paint(i, 2, SCE_H_XMLEND);
        }
        if (c == '/' && At(i + 1) == '>') {
            m_flags |= kNoFoldTag;
            EndTag();
            return Paint(i, 2, SCE_H_TAGEND);
        }
        if (c == '>') {
            EndTag();
            return Paint(i, 1, SCE_H_TAG);
        }
        if (IsNameStart(c)) {
            m_state = kAttributeName;
            return Paint(i, 1, SCE_H_ATTRIBUTE);
        }
        if (c == '=') {
            m_state = kAfterEquals;
            return Paint(i, 1, SCE_H_OTHER);
        }
        if (c == '"') {
            m_state = kDoubleString;
            return Paint(i, 1, SCE_H_DOUBLESTRING);
        }
        if (c == '\'') {
            m_state = kSingleString;
            return Paint(i, 1, SCE_H_SINGLESTRING);
        }
        return Paint(i, 1, SCE_H_OTHER);
    }

    const char* m_text;
    Sci_Position m_length;
    Sci_Position m_limit = 0;
    unsigned char* m_styles;
    int m_state;
    int m_flags;
    int m_depth;
    MarkupOptions m_options;
    int m_valueStyle = SCE_H_VALUE;
};

bool IsBlank(const char* text, Sci_Position start, Sci_Position end) {
    for (Sci_Position i = start; i < end; ++i)
        if (!IsSpace(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

}  // namespace

void LexMarkup(Document& document, int firstLine, int lastLine, const MarkupOptions& options) {
    // lastLine is clipped to the last line, and LineStart(lastLine + 1) then serves as the end of
    // the slice.
    lastLine = std::min(lastLine, document.LineCount() - 1);
    if (firstLine > lastLine) return;
    const Sci_Position start = document.LineStart(firstLine);
    const Sci_Position end = document.LineStart(lastLine + 1);
    const char* text = document.RangePointer(start, end - start);
    unsigned char* styles = document.StylePointer(start, end - start);
    document.ReserveLineRecords(lastLine + 1);
    MarkupLexer lexer(text, end - start, styles, firstLine > 0 ? document.LineState(firstLine - 1) : 0, options);
    Sci_Position at = 0;
    for (int line = firstLine; line <= lastLine; ++line) {
        const int depthBefore = lexer.Depth();
        const Sci_Position lineStart = document.LineStart(line) - start;
        const Sci_Position lineEnd = document.LineStart(line + 1) - start;
        // The previous Run may have stopped past this line's start when a token ran on, so this
        // run starts at whichever position is later.
        at = lexer.Run(std::max(at, lineStart), lineEnd);
        document.SetLineState(line, lexer.PackedState());
        int level = SC_FOLDLEVELBASE;
        if (options.fold) {
            // Nesting deeper than the level field can hold folds as the deepest level,
            // so the flags above the field stay true.
            const int kDeepest = SC_FOLDLEVELNUMBERMASK - SC_FOLDLEVELBASE;
            // A line's level is the depth before it, and a line that deepens the nesting is a
            // header. For example, "<a><b>" from depth 0 gets 0x400 with the header flag, and the
            // following "</b></a>" gets 0x402. kDeepest is 0xBFF.
            level += std::min(depthBefore, kDeepest);
            if (lexer.Depth() > depthBefore && depthBefore < kDeepest) level |= SC_FOLDLEVELHEADERFLAG;
            else if (IsBlank(text, lineStart, lineEnd)) level |= SC_FOLDLEVELWHITEFLAG;
        }
        document.SetFoldLevel(line, level);
    }
}

void LexNull(Document& document, int firstLine, int lastLine) {
    lastLine = std::min(lastLine, document.LineCount() - 1);
    if (firstLine > lastLine) return;
    const Sci_Position start = document.LineStart(firstLine);
    const Sci_Position end = document.LineStart(lastLine + 1);
    // Styles every byte of the lines with 0 and stores no line states.
    std::memset(document.StylePointer(start, end - start), 0, static_cast<std::size_t>(end - start));
    for (int line = firstLine; line <= lastLine; ++line) document.SetFoldLevel(line, SC_FOLDLEVELBASE);
}

}  // namespace corvale::editor
