/*
 * Tests the registry store's hive file under concurrent writers, writers killed mid-save,
 * unreadable or oddly typed files at the hive path, explicit reloads, value size limits and its
 * read and encoding counters. Each test writes through the Win32-style registry calls or the seed
 * helpers, then parses the file with ReadHiveText to check what actually reached disk. Child
 * processes come from fork and report back by exit status or over a pipe, and the parent ends them
 * with SIGKILL at a chosen moment. SetMidSaveHook, ForgetMemoryState and ReloadFromDisk steer
 * where a save stops and whether the next access starts from the file.
 */
#include "platform/registry/registry_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/win_error.h"
#include "platform/registry/hive_text.h"
#include "platform/registry/registry_api.h"
#include "platform/registry/registry_seed.h"
#include "tests/support/temp_home.h"

namespace corvale::registry {
namespace {

// Copies the whole stream into a string; a path that cannot be opened yields empty text rather
// than an error.
std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Zero-pads the index to four digits after the prefix, so Name('A', 7) gives "A0007"; the 16-byte
// buffer holds any int index with its terminator.
std::string Name(char prefix, int index) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%c%04d", prefix, index);
    return buffer;
}

// Runs `body` in a child process; the child ends with its result as exit status.
pid_t Spawn(const std::function<int()>& body) {
    // The child calls _exit, not return, so it runs no static destructors or atexit handlers and
    // cannot flush buffers or run gtest teardown copied from the parent; only the low 8 bits of
    // body's result survive as the status.
    pid_t child = fork();
    if (child == 0)
        _exit(body());
    return child;
}

int ExitStatus(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code, so -1 is returned, which never matches an
    // expected 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes `count` REG_DWORD values named Name(prefix, i) with data i; a nonzero return from a
// registry call is a failure, reported as 10 for the key and 11 for a value, so the parent can
// tell which step failed.
int WriteValues(char prefix, int count) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Race", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr))
        return 10;
    for (int i = 0; i < count; ++i) {
        DWORD value = static_cast<DWORD>(i);
        if (RegSetValueEx(key, Name(prefix, i).c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4))
            return 11;
    }
    RegCloseKey(key);
    return 0;
}

class RegistryStoreTest : public ::testing::Test {
  protected:
    // The fixture's only member, built before and destroyed after each test body.
    test::TempHome m_home;
};

// The first Parent seed leaves this process holding the hive in memory; the second, after both
// children finish, saves again, and the count check below passes only if that save merged the
// children's values instead of writing back the stale copy.
TEST_F(RegistryStoreTest, TwoProcessesWritingAtOnceKeepEachOthersValues) {
    constexpr int kCount = 200;
    // A value this process holds in memory before the others write must not bring back
    // a stale picture of the file either.
    SeedDword(HKEY_CURRENT_USER, "Software\\Race", "Parent", 1);
    pid_t first = Spawn([] { return WriteValues('A', kCount); });
    pid_t second = Spawn([] { return WriteValues('B', kCount); });
    EXPECT_EQ(0, ExitStatus(first));
    EXPECT_EQ(0, ExitStatus(second));
    SeedDword(HKEY_CURRENT_USER, "Software\\Race", "Parent", 2);

    ParsedHive onDisk = ReadHiveText(FileText(HiveFilePath(HKEY_CURRENT_USER)), "HKEY_CURRENT_USER");
    EXPECT_EQ(0, onDisk.damagedLines);
    RegistryKey* race = onDisk.root->Find({"Software", "Race"});
    ASSERT_NE(nullptr, race);
    // 200 'A' values plus 200 'B' values plus Parent gives 401.
    EXPECT_EQ(2u * kCount + 1, race->Values().size());
    for (char prefix : {'A', 'B'}) {
        for (int i = 0; i < kCount; ++i) {
            const RegistryValue* value = race->FindValue(Name(prefix, i));
            ASSERT_NE(nullptr, value) << Name(prefix, i) << " was lost";
            // On a little-endian host the first stored byte is the DWORD's low byte, and every i
            // below 200 fits in it.
            EXPECT_EQ(static_cast<BYTE>(i), value->data[0]);
        }
    }
}

TEST_F(RegistryStoreTest, AProcessKilledWhileSavingLeavesACompleteFile) {
    // A large value makes every save long, so that the kill lands inside one.
    std::vector<BYTE> ballast(256 * 1024, 0x5A);
    ASSERT_EQ(0, SeedValue(HKEY_CURRENT_USER, "Software\\Kill", "Ballast", REG_BINARY, ballast.data(),
                           static_cast<DWORD>(ballast.size())));
    int reports[2];
    ASSERT_EQ(0, pipe(reports));
    pid_t writer = Spawn([&] {
        close(reports[0]);
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kill", 0, KEY_WRITE, &key))
            return 10;
        // Each index is reported only after RegSetValueEx returned, so a reported index names a
        // write that completed.
        for (int i = 0;; ++i) {
            DWORD value = static_cast<DWORD>(i);
            if (RegSetValueEx(key, Name('v', i).c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4))
                return 11;
            if (write(reports[1], &i, sizeof i) != sizeof i)
                return 12;
        }
    });
    close(reports[1]);
    constexpr int kReportedBeforeKill = 40;
    int last = -1;
    // After 40 reads `last` is 39; each read must return a whole int, or the test stops before the
    // kill.
    for (int received = 0; received < kReportedBeforeKill; ++received)
        ASSERT_EQ(static_cast<ssize_t>(sizeof last), read(reports[0], &last, sizeof last));
    kill(writer, SIGKILL);
    int status = 0;
    waitpid(writer, &status, 0);
    close(reports[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    ParsedHive onDisk = ReadHiveText(FileText(HiveFilePath(HKEY_CURRENT_USER)), "HKEY_CURRENT_USER");
    EXPECT_EQ(0, onDisk.damagedLines);
    RegistryKey* key = onDisk.root->Find({"Software", "Kill"});
    ASSERT_NE(nullptr, key);
    ASSERT_NE(nullptr, key->FindValue("Ballast"));
    EXPECT_EQ(ballast, key->FindValue("Ballast")->data);
    // Every write reported as done is there, and the ones after it form an unbroken run.
    std::size_t written = key->Values().size() - 1;
    EXPECT_GE(written, static_cast<std::size_t>(last + 1));
    // The v-values must run without gaps from v0000, so the kill never leaves a later write on
    // disk without an earlier one.
    for (std::size_t i = 0; i < written; ++i)
        EXPECT_NE(nullptr, key->FindValue(Name('v', static_cast<int>(i)))) << i;

    // The dead writer's lock went with it.
    EXPECT_EQ(0, SeedDword(HKEY_CURRENT_USER, "Software\\Kill", "After", 1));
}

TEST_F(RegistryStoreTest, AProcessKilledHalfWayThroughASaveLeavesTheOldFile) {
    ASSERT_EQ(0,
              SeedString(HKEY_CURRENT_USER, "Software\\Brackwen\\Corvale\\Settings", "UserAgent", "before"));
    // Snapshot of the exact file text, compared byte for byte after the kill.
    const std::string before = FileText(HiveFilePath(HKEY_CURRENT_USER));
    int stopped[2];
    ASSERT_EQ(0, pipe(stopped));
    pid_t writer = Spawn([&] {
        close(stopped[0]);
        // The hook signals the parent and then blocks in pause until SIGKILL arrives, so the kill
        // always falls inside the save rather than before or after it.
        SetMidSaveHook([&] {
            char half = 'h';
            if (write(stopped[1], &half, 1) == 1)
                pause(); // killed here, half of the new file written
        });
        SeedString(HKEY_CURRENT_USER, "Software\\Brackwen\\Corvale\\Settings", "UserAgent",
                   "after, and long enough to need more than one write of the text");
        return 0;
    });
    close(stopped[1]);
    char half = 0;
    ASSERT_EQ(1, read(stopped[0], &half, 1));
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    close(stopped[0]);

    EXPECT_EQ(before, FileText(HiveFilePath(HKEY_CURRENT_USER)));
    // Drops this process's in-memory state so the query below has to be answered from the file.
    ForgetMemoryState();
    char text[64] = {};
    HKEY key = nullptr;
    ASSERT_EQ(0, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Brackwen\\Corvale", 0, KEY_READ, &key));
    // In/out size: the buffer's capacity going in, the bytes stored coming out.
    DWORD bytes = sizeof text;
    HKEY settings = nullptr;
    ASSERT_EQ(0, RegOpenKeyEx(key, "Settings", 0, KEY_READ, &settings));
    EXPECT_EQ(
        0, RegQueryValueEx(settings, "UserAgent", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &bytes));
    EXPECT_STREQ("before", text);
    RegCloseKey(settings);
    RegCloseKey(key);
    // The next writer finds the lock free and the file whole.
    EXPECT_EQ(0,
              SeedString(HKEY_CURRENT_USER, "Software\\Brackwen\\Corvale\\Settings", "UserAgent", "again"));
}

TEST_F(RegistryStoreTest, AHiveFileThatCannotBeReadIsNeverOverwritten) {
    // Something that exists at the hive's place but reads as no text.
    std::string path = HiveFilePath(HKEY_CURRENT_USER);
    // A directory at the hive path opens but gives no text; the store must refuse writes with
    // ERROR_ACCESS_DENIED rather than replace it.
    ASSERT_EQ(0, mkdir(path.c_str(), 0700));
    EXPECT_EQ(ERROR_ACCESS_DENIED, SeedDword(HKEY_CURRENT_USER, "Software\\X", "v", 1));
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\X", 0, KEY_READ, &key));
    struct stat info {};
    ASSERT_EQ(0, stat(path.c_str(), &info));
    // Still a directory, so the failed write neither removed nor replaced it.
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    rmdir(path.c_str());
    EXPECT_EQ(ERROR_SUCCESS, SeedDword(HKEY_CURRENT_USER, "Software\\X", "v", 1)) << "readable again";
}

TEST_F(RegistryStoreTest, ValuesNeverWrittenLeaveNoFileBehind) {
    HKEY key = nullptr;
    // 2 is ERROR_FILE_NOT_FOUND; the open fails because nothing was ever written.
    EXPECT_EQ(2, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Brackwen\\Corvale\\Settings", 0, KEY_READ, &key));
    std::ifstream file(HiveFilePath(HKEY_CURRENT_USER));
    EXPECT_FALSE(file.good()) << "reading alone writes nothing";
}

TEST_F(RegistryStoreTest, ReloadFromDiskPicksUpAnEditedFile) {
    SeedDword(HKEY_CURRENT_USER, "Software\\Edit", "v", 1);
    std::string path = HiveFilePath(HKEY_CURRENT_USER);
    std::string text = FileText(path);
    // Both strings are 14 characters long, so the edit leaves the file's size unchanged.
    std::size_t at = text.find("dword:00000001");
    ASSERT_NE(std::string::npos, at);
    text.replace(at, 14, "dword:00000003");
    // Same size, possibly the same time stamp: only an explicit reload is sure to see it.
    std::ofstream(path, std::ios::trunc) << text;
    ReloadFromDisk();
    HKEY key = nullptr;
    ASSERT_EQ(0, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Edit", 0, KEY_READ, &key));
    DWORD value = 0, size = 4;
    EXPECT_EQ(0, RegQueryValueEx(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size));
    EXPECT_EQ(3u, value);
    RegCloseKey(key);
}

TEST_F(RegistryStoreTest, ValuesLargerThanOneMegabyteAreRefused) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Big", 0, nullptr, 0, KEY_ALL_ACCESS,
                                            nullptr, &key, nullptr));
    std::vector<BYTE> data(kMaxValueBytes + 1, 0x5A);
    // One byte over the limit is refused, and the query below confirms no value was created.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueEx(key, "over", 0, REG_BINARY, data.data(), kMaxValueBytes + 1));
    DWORD size = 0;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueEx(key, "over", nullptr, nullptr, nullptr, &size));
    // Exactly kMaxValueBytes is accepted, and a query with null data still reports the stored
    // size.
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "limit", 0, REG_BINARY, data.data(), kMaxValueBytes));
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "limit", nullptr, nullptr, nullptr, &size));
    EXPECT_EQ(kMaxValueBytes, size);
    RegCloseKey(key);
}

