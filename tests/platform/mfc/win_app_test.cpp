// The application object's own parts: the recent-file list, the command line and the
// way start-up reads and writes the profile.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/api.h"

namespace {

class RecentFileListTest : public ::testing::Test {
protected:
    void SetUp() override { m_app.SetRegistryKey("Brackwen"); }
    CWinApp m_app{"Corvale"};
};

std::vector<std::string> Names(CRecentFileList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i)
        names.push_back(static_cast<LPCTSTR>(list[i]));
    return names;
}

TEST_F(RecentFileListTest, NewestFirstAndAReopenedFileMovesToTheTop) {
    CRecentFileList list(0, "Recent File List", "File%d", 4);
    for (const char* name : {"/a.qxm", "/b.qxm", "/c.qxm", "/d.qxm", "/e.qxm"})
        list.Add(name);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/e.qxm", "/d.qxm", "/c.qxm", "/b.qxm"}));
    list.Add("/c.qxm");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/c.qxm", "/e.qxm", "/d.qxm", "/b.qxm"}));
    list.Remove(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/c.qxm", "/d.qxm", "/b.qxm", ""}));
}

TEST_F(RecentFileListTest, WrittenListReadsBackAndDropsRemovedEntries) {
    CRecentFileList list(0, "Recent File List", "File%d", 4);
    list.Add("/one.qxm");
    list.Add("/two.qxm");
    list.Add("/three.qxm");
    list.WriteList();
    list.Remove(0);
    list.Remove(0);
    list.WriteList();
    EXPECT_EQ(m_app.GetProfileString("Recent File List", "File1"), "/one.qxm");
    EXPECT_EQ(m_app.GetProfileString("Recent File List", "File2", "none"), "none");
    CRecentFileList reread(0, "Recent File List", "File%d", 4);
    reread.ReadList();
    EXPECT_EQ(Names(reread), (std::vector<std::string>{"/one.qxm", "", "", ""}));
}

TEST_F(RecentFileListTest, DisplayNamesDropTheCurrentFolderAndShortenLongPaths) {
    CRecentFileList list(0, "Recent File List", "File%d", 4, 30);
    list.Add("/home/user/projects/sites/a-rather-long-folder-name/site.qxm");
    list.Add("/home/user/site.qxm");
    list.Add("/home/user/sub/site.qxm");
    struct Case {
        int index;
        const char* currentDir;
        const char* expected;
    } cases[] = {
        {1, "/home/user", "site.qxm"},                 // in the current folder
        {0, "/home/user", "/home/user/sub/site.qxm"},  // below it: the path stays
        {2, "/tmp", "/home/user/project.../site.qxm"},  // too long: shortened in the middle
    };
    for (const Case& c : cases) {
        CString name;
        ASSERT_TRUE(list.GetDisplayName(name, c.index, c.currentDir, static_cast<int>(std::strlen(c.currentDir))));
        EXPECT_EQ(name, c.expected) << "entry " << c.index;
        EXPECT_LE(name.GetLength(), 30);
    }
    CString none;
    EXPECT_FALSE(list.GetDisplayName(none, 3, "/", 1)) << "an empty slot has no name";
}

TEST(CommandLineTest, ArgumentsSetTheShellCommand) {
    struct Case {
        std::vector<std::pair<const char*, BOOL>> params;
        int command;
        const char* fileName;
    } cases[] = {
        {{}, CCommandLineInfo::FileNew, ""},
        {{{"site.qxm", FALSE}}, CCommandLineInfo::FileOpen, "site.qxm"},
        {{{"p", TRUE}, {"site.qxm", FALSE}}, CCommandLineInfo::FilePrint, "site.qxm"},
        {{{"dde", TRUE}}, CCommandLineInfo::FileDDE, ""},
        {{{"Embedding", TRUE}}, CCommandLineInfo::FileNew, ""},
        {{{"Unregister", TRUE}}, CCommandLineInfo::AppUnregister, ""},
    };
    for (const Case& c : cases) {
        CCommandLineInfo info;
        for (size_t i = 0; i < c.params.size(); ++i)
            info.ParseParam(c.params[i].first, c.params[i].second, i + 1 == c.params.size());
        if (c.params.empty())
            info.ParseParam("", FALSE, TRUE);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.fileName);
    }
    CCommandLineInfo embedded;
    embedded.ParseParam("Embedding", TRUE, TRUE);
    EXPECT_TRUE(embedded.m_bRunEmbedded);
    EXPECT_FALSE(embedded.m_bShowSplash);
}

}  // namespace
