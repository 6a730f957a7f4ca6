/*
 * Checks small date and text helpers: month names and lengths, a bounded random number, line-end
 * conversion, line reading by position, counted strings read through an MFC CArchive, and file
 * existence. ReadBack pushes raw bytes through a CMemFile into a loading archive, so each
 * counted-string case controls the exact byte layout.
 */
#include "foundation/date_text_functions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "tests/support/temp_home.h"

namespace {

TEST(DateTextFunctions, MonthNamesAndLengths) {
    EXPECT_STREQ(MonthName(1), "January");
    EXPECT_STREQ(MonthName(12), "December");
    EXPECT_STREQ(MonthName(0), "Month error");
    EXPECT_STREQ(MonthName(13), "Month error");
    // MonthName counts from 1 while DaysInMonth counts from 0 and gives February 29 days.
    // Out-of-range inputs give a fixed error text or 0.
    EXPECT_EQ(DaysInMonth(0), 31);
    EXPECT_EQ(DaysInMonth(1), 29);
    EXPECT_EQ(DaysInMonth(11), 31);
    EXPECT_EQ(DaysInMonth(-1), 0);
    EXPECT_EQ(DaysInMonth(12), 0);
}

TEST(DateTextFunctions, RandomStaysInItsRange) {
    for (int i = 0; i < 1000; ++i) {
        // The upper bound is exclusive: all 1000 draws must fall in [2, 3).
        const double r = RandomBetween(2.0, 3.0);
        ASSERT_GE(r, 2.0);
        ASSERT_LT(r, 3.0);
    }
}

TEST(DateTextFunctions, LineEnds) {
    EXPECT_STREQ(IntToText(-42), "-42");
    // LfToCrLf puts a CR before every LF, even one already after a CR, so the input's CR LF
    // becomes CR CR LF.
    EXPECT_STREQ(LfToCrLf("a\nb\r\n"), "a\r\nb\r\r\n");
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"a\r\nb", "a\nb"}, {"a\rb", "a\nb"}, {"a\r", "a\n"}, {"a\n\r\n", "a\n\n"}, {"", ""}};
    // CrLfToLf turns CR LF and a lone CR alike into one LF, so LF CR LF becomes two LFs.
    for (const auto& c : cases)
        EXPECT_STREQ(CrLfToLf(c.in), c.out) << c.in;
}

TEST(DateTextFunctions, ReadLine) {
    struct {
        const char* text;
        int start;
        const char* line;
        int next;
    } cases[] = {
        {"a\nb\r\n", 0, "a\nb", 5}, // the CR LF search runs first
        {"a\nb", 0, "a", 2},
        {"a\nb", 2, "b", -1},
        {"abc", 3, "", -1},
        {"abc", 9, "", -1},
        {"abc", -1, "", -1},
    };
    // ReadLine moves position to the start of the next line, or to -1 once no line end follows. A
    // start at or past the end, or a negative start, gives an empty line. In the first case the CR
    // LF at 3 ends the line, so next is 3 + 2 = 5.
    for (const auto& c : cases) {
        int position = c.start;
        EXPECT_STREQ(ReadLine(c.text, position), c.line) << c.text << "@" << c.start;
        EXPECT_EQ(position, c.next) << c.text << "@" << c.start;
    }
}

// The text starts as old so each case shows whether ReadCountedString overwrote it. The first four
// bytes hold the count in little-endian order, and 100 is the limit passed in.
CString ReadBack(const std::string& bytes, bool* accepted) {
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive archive(&file, CArchive::load);
    CString text = "old";
    *accepted = ReadCountedString(archive, text, 100);
    return text;
}

TEST(DateTextFunctions, ReadCountedStringRefusesAnOverlongCount) {
    bool accepted = false;
    // Count 3 takes abc and leaves the fourth byte unread.
    EXPECT_STREQ(ReadBack(std::string("\x03\0\0\0abcd", 8), &accepted), "abc");
    EXPECT_TRUE(accepted);
    EXPECT_STREQ(ReadBack(std::string("\0\0\0\0", 4), &accepted), "");
    EXPECT_TRUE(accepted);
    // A refused count still empties the text rather than leaving old.
    EXPECT_STREQ(ReadBack(std::string("\xff\xff\xff\x7f", 4), &accepted), "");
    EXPECT_FALSE(accepted);
    // 0x65 is 101, one past the limit of 100.
    EXPECT_STREQ(ReadBack(std::string("\x65\0\0\0", 4), &accepted), "");
    EXPECT_FALSE(accepted);
    bool thrown = false;
    try {
        // Count 5 passes the limit but only two bytes follow. MFC throws the exception by pointer,
        // so the handler releases it with Delete.
        ReadBack(std::string("\x05\0\0\0ab", 6), &accepted);
    } catch (CArchiveException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown) << "a count past the data's end must raise the archive's end-of-file error";
}

TEST(DateTextFunctions, FileExists) {
    const std::string folder = corvale::test::MakeTempFolder("exists");
    std::ofstream(folder + "/f") << "x";
    EXPECT_TRUE(FileExists((folder + "/f").c_str()));
    EXPECT_FALSE(FileExists((folder + "/g").c_str()));
    // An empty path and a null pointer both report no file.
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(nullptr));
}

} // namespace
