/*
 * Tests how a save replaces a file. ReserveSavingFile gives a temporary file for the target, the
 * writer fills it, and ReplaceWithSavingFile puts it in the target's place. SavedFileOf follows
 * the target through its chain of symbolic links, so the links stay and only the final file gets
 * the new text. A save keeps the mode of the file it replaces and is refused with
 * ERROR_ACCESS_DENIED when that file refuses writing, even if it turned read-only while the
 * temporary was written. The fixture gives each test a fresh folder and removes it afterwards.
 */
#include "platform/core/saving_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/win_error.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

class SavingFileTest : public ::testing::Test {
  protected:
    void SetUp() override { m_folder = corvale::test::MakeTempFolder("saving-file"); }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing during teardown.
        fs::remove_all(m_folder, ignored);
    }
    std::string At(const std::string& relative) const { return m_folder + "/" + relative; }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Saves `text` over `target` as every writer does: reserve, write, replace.
    static bool Save(const std::string& target, const std::string& text) {
        const std::string temporary = corvale::ReserveSavingFile(target);
        // An empty name means the reservation failed, so nothing is written and the save reports
        // failure.
        if (temporary.empty())
            return false;
        Write(temporary, text);
        return corvale::ReplaceWithSavingFile(temporary, target);
    }
    static mode_t ModeOf(const std::string& path) {
        struct stat info {};
        // Only the permission bits, including setuid, setgid and sticky, are kept; a path that
        // stat cannot read gives 0.
        return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }

    std::string m_folder;
};

TEST_F(SavingFileTest, TheFileASaveWritesIsTheEndOfTheTargetsLinks) {
    fs::create_directories(At("projects/deeper"));
    Write(At("projects/deeper/site.qxm"), "old");
    fs::create_symlink("deeper/site.qxm", At("projects/hop.qxm"));  // relative to its own folder
    fs::create_symlink(At("projects/hop.qxm"), At("site.qxm"));     // absolute
    // A link to a missing file and two links naming each other cover a chain that ends in nothing
    // and one that never ends.
    fs::create_symlink("missing.qxm", At("dangling.qxm"));
    fs::create_symlink("loop-b", At("loop-a"));
    fs::create_symlink("loop-a", At("loop-b"));
    struct Case {
        const char* what;
        std::string target;
        std::string saved;  // empty: the links cannot be followed
    } cases[] = {
        {"a plain file", At("projects/deeper/site.qxm"), At("projects/deeper/site.qxm")},
        {"a new file", At("new.qxm"), At("new.qxm")},
        {"a chain of an absolute and a relative link", At("site.qxm"), At("projects/deeper/site.qxm")},
        {"a link to a missing file", At("dangling.qxm"), At("missing.qxm")},
        {"links in a loop", At("loop-a"), ""},
    };
    for (const Case& c : cases) {
        std::string saved;
        const bool followed = corvale::SavedFileOf(c.target, saved);
        EXPECT_EQ(followed, !c.saved.empty()) << c.what;
        if (followed) {
            // The followed path may hold . or .. steps, so it is compared in lexically normal
            // form.
            EXPECT_EQ(fs::path(saved).lexically_normal(), fs::path(c.saved)) << c.what;
        } else {
            // A loop that cannot be followed leaves errno set to ELOOP.
            EXPECT_EQ(errno, ELOOP) << c.what;
        }
    }
    // Saving through the chain keeps both links as links and writes only the final file; a save
    // through the loop fails with ERROR_CANT_RESOLVE_FILENAME.
    ASSERT_TRUE(Save(At("site.qxm"), "new"));
    EXPECT_TRUE(fs::is_symlink(At("site.qxm")));
    EXPECT_TRUE(fs::is_symlink(At("projects/hop.qxm")));
    EXPECT_EQ(Read(At("projects/deeper/site.qxm")), "new");
    EXPECT_FALSE(Save(At("loop-a"), "lost"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANT_RESOLVE_FILENAME));
}

TEST_F(SavingFileTest, ASaveKeepsTheModeOrIsRefusedWhenTheFileRefusesWriting) {
    struct Case {
        mode_t mode;
        bool refused;
    } cases[] = {{0600, false}, {0640, false}, {0755, false}, {0444, true}, {0400, true}, {0200, false}};
    for (const Case& c : cases) {
        const std::string path = At("file-" + std::to_string(c.mode));
        Write(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(corvale::RefusesWriting(path, info), c.refused) << std::oct << c.mode;
        EXPECT_EQ(Save(path, "new"), !c.refused) << std::oct << c.mode;
        if (c.refused) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << std::oct << c.mode;
        }
        ::chmod(path.c_str(), 0600);
        EXPECT_EQ(Read(path), c.refused ? "old" : "new") << std::oct << c.mode;
        ::chmod(path.c_str(), c.mode);
        EXPECT_EQ(ModeOf(path), c.mode) << std::oct << c.mode;
    }
    size_t left = 0;
    for (const auto& entry : fs::directory_iterator(m_folder))
        left += entry.path().filename().string().find(".saving") != std::string::npos;
    EXPECT_EQ(left, 0u) << "a refused or finished save leaves no temporary file";
}

TEST_F(SavingFileTest, AFileMadeReadOnlyWhileItWasWrittenIsStillRefused) {
    const std::string path = At("site.qxm");
    Write(path, "old");
    const std::string temporary = corvale::ReserveSavingFile(path);
    ASSERT_FALSE(temporary.empty());
    // The temporary is created with mode 0600 whatever the target's mode.
    EXPECT_EQ(ModeOf(temporary), 0600u) << "the replacement is private while it is written";
    Write(temporary, "new");
    // The target turns read-only only after the reservation, so the refusal must come from the
    // replace step, which also removes the temporary.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(corvale::ReplaceWithSavingFile(temporary, path));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(Read(path), "old");
}

TEST_F(SavingFileTest, ANewFileTakesTheModeItsWriterAsksFor) {
    // With umask 022 the requested mode loses group and other write: 0666 gives 0644, and 0600
    // stays 0600. The old umask is restored after the loop.
    const mode_t mask = ::umask(022);
    for (unsigned mode : {0666u, 0600u}) {
        const std::string path = At("new-" + std::to_string(mode));
        const std::string temporary = corvale::ReserveSavingFile(path, mode);
        ASSERT_FALSE(temporary.empty());
        ASSERT_TRUE(corvale::ReplaceWithSavingFile(temporary, path));
        EXPECT_EQ(ModeOf(path), mode & ~0022u) << std::oct << mode;
    }
    ::umask(mask);
}

}  // namespace