TEST_F(RegistryStoreTest, AChangeReadsTheHiveFileAgainOnlyWhenItChanged) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Large", 0, nullptr, 0, KEY_ALL_ACCESS,
                                            nullptr, &key, nullptr));
    std::vector<BYTE> large(kMaxValueBytes, 0x11);
    // Three values of the maximum size make the file large, so an unneeded re-read would be
    // costly.
    for (const char* name : {"a", "b", "c"})
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, name, 0, REG_BINARY, large.data(), kMaxValueBytes));
    RegistryStore& store = RegistryStore::Instance();
    const unsigned long long reads = store.FileReads();
    for (DWORD i = 0; i < 5; ++i)
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "small", 0, REG_DWORD, reinterpret_cast<BYTE*>(&i), 4));
    // Saves made by this process alone must not make the store read the file again.
    EXPECT_EQ(reads, store.FileReads()) << "the file was only written by this process";

    // Another process changes the file: the next change reads it and keeps that value.
    pid_t child = Spawn([] {
        // The forked child inherits the parent's in-memory hive; forgetting it makes the child
        // start from the file.
        ForgetMemoryState();
        return SeedDword(HKEY_CURRENT_USER, "Software\\Large", "theirs", 7) == ERROR_SUCCESS ? 0 : 1;
    });
    ASSERT_EQ(0, ExitStatus(child));
    DWORD mine = 9;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "mine", 0, REG_DWORD, reinterpret_cast<BYTE*>(&mine), 4));
    // Exactly one read: the child's change to the file is noticed once, on the next write.
    EXPECT_EQ(reads + 1, store.FileReads());
    DWORD value = 0, size = 4;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "theirs", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size));
    EXPECT_EQ(7u, value);
    RegCloseKey(key);
}

