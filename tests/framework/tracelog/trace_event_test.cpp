/*
 * Checks each trace event kind on its own, with no list or window. The file-line case table pins
 * the layout shared by every kind: a six-digit sequence and a bar, a level field or blanks, the
 * thread id in hex, then the text. It also pins each kind's text colour. SetNextSequence fixes the
 * number the next event takes, and each event constructed moves it on by one. Other tests cover
 * escaping of text data, cutting formatted text at kTraceFormatLimit, format strings from the
 * string table, and error-code messages with and without system text.
 */
#include "framework/tracelog/trace_event.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Eight lowercase hex digits and a space, as every event line shows the creating thread.
std::string ThreadText() {
    char text[16];
    snprintf(text, sizeof text, "%08x ", static_cast<unsigned>(::GetCurrentThreadId()));
    return text;
}

TEST(TraceEventTest, FileLinesOfEveryKind) {
    const std::string thread = ThreadText();
    struct Case {
        std::function<TraceEvent*()> make;
        std::string line;
        COLORREF color;
    } cases[] = {
        {[] { return new TraceComment(-1, "a comment"); }, "000042|       " + thread + "a comment", 0x008000},
        {[] { return new TraceComment(7, "levelled"); }, "000042| 0007  " + thread + "levelled", 0x008000},
        {[] { return new TraceError(-1, "broken"); }, "000042|       " + thread + "broken", 0x000080},
        {[] { return new TraceNote(-1, "note"); }, "000042|       " + thread + "note", 0xFF00FF},
        {[] { return new TraceFormatComment(-1, "%d items in %s", 3, "list"); },
         "000042|       " + thread + "3 items in list", 0x008000},
        {[] { return new TraceFormatError(12, "code %x", 255); }, "000042| 0012  " + thread + "code ff", 0x000080},
        {[] {
             // Byte data is shown as two lowercase hex digits and a space per byte, so the line
             // ends with a space.
             const BYTE bytes[] = {0x00, 0xAB, 0x7F};
             return new TraceData(-1, bytes, 3);
         },
         "000042|       " + thread + "00 ab 7f ", 0x800000},
        {[] { return new TraceData(-1, CString("")); }, "000042|       " + thread, 0x800000},
    };
    for (const Case& c : cases) {
        // Reset before each case so every event takes 42; the last one leaves the next number at
        // 43.
        TraceEvent::SetNextSequence(42);
        std::unique_ptr<TraceEvent> event(c.make());
        EXPECT_EQ(event->GetSequence(), 42u);
        EXPECT_EQ(std::string(event->GetFileLine()), c.line);
        EXPECT_EQ(event->GetTextColor(), c.color) << c.line;
        EXPECT_EQ(event->GetSecondColor(), 0u);
        EXPECT_EQ(event->GetLineCount(), 1);
    }
    EXPECT_EQ(TraceEvent::NextSequence(), 43u) << "every event takes the next number";
}

TEST(TraceEventTest, LevelTextIsEmptyWithoutALevel) {
    EXPECT_EQ(TraceComment(-1, "x").GetLevelText(), "");
    // The level text is the plain number and two spaces; -1 means no level and gives an empty
    // string.
    EXPECT_EQ(TraceComment(3, "x").GetLevelText(), "3  ");
}

TEST(TraceEventTest, TextDataIsEscaped) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"a\t\x01", "a\\t\\x01"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"back\\slash", "back\\\\slash"},
        {"\a\b\t\n\v\f\r", "\\a\\b\\t\\n\\v\\f\\r"},
        {"\x1b\x7f\xc3\xa9", "\\x1b\\x7f\\xc3\\xa9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TraceData(-1, CString(c.text)).GetText(), c.shown) << c.text;
}

TEST(TraceEventTest, FormattedTextIsCutAtTheBufferNeverPastIt) {
    std::string huge(10000, 'x');
    TraceFormatComment comment(-1, "%s", huge.c_str());
    // A 10000-character argument is cut to exactly kTraceFormatLimit characters; the "<" prefix
    // stays, so the text is cut at its end.
    EXPECT_EQ(comment.GetText().GetLength(), kTraceFormatLimit);
    TraceFormatError error(-1, "<%s>", huge.c_str());
    EXPECT_EQ(error.GetText().GetLength(), kTraceFormatLimit);
    EXPECT_EQ(error.GetText().Left(2), "<x");
}

TEST(TraceEventTest, FormatFromTheStringTable) {
    TraceFormatComment comment(-1, static_cast<UINT>(5006), 4);
    EXPECT_EQ(comment.GetText(), "Entries have been deleted from log (4)");
}

TEST(TraceEventTest, ErrorCodesWithoutSystemText) {
    // With no system text, the message shows the code in decimal and again as eight hex digits.
    EXPECT_EQ(TraceFormatMessage(-1, 1234).GetText(), "Unknown error 1234 (0x000004d2)");
    // A network code the system has no text for comes from the marked string, without
    // its marker.
    CString system;
    LPTSTR buffer = nullptr;
    // Tries each network code until the system has no text for one; only that code is checked, and
    // the test is skipped if every code has system text.
    for (DWORD code : {11002u, 11004u, 11010u, 10092u}) {
        buffer = nullptr;
        DWORD length = ::FormatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0,
                                       reinterpret_cast<LPTSTR>(&buffer), 0, nullptr);
        // A buffer from FORMAT_MESSAGE_ALLOCATE_BUFFER is released with LocalFree.
        if (buffer)
            ::LocalFree(buffer);
        if (length == 0) {
            CString text = TraceFormatMessage(-1, code).GetText();
            EXPECT_EQ(text.Left(15), "Network error: ") << code;
            EXPECT_EQ(text.Find("\xC2"), -1) << "no byte of the marker is left";
            return;
        }
    }
    GTEST_SKIP() << "the system knows every network code tried";
}

TEST(TraceEventTest, SystemTextIsCutAtItsFirstCarriageReturn) {
    CString text = TraceFormatMessage(-1, ERROR_FILE_NOT_FOUND).GetText();
    EXPECT_FALSE(text.IsEmpty());
    // System text ends in CR LF; cutting at the first CR leaves neither byte.
    EXPECT_EQ(text.Find('\r'), -1);
    EXPECT_EQ(text.Find('\n'), -1);
}

}  // namespace
