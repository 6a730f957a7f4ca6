/*
 * Tests a path class that splits text into drive, folder components, name and extension, and can
 * read the same text as a command line with switch arguments. Parameterized suites feed tables of
 * paths through the parse and check each part. Other tests cover composing the text again, adding
 * and removing a trailing separator, finding and editing arguments, copying, file status on disk,
 * and absolute and relative forms. In these tests the second constructor flag makes the last
 * component a folder, and the third reads arguments after the program path.
 */
#include "foundation/path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/temp_home.h"

namespace {

// One row per input path: directory holds what GetComponent(-1) returns, the whole folder text
// between the drive and the name.
struct SplitCase {
    const char* text;
    const char* drive;
    const char* directory;
    const char* name;
    const char* extension;
    bool relative;
    const char* fileName;
};
// Cases print as their path, so test names stay the same from run to run.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CPathSplit : public ::testing::TestWithParam<SplitCase> {};

// Forward slashes come back as backslashes, only the last dot starts the extension, and quotes
// around the path are removed. A bare name or an empty text counts as not relative, while
// "dir/file" does.
TEST_P(CPathSplit, PartsAndComposition) {
    const SplitCase& c = GetParam();
    // With both flags off the text is a plain path whose last component is the file name.
    CPath path(c.text, FALSE, FALSE);
    EXPECT_STREQ(path.GetDrive(), c.drive) << c.text;
    EXPECT_STREQ(path.GetComponent(-1), c.directory) << c.text;
    EXPECT_STREQ(path.GetName(), c.name) << c.text;
    EXPECT_STREQ(path.GetExtension(), c.extension) << c.text;
    EXPECT_EQ(path.IsRelative(), c.relative) << c.text;
    EXPECT_STREQ(path.GetFileName(), c.fileName) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CPathSplit,
    ::testing::Values(SplitCase{"C:\\dir\\sub\\file.txt", "C:", "\\dir\\sub\\", "file", "txt", false, "file.txt"},
                      SplitCase{"C:/dir/sub/file.txt", "C:", "\\dir\\sub\\", "file", "txt", false, "file.txt"},
                      SplitCase{"dir/file", "", "dir\\", "file", "", true, "file"},
                      SplitCase{"dir\\file", "", "dir\\", "file", "", true, "file"},
                      SplitCase{"/home/user/a.tar.gz", "", "\\home\\user\\", "a.tar", "gz", false, "a.tar.gz"},
                      SplitCase{"\\\\server\\share\\f.doc", "", "\\\\server\\share\\", "f", "doc", false, "f.doc"},
                      SplitCase{"\"C:\\Program Files\\x.exe\"", "C:", "\\Program Files\\", "x", "exe", false, "x.exe"},
                      SplitCase{"file", "", "", "file", "", false, "file"},
                      SplitCase{"C:", "C:", "", "", "", false, ""},
                      SplitCase{"", "", "", "", "", false, ""}));

TEST(CPath, FullPathComposesTheTextAgain) {
    CPath path("C:\\dir\\sub\\file.txt", FALSE, FALSE);
    // The full path and its text both give back the input unchanged.
    EXPECT_STREQ(path.GetFullPath(), "C:\\dir\\sub\\file.txt");
    EXPECT_STREQ(path.GetFullPathText(), "C:\\dir\\sub\\file.txt");
    EXPECT_STREQ(path.GetFolder(), "C:\\dir\\sub\\");
    EXPECT_STREQ(path.GetExtensionWithDot(), ".txt");
}

struct ComponentCase {
    const char* text;
    std::vector<std::string> components;
};
void PrintTo(const ComponentCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CPathComponents : public ::testing::TestWithParam<ComponentCase> {};

// Neither the drive nor the file name counts as a component, and a server path yields the server
// and the share.
TEST_P(CPathComponents, CutAtEverySeparator) {
    const ComponentCase& c = GetParam();
    CPath path(c.text, FALSE, FALSE);
    ASSERT_EQ(path.GetComponentCount(), static_cast<int>(c.components.size())) << c.text;
    for (size_t i = 0; i < c.components.size(); ++i)
        EXPECT_STREQ(path.GetComponent(static_cast<int>(i)), c.components[i].c_str()) << c.text << " #" << i;
    // An index one past the last component gives an empty text.
    EXPECT_STREQ(path.GetComponent(static_cast<int>(c.components.size())), "") << c.text;
}

INSTANTIATE_TEST_SUITE_P(Paths, CPathComponents,
                         ::testing::Values(ComponentCase{"C:\\dir\\sub\\file.txt", {"dir", "sub"}},
                                           ComponentCase{"C:/dir/sub/file.txt", {"dir", "sub"}},
                                           ComponentCase{"\\\\server\\share\\f.doc", {"server", "share"}},
                                           ComponentCase{"//server/share/f.doc", {"server", "share"}},
                                           // A rooted folder without a drive keeps its first letter.
                                           ComponentCase{"/home/user/a", {"home", "user"}},
                                           ComponentCase{"rel\\sub\\a", {"rel", "sub"}},
                                           ComponentCase{"a.txt", {}}));

TEST(CPath, FolderSwitchTakesTheLastComponentAsFolder) {
    // With the folder flag the last component is the folder, so there is no name, and a dot in it
    // starts no extension.
    CPath path("C:\\dir\\sub", TRUE, FALSE);
    EXPECT_STREQ(path.GetFolder(), "C:\\dir\\sub\\");
    EXPECT_FALSE(path.HasName());
    CPath dotted("C:\\dir\\v1.2", TRUE, FALSE);
    EXPECT_STREQ(dotted.GetFolder(), "C:\\dir\\v1.2\\");
    EXPECT_STREQ(dotted.GetExtension(), "");
}

TEST(CPath, AddAndRemoveSlash) {
    struct {
        const char* in;
        bool forward;
        const char* added;
        const char* removed;
    } cases[] = {
        {"", false, "", ""},
        {"C:\\dir", false, "C:\\dir\\", "C:\\dir"},
        {"C:\\dir\\", false, "C:\\dir\\", "C:\\dir"},
        {"/tmp", true, "/tmp/", "/tmp"},
        {"/tmp/", false, "/tmp/", "/tmp"},
    };
    // Adding keeps any trailing separator already present, whatever the forward flag says, and
    // uses '/' only when asked. Removing drops one separator, and an empty text stays empty.
    for (const auto& c : cases) {
        EXPECT_STREQ(CPath::AddSlash(c.in, c.forward), c.added) << c.in;
        EXPECT_STREQ(CPath::RemoveSlash(c.in), c.removed) << c.in;
    }
}

TEST(CPath, CommandLineArguments) {
    // Each argument keeps its switch character, and a value is the next word or a quoted text
    // without its quotes. GetText rebuilds an argument with a leading blank and puts quotes around
    // a value that holds a blank.
    CPath line("prog.exe /a 1 -b \"x y\" /c", FALSE, TRUE);
    EXPECT_STREQ(line.GetFileName(), "prog.exe");
    ASSERT_EQ(line.GetArgumentCount(), 3);
    EXPECT_STREQ(line.GetArgument(0).m_name, "a");
    EXPECT_STREQ(line.GetArgument(0).m_value, "1");
    EXPECT_EQ(line.GetArgument(0).m_switch, '/');
    EXPECT_STREQ(line.GetArgument(1).m_name, "b");
    EXPECT_STREQ(line.GetArgument(1).m_value, "x y");
    EXPECT_EQ(line.GetArgument(1).m_switch, '-');
    EXPECT_STREQ(line.GetArgument(2).m_name, "c");
    EXPECT_STREQ(line.GetArgument(2).m_value, "");
    EXPECT_STREQ(line.GetArgument(1).GetText(), " -b \"x y\"");
    EXPECT_STREQ(line.GetArgument(0).GetText(), " /a 1");
}

TEST(CPath, ArgumentsWithoutSwitchAndConsecutiveSwitches) {
    // A word without a switch becomes an argument with an empty name, and a switch followed by
    // another switch gets an empty value. An unclosed quote takes the rest of the line.
    CPath line("\"C:\\My Tools\\t.exe\" file.txt /v /w \"open quote", FALSE, TRUE);
    EXPECT_STREQ(line.GetFullPath(), "C:\\My Tools\\t.exe");
    ASSERT_EQ(line.GetArgumentCount(), 3);
    EXPECT_STREQ(line.GetArgument(0).m_name, "");
    EXPECT_STREQ(line.GetArgument(0).m_value, "file.txt");
    EXPECT_STREQ(line.GetArgument(1).m_name, "v");
    EXPECT_STREQ(line.GetArgument(1).m_value, "");
    EXPECT_STREQ(line.GetArgument(2).m_name, "w");
    EXPECT_STREQ(line.GetArgument(2).m_value, "open quote");
}

TEST(CPath, ArgumentSetPrefersDashAndDropsBlanks) {
    CPath::CArgument argument;
    // When both '/' and '-' lead, '-' wins, and blanks are removed from the name.
    argument.Set("/-na me");
    EXPECT_EQ(argument.m_switch, '-');
    EXPECT_STREQ(argument.m_name, "name");
    argument.Set("/x");
    EXPECT_EQ(argument.m_switch, '/');
}

TEST(CPath, FindSetAndRemoveArguments) {
    CPath line("p /Mode fast", FALSE, TRUE);
    // Lookup ignores case and a leading switch character.
    EXPECT_EQ(line.FindArgument("-mode"), 0);
    EXPECT_EQ(line.FindArgument("other"), -1);
    line.SetArgument("mode", "slow");
    EXPECT_STREQ(line.GetArgument(0).m_value, "slow");
    EXPECT_STREQ(line.GetArgumentText(), "");
    // A new name loses its switch character and is appended at the end.
    line.SetArgument("/new", "v");
    ASSERT_EQ(line.GetArgumentCount(), 2);
    EXPECT_STREQ(line.GetArgument(1).m_name, "new");
    // An index out of range removes nothing.
    line.RemoveArgument(5);
    EXPECT_EQ(line.GetArgumentCount(), 2);
    line.RemoveArgument(0);
    ASSERT_EQ(line.GetArgumentCount(), 1);
    EXPECT_STREQ(line.GetArgument(0).m_name, "new");
}

TEST(CPath, CopyKeepsComponentsAndArguments) {
    CPath line("C:\\a\\b\\p.exe /x 1", FALSE, TRUE);
    // The arguments are parsed before copying, and assignment carries both the components and the
    // arguments.
    line.ParseArguments();
    CPath copy;
    copy = line;
    EXPECT_EQ(copy.GetComponentCount(), 2);
    EXPECT_EQ(copy.GetArgumentCount(), 1);
    EXPECT_STREQ(copy.GetFullPath(), "C:\\a\\b\\p.exe");
}

TEST(CPath, StatusOfMissingAndPresentFile) {
    const std::string folder = corvale::test::MakeTempFolder("cpath");
    CFileStatus status;
    CPath missing((folder + "/missing.txt").c_str(), FALSE, FALSE);
    // The folder exists though the file does not, so FolderExists is true while the status and
    // time queries fail.
    EXPECT_FALSE(missing.GetStatus(status));
    EXPECT_FALSE(missing.Exists());
    EXPECT_TRUE(missing.FolderExists());
    CTime time;
    EXPECT_FALSE(missing.GetFileTime(2, time));

    const std::string file = folder + "/present.bin";
    std::ofstream(file) << std::string(1234, 'x');
    CPath present(file.c_str(), FALSE, FALSE);
    ASSERT_TRUE(present.GetStatus(status));
    // Both the file status and the file information report the 1234 bytes written.
    EXPECT_EQ(status.m_size, 1234u);
    EXPECT_EQ(present.GetInformation().nFileSizeLow, 1234u);
    EXPECT_TRUE(present.Exists());
    ASSERT_TRUE(present.GetFileTime(2, time));
    EXPECT_GT(time.GetTime(), 0);
}

TEST(CPath, AbsoluteAndRelativeForms) {
    CPath relative("..\\b\\f.txt", FALSE, FALSE);
    // ".." climbs out of the base folder, and an empty base gives an empty result.
    EXPECT_STREQ(relative.GetAbsolutePath("C:\\x\\a"), "C:\\x\\b\\f.txt");
    EXPECT_STREQ(relative.GetAbsolutePath(""), "");
    CPath inside("C:\\x\\a\\f.txt", FALSE, FALSE);
    EXPECT_STREQ(inside.GetRelativePath("C:\\x\\a"), "f.txt");
    // The relative form climbs to the common folder "C:\x" and descends again.
    EXPECT_STREQ(inside.GetRelativePath("C:\\x\\b"), "..\\a\\f.txt");
}

TEST(CPath, VolumeOfRelativeAndServerPaths) {
    CPath relative("dir\\f.txt", FALSE, FALSE);
    EXPECT_STREQ(relative.GetVolume(false), "");
    CPath network("\\\\server\\share\\f.txt", FALSE, FALSE);
    // For a server path, passing true gives the server name.
    EXPECT_STREQ(network.GetVolume(true), "server");
}

TEST(CPath, SourcesOfTheProcess) {
    // Only the number picks the source: the tests expect 1 to give a path with a name and 7 to
    // give an empty path.
    CPath program(1);
    EXPECT_TRUE(program.HasName());
    CPath empty(7);
    EXPECT_STREQ(empty.GetFullPath(), "");
}

} // namespace