TEST_F(RegistryStoreTest, SettingsWrittenBesideALargeValueDoNotEncodeItAgainAtEachSave) {
    // A hive file that holds a large text (a hand-edited or long-grown settings file), into
    // which a first start writes the settings it did not find, one at a time.
    const std::string large(4 << 20, 'x');
    const std::string path = HiveFilePath(HKEY_CURRENT_USER);
    std::ofstream(path) << "Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_CURRENT_USER\\Software\\Brackwen\\Corvale\\Settings]\n"
                           "\"Large\"=\""
                        << large << "\"\n";
    ForgetMemoryState();
    RegistryStore& store = RegistryStore::Instance();
    const unsigned long long encodedBefore = store.ValueBytesEncoded();
    HKEY window = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Brackwen\\Corvale\\Settings\\Window", 0,
                                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &window, nullptr));
    constexpr int kSettings = 16;
    for (DWORD i = 0; i < kSettings; ++i)
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(window, Name('s', static_cast<int>(i)).c_str(), 0, REG_DWORD,
                                               reinterpret_cast<BYTE*>(&i), 4));
    RegCloseKey(window);
    // Encoding the 4 MiB value at each of the 16 saves would total 64 MiB; the bound of 8 MiB
    // allows it to be encoded at most once with room to spare.
    EXPECT_LT(store.ValueBytesEncoded() - encodedBefore, 2 * large.size())
        << "the large value is encoded once, not at each of the " << kSettings << " saves";

    ParsedHive onDisk = ReadHiveText(FileText(path), "HKEY_CURRENT_USER");
    EXPECT_EQ(0, onDisk.damagedLines);
    const RegistryKey* settings = onDisk.root->Find({"Software", "Brackwen", "Corvale", "Settings"});
    ASSERT_NE(nullptr, settings);
    ASSERT_NE(nullptr, settings->FindValue("Large"));
    // The stored data is the text plus one terminating NUL byte.
    EXPECT_EQ(large.size() + 1, settings->FindValue("Large")->data.size());
    EXPECT_EQ(static_cast<std::size_t>(kSettings), settings->FindSubkey("Window")->Values().size());

    // The large value changed is saved as it is now, not as it was first written.
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Brackwen\\Corvale\\Settings", 0, KEY_ALL_ACCESS, &key));
    // A REG_SZ of the maximum size ending in NUL; if the large value's earlier encoding were kept
    // and reused, the file would still hold the 'x' text and the comparison below would fail.
    std::vector<BYTE> changed(kMaxValueBytes, 'y');
    changed.back() = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Large", 0, REG_SZ, changed.data(), kMaxValueBytes));
    RegCloseKey(key);
    onDisk = ReadHiveText(FileText(path), "HKEY_CURRENT_USER");
    settings = onDisk.root->Find({"Software", "Brackwen", "Corvale", "Settings"});
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(changed, settings->FindValue("Large")->data);
}

