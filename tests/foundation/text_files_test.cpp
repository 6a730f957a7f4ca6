#include <gtest/gtest.h>

#include <string>

#include "foundation/file_handle.h"
#include "foundation/text_files.h"
#include "tests/support/temp_home.h"

namespace {

std::vector<std::string> Split(const char* text, const char* separator) {
    CStringArray list;
    SplitTextToArray(list, text, separator);
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        out.emplace_back(static_cast<LPCTSTR>(list[i]));
    return out;
}

TEST(TextFiles, SplitKeepsWordsWhole) {
    using V = std::vector<std::string>;
    EXPECT_EQ(V{}, Split("", "\n"));
    EXPECT_EQ((V{"a", "b"}), Split("a\nb\n", "\n"));
    EXPECT_EQ((V{"a", "b"}), Split("a\r\nb", "\n"));
    EXPECT_EQ((V{"c++ (old)", "x,y"}), Split("c++ (old)\nx,y", "\n"));
    EXPECT_EQ((V{"10", "20"}), Split("10  20", " "));
}

TEST(TextFiles, PathPieces) {
    EXPECT_STREQ("C:\\dir\\", GetFolderFromPath("C:\\dir\\file.txt"));
    EXPECT_STREQ("/a/b/", GetFolderFromPath("/a/b/c"));
    EXPECT_STREQ("", GetFolderFromPath("file.txt"));
    EXPECT_STREQ("", GetFolderFromPath(""));
    EXPECT_STREQ("file.txt", GetFileNameFromPath("C:\\dir\\file.txt"));
    EXPECT_STREQ("C:\\dir\\", GetFileNameFromPath("C:\\dir\\"));
    EXPECT_STREQ("file.txt", GetFileNameFromPath("file.txt"));
    EXPECT_STREQ("gz", GetFileExtension("name.tar.gz"));
    EXPECT_STREQ("", GetFileExtension("name"));
    EXPECT_STREQ("", GetFileExtension("name."));
}

TEST(TextFiles, SortIsByteWise) {
    CStringArray list;
    for (const char* s : {"b", "A", "a", "B"})
        list.Add(s);
    SortStringArray(list);
    EXPECT_STREQ("A", list[0]);
    EXPECT_STREQ("B", list[1]);
    EXPECT_STREQ("a", list[2]);
    EXPECT_STREQ("b", list[3]);
}

TEST(TextFiles, ReadTextFileEndsEveryLineAndTellsAFailureApart) {
    std::string folder = corvale::test::MakeTempFolder("tf-");
    CString path = CString((folder + "/t.txt").c_str());
    ASSERT_TRUE(WriteTextFileAtomically(path, "one\ntwo"));
    bool failed = true;
    EXPECT_STREQ("one\r\ntwo\r\n", ReadTextFile(path, &failed));
    EXPECT_FALSE(failed);
    EXPECT_STREQ("No file", ReadTextFile(path + ".missing", &failed));
    EXPECT_TRUE(failed);
    ASSERT_TRUE(WriteTextFileAtomically(path, "No file"));
    EXPECT_STREQ("No file\r\n", ReadTextFile(path, &failed));
    EXPECT_FALSE(failed);
}

TEST(TextFiles, ProgramFolderEndsWithASeparator) {
    CString folder = GetProgramFolder();
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ('/', folder[folder.GetLength() - 1]);
    EXPECT_NE(-1, folder.Find(getenv("CORVALE_HOME")));
}

}  // namespace

namespace {

TEST(ClipboardText, RoundTripAndRefusals) {
    CString out = "unchanged";
    ASSERT_TRUE(CopyTextToClipboard("first"));
    EXPECT_FALSE(CopyTextToClipboard(""));
    EXPECT_FALSE(CopyTextToClipboard(nullptr));
    ASSERT_TRUE(GetClipboardText(out));
    EXPECT_STREQ("first", out) << "an empty text must leave the clipboard as it was";

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    out = "unchanged";
    EXPECT_FALSE(GetClipboardText(out));
    EXPECT_STREQ("unchanged", out);
}

}  // namespace
