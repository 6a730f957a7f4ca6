/*
 * Tests Windows-style path helpers running over a POSIX file system. Each helper must accept
 * backslashes and slashes alike. Drive letters, UNC server shares and a lone leading separator are
 * kept as roots. Where a helper inserts a separator, it follows the style the path already uses,
 * and uses a backslash when the path has none. Most tests are tables run through InPlace, which
 * copies the input into a MAX_PATH buffer so in-place helpers can edit it. The file-system tests
 * work in a temporary folder and restore the current directory they change.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/path_api.h"
#include "platform/core/program_paths.h"
#include "tests/support/temp_home.h"

namespace {

// Runs an in-place helper on a MAX_PATH copy of the input and returns the text.
template <typename Fn> std::string InPlace(const char* input, Fn fn) {
    char buffer[MAX_PATH];
    std::strcpy(buffer, input);
    fn(buffer);
    // Returning converts the buffer to std::string before the local array goes out of scope.
    return buffer;
}

} // namespace

TEST(PathApi, FindFileNameAndExtension) {
    struct Case {
        const char* path;
        const char* name;
        const char* extension;
    };
    // The extension starts at the last dot after the last separator of either kind, so dots in
    // folder names are ignored, a name starting with a dot is all extension, and a space after the
    // last dot means no extension; a trailing separator makes the last folder plus separator the
    // file name.
    const Case cases[] = {
        {"C:\\dir\\sub\\file.txt", "file.txt", ".txt"},
        {"C:/dir/sub/file.txt", "file.txt", ".txt"},
        {"C:\\dir/mixed\\file.tar.gz", "file.tar.gz", ".gz"},
        {"/home/user/notes", "notes", ""},
        {"C:\\dir\\", "dir\\", ""},
        {"C:file.txt", "file.txt", ".txt"},
        {"\\\\server\\share\\doc.rtf", "doc.rtf", ".rtf"},
        {"C:\\dir.d\\noext", "noext", ""},
        {"C:\\dir\\.hidden", ".hidden", ".hidden"},
        {"C:\\dir\\my file.a b", "my file.a b", ""},
        {"file", "file", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.name, PathFindFileName(c.path)) << c.path;
        EXPECT_STREQ(c.extension, PathFindExtension(c.path)) << c.path;
    }
}

TEST(PathApi, RemoveFileSpecKeepsRoots) {
    struct Case {
        const char* path;
        const char* expected;
        BOOL removed;
    };
    // The separator after a root is kept, so a file at the root leaves the root and a bare root
    // returns FALSE unchanged; a trailing separator alone is stripped, a server share survives,
    // and a path with no separator becomes empty.
    const Case cases[] = {
        {"C:\\dir\\sub\\file.txt", "C:\\dir\\sub", TRUE},
        {"C:/dir/file.txt", "C:/dir", TRUE},
        {"C:\\file.txt", "C:\\", TRUE},
        {"C:\\", "C:\\", FALSE},
        {"C:\\dir\\", "C:\\dir", TRUE},
        {"\\file", "\\", TRUE},
        {"/home/user", "/home", TRUE},
        {"/home", "/", TRUE},
        {"file.txt", "", TRUE},
        {"\\\\server\\share\\file", "\\\\server\\share", TRUE},
        {"", "", FALSE},
    };
    for (const Case& c : cases) {
        BOOL removed = -1;
        EXPECT_EQ(c.expected, InPlace(c.path, [&](char* p) { removed = PathRemoveFileSpec(p); })) << c.path;
        EXPECT_EQ(c.removed, removed) << c.path;
    }
}

TEST(PathApi, SeparatorsAddedAndRemovedInThePathsOwnStyle) {
    struct Case {
        const char* path;
        const char* added;
        const char* removed;
    };
    const Case cases[] = {
        {"C:\\Program", "C:\\Program\\", "C:\\Program"},
        {"C:\\Program\\", "C:\\Program\\", "C:\\Program"},
        {"/home/user", "/home/user/", "/home/user"},
        {"/home/user/", "/home/user/", "/home/user"},
        {"name", "name\\", "name"},
        {"C:\\", "C:\\", "C:\\"},
        {"/", "/", "/"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.added, InPlace(c.path, [](char* p) { PathAddBackslash(p); })) << c.path;
        EXPECT_EQ(c.removed, InPlace(c.path, [](char* p) { PathRemoveBackslash(p); })) << c.path;
    }
    char full[MAX_PATH];
    std::memset(full, 'a', MAX_PATH - 1);
    full[MAX_PATH - 1] = '\0';
    // MAX_PATH - 1 characters plus the terminator fill the buffer, so adding fails with nullptr.
    EXPECT_EQ(nullptr, PathAddBackslash(full)) << "no room for the separator";
}

TEST(PathApi, CanonicalizeFoldsDots) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // Dots fold per component and .. never climbs above the root; mixed separators become
    // backslashes while a slash-only path keeps slashes, doubled separators collapse, and a
    // relative path that folds to nothing becomes ".".
    const Case cases[] = {
        {"C:\\a\\b\\..\\c", "C:\\a\\c"},
        {"C:\\a\\.\\b\\.", "C:\\a\\b"},
        {"C:\\a\\b\\..\\..\\..\\x", "C:\\x"},
        {"C:\\..", "C:\\"},
        {"/home/user/../other/./f.txt", "/home/other/f.txt"},
        {"C:\\dir\\sub\\", "C:\\dir\\sub\\"},
        {"C:\\prog\\\\Logs\\", "C:\\prog\\Logs\\"},
        {"C:\\a/b\\c", "C:\\a\\b\\c"},
        {"\\\\server\\share\\a\\..\\b", "\\\\server\\share\\b"},
        {"dir\\..\\file", "file"},
        {"a\\..", "."},
        {"", "."},
        {"\\..\\x", "\\x"},
    };
    for (const Case& c : cases) {
        char out[MAX_PATH];
        ASSERT_TRUE(PathCanonicalize(out, c.path)) << c.path;
        EXPECT_STREQ(c.expected, out) << c.path;
    }
}

TEST(PathApi, CombineAndAppend) {
    struct Case {
        const char* folder;
        const char* file;
        const char* expected;
    };
    // An absolute second part replaces the first: a drive or UNC path wins outright, and a leading
    // backslash keeps only the first part's drive. The result is canonicalized, so .. in the
    // second part climbs out of the folder.
    const Case cases[] = {
        {"C:\\prog", "filters.txt", "C:\\prog\\filters.txt"},
        {"C:\\prog\\", "Temp\\", "C:\\prog\\Temp\\"},
        {"/home/u/data", "log.txt", "/home/u/data/log.txt"},
        {"C:\\prog", "..\\other\\x", "C:\\other\\x"},
        {"C:\\prog\\sub", "\\root.txt", "C:\\root.txt"},
        {"C:\\prog", "D:\\abs.txt", "D:\\abs.txt"},
        {"C:\\prog", "\\\\srv\\share\\f", "\\\\srv\\share\\f"},
        {"", "rel.txt", "rel.txt"},
        {"C:\\prog", "", "C:\\prog"},
    };
    for (const Case& c : cases) {
        char out[MAX_PATH];
        ASSERT_NE(nullptr, PathCombine(out, c.folder, c.file)) << c.folder << " + " << c.file;
        EXPECT_STREQ(c.expected, out) << c.folder << " + " << c.file;
    }
    // Appending a part that starts with a separator joins it below the folder.
    EXPECT_EQ("C:\\prog\\Logs\\", InPlace("C:\\prog\\", [](char* p) { PathAppend(p, "\\Logs\\"); }));
    // The inserted separator follows the folder's style, so a slash folder gets a slash even
    // though the added part began with a backslash.
    EXPECT_EQ("/home/u/EventLog.txt", InPlace("/home/u", [](char* p) { PathAppend(p, "\\EventLog.txt"); }));
    EXPECT_EQ("C:\\a\\b", InPlace("C:\\a", [](char* p) { PathAppend(p, "b"); }));
}

TEST(PathApi, RelativePathTo) {
    struct Case {
        const char* from;
        DWORD fromAttributes;
        const char* to;
        const char* expected; // null: no common root
    };
    const DWORD dir = FILE_ATTRIBUTE_DIRECTORY;
    const DWORD file = FILE_ATTRIBUTE_NORMAL;
    const Case cases[] = {
        {"C:\\a\\b", dir, "C:\\a\\b\\c.txt", ".\\c.txt"},
        {"C:\\a\\b\\doc.txt", file, "C:\\a\\b\\c.txt", ".\\c.txt"},
        {"C:\\a\\b", dir, "C:\\a\\x\\y.txt", "..\\x\\y.txt"},
        {"c:\\A\\B", dir, "C:\\a\\b\\C.txt", ".\\C.txt"},
        {"C:\\a\\b\\c", dir, "C:\\z.txt", "..\\..\\..\\z.txt"},
        {"/home/u/site", dir, "/home/u/site/pages/i.htm", "./pages/i.htm"},
        {"C:\\a", dir, "D:\\a\\f", nullptr},
        {"rel\\a", dir, "rel\\a\\f", nullptr},
    };
    for (const Case& c : cases) {
        // out starts with text so a success that left it unwritten would show.
        char out[MAX_PATH] = "junk";
        BOOL ok = PathRelativePathTo(out, c.from, c.fromAttributes, c.to, file);
        if (!c.expected) {
            EXPECT_FALSE(ok) << c.from << " -> " << c.to;
            continue;
        }
        ASSERT_TRUE(ok) << c.from << " -> " << c.to;
        EXPECT_STREQ(c.expected, out) << c.from << " -> " << c.to;
    }
}

TEST(PathApi, ArgumentsAndQuotes) {
    struct Case {
        const char* line;
        const char* args;
        const char* withoutArgs;
    };
    // Arguments start after the first space outside quotes; only that one space is dropped from
    // the arguments, so extra spaces stay there, while PathRemoveArgs trims the trailing spaces.
    const Case cases[] = {
        {"notepad.exe file.txt", "file.txt", "notepad.exe"},
        {"\"C:\\Program Files\\tool.exe\" -a -b", "-a -b", "\"C:\\Program Files\\tool.exe\""},
        {"\"C:\\Program Files\\tool.exe\"", "", "\"C:\\Program Files\\tool.exe\""},
        {"tool.exe", "", "tool.exe"},
        {"tool.exe  two", " two", "tool.exe"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.args, PathGetArgs(c.line)) << c.line;
        EXPECT_EQ(c.withoutArgs, InPlace(c.line, [](char* p) { PathRemoveArgs(p); })) << c.line;
    }
    EXPECT_EQ("C:\\Program Files\\x",
              InPlace("\"C:\\Program Files\\x\"", [](char* p) { PathUnquoteSpaces(p); }));
    EXPECT_EQ("unquoted", InPlace("unquoted", [](char* p) { PathUnquoteSpaces(p); }));
    // Quotes are added only when the path contains a space.
    EXPECT_EQ("\"a b\"", InPlace("a b", [](char* p) { PathQuoteSpaces(p); }));
    EXPECT_EQ("ab", InPlace("ab", [](char* p) { PathQuoteSpaces(p); }));
}

TEST(PathApi, ExtensionsRenamedAddedRemoved) {
    EXPECT_EQ("C:\\d\\file.bak", InPlace("C:\\d\\file.txt", [](char* p) { PathRenameExtension(p, ".bak"); }));
    // The dot in the folder name is no extension, so the new one is appended.
    EXPECT_EQ("C:\\d.x\\file.bak", InPlace("C:\\d.x\\file", [](char* p) { PathRenameExtension(p, ".bak"); }));
    EXPECT_EQ("C:\\d\\file", InPlace("C:\\d\\file.txt", [](char* p) { PathRemoveExtension(p); }));
    // A null extension adds .exe.
    EXPECT_EQ("C:\\d\\prog.exe", InPlace("C:\\d\\prog", [](char* p) { PathAddExtension(p, nullptr); }));
    EXPECT_EQ("C:\\d\\a.qxm", InPlace("C:\\d\\a", [](char* p) { PathAddExtension(p, ".qxm"); }));
    // An existing extension is left as it is.
    EXPECT_EQ("C:\\d\\a.txt", InPlace("C:\\d\\a.txt", [](char* p) { PathAddExtension(p, ".qxm"); }));
}

TEST(PathApi, RootsAndKinds) {
    struct Case {
        const char* path;
        BOOL relative, root, unc;
        const char* strippedToRoot;
        const char* strippedPath;
    };
    // A drive with separator, a lone separator and a UNC server share count as roots; a bare drive
    // is neither relative nor a root; a UNC path with more after the share is not a root;
    // PathStripPath keeps the last component, trailing separator included.
    const Case cases[] = {
        {"C:\\dir\\f.txt", FALSE, FALSE, FALSE, "C:\\", "f.txt"},
        {"C:\\", FALSE, TRUE, FALSE, "C:\\", "C:\\"},
        {"C:", FALSE, FALSE, FALSE, "C:", "C:"},
        {"\\", FALSE, TRUE, FALSE, "\\", "\\"},
        {"/home/u/f", FALSE, FALSE, FALSE, "/", "f"},
        {"\\\\server\\share", FALSE, TRUE, TRUE, "\\\\server\\share", "share"},
        {"\\\\server\\share\\", FALSE, TRUE, TRUE, "\\\\server\\share", "share\\"},
        {"//server/share/x", FALSE, FALSE, TRUE, "//server/share", "x"},
        {"dir\\f.txt", TRUE, FALSE, FALSE, "", "f.txt"},
        {"f.txt", TRUE, FALSE, FALSE, "", "f.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.relative, PathIsRelative(c.path)) << c.path;
        EXPECT_EQ(c.root, PathIsRoot(c.path)) << c.path;
        EXPECT_EQ(c.unc, PathIsUNC(c.path)) << c.path;
        EXPECT_EQ(c.strippedToRoot, InPlace(c.path, [](char* p) { PathStripToRoot(p); })) << c.path;
        EXPECT_EQ(c.strippedPath, InPlace(c.path, [](char* p) { PathStripPath(p); })) << c.path;
    }
}

TEST(PathApi, SplitpathAsTheRuntimeDoes) {
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* fname;
        const char* ext;
    };
    // _splitpath treats everything up to the last separator as the folder, puts a leading-dot name
    // wholly in the extension and a lone trailing dot in the extension; every case must also
    // rebuild to the same text with _makepath.
    const Case cases[] = {
        {"C:\\dir\\sub\\file.txt", "C:", "\\dir\\sub\\", "file", ".txt"},
        {"C:/dir/sub/file.txt", "C:", "/dir/sub/", "file", ".txt"},
        {"c:file.tar.gz", "c:", "", "file.tar", ".gz"},
        {"\\\\server\\share\\doc", "", "\\\\server\\share\\", "doc", ""},
        {"/home/u/.profile", "", "/home/u/", "", ".profile"},
        {"dir.v2\\noext", "", "dir.v2\\", "noext", ""},
        {"name.", "", "", "name", "."},
        {"C:\\dir\\", "C:", "\\dir\\", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
        _splitpath(c.path, drive, dir, fname, ext);
        EXPECT_STREQ(c.drive, drive) << c.path;
        EXPECT_STREQ(c.dir, dir) << c.path;
        EXPECT_STREQ(c.fname, fname) << c.path;
        EXPECT_STREQ(c.ext, ext) << c.path;
        char joined[_MAX_PATH];
        _makepath(joined, drive, dir, fname, ext);
        EXPECT_STREQ(c.path, joined) << "split and made again";
    }
    char fname[_MAX_FNAME];
    _splitpath("C:\\only\\name.txt", nullptr, nullptr, fname, nullptr);
    EXPECT_STREQ("name", fname) << "outputs may be left out";
    char made[_MAX_PATH];
    // _makepath adds the colon after the drive, a backslash after a folder lacking one and the dot
    // before the extension.
    _makepath(made, "D", "dir", "f", "txt");
    EXPECT_STREQ("D:dir\\f.txt", made);
}

TEST(PathApi, FileSystemQueries) {
    const std::string folder = corvale::test::MakeTempFolder("path-api-");
    // The file is created with a slash but queried with backslashes, so queries accept either
    // separator.
    std::ofstream(folder + "/present.txt") << "x";
    EXPECT_TRUE(PathFileExists((folder + "\\present.txt").c_str()));
    EXPECT_FALSE(PathFileExists((folder + "\\absent.txt").c_str()));
    EXPECT_FALSE(PathIsDirectory((folder + "/present.txt").c_str()));
    // PathIsDirectory returns the attribute flag itself, not just TRUE.
    EXPECT_EQ(static_cast<BOOL>(FILE_ATTRIBUTE_DIRECTORY), PathIsDirectory((folder + "\\").c_str()));
    std::filesystem::remove_all(folder);
}

TEST(PathApi, FullPathsFromTheCurrentFolder) {
    const std::string folder = corvale::test::MakeTempFolder("full-path-");
    char previous[4096];
    // The starting folder is saved and restored at the end so later tests do not run from the
    // temporary folder.
    ASSERT_NE(0u, GetCurrentDirectory(sizeof previous, previous));
    ASSERT_TRUE(SetCurrentDirectory(folder.c_str()));
    // Expectations use the current path as the system reports it rather than the folder string.
    const std::string current = std::filesystem::current_path().string();

    char out[MAX_PATH];
    // A relative path is resolved against the current folder and written with slashes; a path with
    // a drive is only canonicalized.
    EXPECT_TRUE(AfxFullPath(out, "sub\\..\\file.txt"));
    EXPECT_EQ(current + "/file.txt", std::string(out));
    EXPECT_TRUE(AfxFullPath(out, "C:\\dir\\..\\x.txt"));
    EXPECT_STREQ("C:\\x.txt", out);

    // With a null buffer _fullpath allocates the result, which the caller releases with free.
    char* made = _fullpath(nullptr, "a/./b", 0);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(current + "/a/b", std::string(made));
    std::free(made);
    char small[4];
    // A buffer too small for the result gives nullptr.
    EXPECT_EQ(nullptr, _fullpath(small, "a", sizeof small));

    LPTSTR filePart = nullptr;
    // filePart points into out at the last component.
    DWORD length = GetFullPathName("d\\name.ext", MAX_PATH, out, &filePart);
    EXPECT_EQ(std::strlen(out), length);
    ASSERT_NE(nullptr, filePart);
    EXPECT_STREQ("name.ext", filePart);
    // On success the return excludes the terminator; on a short buffer it is the size needed
    // including it, hence length + 1.
    EXPECT_EQ(length + 1, GetFullPathName("d\\name.ext", 3, out, nullptr))
        << "a short buffer asks for the size";

    ASSERT_TRUE(SetCurrentDirectory(previous));
    std::filesystem::remove_all(folder);
}