TEST_F(RegistryStoreTest, AHiveThatDidNotReadBackWholeIsKeptAsideBeforeTheFirstWrite) {
    const std::string path = HiveFilePath(HKEY_CURRENT_USER);
    // The last line cannot be parsed, so the hive reads back incomplete while "good" is still
    // recovered.
    const std::string damaged = "Windows Registry Editor Version 5.00\n"
                                "\n"
                                "[HKEY_CURRENT_USER\\Software\\Kept]\n"
                                "\"good\"=dword:00000001\n"
                                "\"odd\"=something only a newer writer knows\n";
    std::ofstream(path) << damaged;
    ReloadFromDisk();
    // With CORVALE_DEBUG set, the store's message about the kept copy goes to stderr, which is
    // captured here.
    setenv("CORVALE_DEBUG", "1", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ERROR_SUCCESS, SeedDword(HKEY_CURRENT_USER, "Software\\Kept", "new", 2));
    EXPECT_EQ(ERROR_SUCCESS, SeedDword(HKEY_CURRENT_USER, "Software\\Kept", "newer", 3));
    const std::string said = ::testing::internal::GetCapturedStderr();
    unsetenv("CORVALE_DEBUG");
    // The copy holds the damaged text exactly as it was before the first write.
    EXPECT_EQ(damaged, FileText(path + ".bad"));
    EXPECT_NE(std::string::npos, said.find(path + ".bad"));
    // Over two writes the copy's name is printed only once, since first and last match land at the
    // same place.
    EXPECT_EQ(said.find(".bad"), said.rfind(".bad")) << "said once: " << said;
    const std::string saved = FileText(path);
    EXPECT_NE(std::string::npos, saved.find("\"good\"=dword:00000001"));
    EXPECT_NE(std::string::npos, saved.find("\"newer\"=dword:00000003"));

    // A whole file is written over without a copy; the one copy stays as it was.
    std::ofstream(path + ".bad") << "older copy";
    EXPECT_EQ(ERROR_SUCCESS, SeedDword(HKEY_CURRENT_USER, "Software\\Kept", "newest", 4));
    EXPECT_EQ("older copy", FileText(path + ".bad"));
}

TEST_F(RegistryStoreTest, AHiveFileThatIsNoPlainFileIsSetAsideUnreadAndTheDefaultsHold) {
    const std::string path = HiveFilePath(HKEY_CURRENT_USER);
    struct Case {
        const char* what;
        std::function<void()> make;
        // Checks, with lstat results, that what was set aside is still the same kind of object the
        // case created.
        bool (*isKept)(const struct stat&);
    };
    // A FIFO with no writer, a symlink to /dev/zero and a 200 MiB sparse file, each of which
    // reading in full would block, never end or take far too long.
    const Case cases[] = {
        {"a pipe no one writes to", [&] { ASSERT_EQ(0, mkfifo(path.c_str(), 0600)); },
         [](const struct stat& info) { return S_ISFIFO(info.st_mode); }},
        {"a link to an endless device", [&] { ASSERT_EQ(0, symlink("/dev/zero", path.c_str())); },
         [](const struct stat& info) { return S_ISLNK(info.st_mode); }},
        {"a sparse file of 200 MB",
         [&] {
             std::ofstream{path};
             ASSERT_EQ(0, truncate(path.c_str(), 200 << 20));
         },
         [](const struct stat& info) { return S_ISREG(info.st_mode) && info.st_size == (200 << 20); }},
    };
    for (const Case& c : cases) {
        // Clears the previous case's copy so the lstat below can only find this case's.
        std::remove((path + ".bad").c_str());
        c.make();
        setenv("CORVALE_DEBUG", "1", 1);
        ::testing::internal::CaptureStderr();
        ReloadFromDisk();
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kept", 0, KEY_READ, &key))
            << c.what;
        const std::string said = ::testing::internal::GetCapturedStderr();
        unsetenv("CORVALE_DEBUG");
        // The message must explain that the path was skipped, not merely that it was empty.
        EXPECT_NE(std::string::npos, said.find(path + " was not read because")) << c.what << ": " << said;
        struct stat kept {};
        // lstat, not stat, so a symlink is checked itself rather than the device it points to.
        ASSERT_EQ(0, lstat((path + ".bad").c_str(), &kept)) << c.what << " was set aside";
        EXPECT_TRUE(c.isKept(kept)) << c.what;
        // The next setting is written to a new file of its own.
        EXPECT_EQ(ERROR_SUCCESS, SeedDword(HKEY_CURRENT_USER, "Software\\Kept", "v", 1)) << c.what;
        EXPECT_NE(std::string::npos, FileText(path).find("\"v\"=dword:00000001")) << c.what;
        // Leaves the path empty for the next case's make step.
        std::remove(path.c_str());
    }
    std::remove((path + ".bad").c_str());
}

TEST_F(RegistryStoreTest, ASaveKilledMidwayLeavesATemporaryFileTheNextSaveRemoves) {
    ASSERT_EQ(0, SeedString(HKEY_CURRENT_USER, "Software\\Left", "v", "before"));
    const std::string path = HiveFilePath(HKEY_CURRENT_USER);
    const std::string folder = path.substr(0, path.rfind('/'));
    const std::string name = path.substr(path.rfind('/') + 1);
    // Lists files in the hive's folder whose name starts with the hive name but is not the hive,
    // its .bad copy or its .lock file; rfind(name, 0) == 0 is a prefix test.
    auto temporaries = [&] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string file = entry.path().filename().string();
            if (file != name && file.rfind(name, 0) == 0 && file.find(".bad") == std::string::npos &&
                file.find(".lock") == std::string::npos)
                found.push_back(file);
        }
        return found;
    };
    int stopped[2];
    ASSERT_EQ(0, pipe(stopped));
    pid_t writer = Spawn([&] {
        close(stopped[0]);
        SetMidSaveHook([&] {
            char half = 'h';
            (void)!write(stopped[1], &half, 1);
            pause();
        });
        return SeedString(HKEY_CURRENT_USER, "Software\\Left", "v", "during");
    });
    close(stopped[1]);
    char half = 0;
    ASSERT_EQ(1, read(stopped[0], &half, 1));
    // While the child is paused mid-save exactly one temporary file exists, the one that save was
    // writing.
    ASSERT_EQ(1u, temporaries().size()) << "the killed save's own file";
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    close(stopped[0]);
    ASSERT_EQ(0, SeedString(HKEY_CURRENT_USER, "Software\\Left", "v", "after"));
    // The next save from another process must remove the dead writer's temporary file.
    EXPECT_TRUE(temporaries().empty()) << temporaries().front();
}

} // namespace
} // namespace corvale::registry
