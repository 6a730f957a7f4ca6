// Every writer that replaces a user's file by writing a new one beside it and renaming it
// over the old one keeps what the old file was: its permission bits (and its owner and
// group), its symbolic link, and its refusal to be written. One table of writers, each put
// through the same cases; as root the table runs twice, the second time in a copy of the
// test that has become an ordinary user owning the files.
#include "framework/util/temporary_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/text_files.h"
#include "framework/app/url_download.h"
#include "platform/registry/registry_store.h"
#include "platform/user/test_answers.h"
#include "platform/web/store_index.h"
#include "tests/support/forked_process.h"
#include "tests/support/net/test_http_server.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using corvale::user::ModalKind;

// The user the table runs as when the test itself runs as root.
constexpr uid_t kOrdinaryUser = 65534;
constexpr gid_t kOrdinaryGroup = 65534;

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A document whose contents is one word.
class CWordDocument : public CDocument {
  public:
    CWordDocument() { m_bAutoDelete = FALSE; }
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar.Write(m_word.GetString(), static_cast<UINT>(m_word.GetLength()));
    }
    CString m_word;
};

struct Writer {
    const char* name;
    // The file this writer replaces, given a fresh folder (some writers have their own).
    std::function<std::string(const std::string& folder)> path;
    // Writes `word` into the file: 0, or the error the writer gave.
    std::function<DWORD(const std::string& path, const std::string& word)> write;
};

DWORD LastErrorUnless(bool done) { return done ? 0 : (::GetLastError() ? ::GetLastError() : 1); }

std::vector<Writer> Writers(const corvale::test::TestHttpServer& server) {
    auto inFolder = [](const char* name) {
        return [name](const std::string& folder) { return folder + "/" + name; };
    };
    return {
        {"document", inFolder("site.qxm"),
         [](const std::string& path, const std::string& word) -> DWORD {
             CWordDocument document;
             document.m_word = word.c_str();
             corvale::user::ResetAnswers();
             corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, ""});
             if (document.OnSaveDocument(path.c_str()))
                 return 0;
             // The user is told why: the one message of a file that may not be written.
             const auto& records = corvale::user::ModalRecords();
             return !records.empty() && records.back().text == "Access to " + path + " was denied."
                        ? ERROR_ACCESS_DENIED
                        : 1;
         }},
        {"text file", inFolder("sitemap.xml"),
         [](const std::string& path, const std::string& word) {
             return LastErrorUnless(WriteTextFileAtomically(path.c_str(), word.c_str()));
         }},
        {"shortcuts file", inFolder("Users_Shortcuts.shortcuts"),
         [](const std::string& path, const std::string& word) {
             return LastErrorUnless(WriteFileAtomically(path.c_str(), word.data(), static_cast<DWORD>(word.size())));
         }},
        {"settings text file", inFolder("ExternalTools.txt"),
         [](const std::string& path, const std::string& word) {
             return LastErrorUnless(
                 WriteTextFileReplacing(path.c_str(), [&](CStdioFile& file) { file.WriteString(word.c_str()); }));
         }},
        {"download", inFolder("page.txt"),
         [&server](const std::string& path, const std::string& word) {
             // The echo answers the agent: the word comes back as the file's contents.
             return LastErrorUnless(
                 DownloadUrlToFile(server.url("/echo").c_str(), path.c_str(), word.c_str(), nullptr) != FALSE);
         }},
        {"browser store", inFolder("cookies.index"),
         [](const std::string& path, const std::string& word) {
             return LastErrorUnless(corvale::web::WriteStoreIndex(path, {{word}}));
         }},
        {"settings hive",
         [](const std::string&) {
             return corvale::registry::RegistryStore::Instance().HiveFilePath(corvale::registry::Hive::CurrentUser);
         },
         [](const std::string&, const std::string& word) -> DWORD {
             HKEY key = nullptr;
             LONG result = ::RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Brackwen\\SavedFileTest", 0, nullptr, 0,
                                            KEY_ALL_ACCESS, nullptr, &key, nullptr);
             if (result != ERROR_SUCCESS)
                 return static_cast<DWORD>(result);
             result = ::RegSetValueEx(key, "Word", 0, REG_SZ, reinterpret_cast<const BYTE*>(word.c_str()),
                                      static_cast<DWORD>(word.size() + 1));
             ::RegCloseKey(key);
             return static_cast<DWORD>(result);
         }},
    };
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// What the table found wrong, one line each; empty when everything held.
class Findings {
  public:
    void Check(bool held, const std::string& writer, const std::string& what) {
        if (!held)
            m_text << writer << ": " << what << "\n";
    }
    std::string Text() const { return m_text.str(); }

  private:
    std::ostringstream m_text;
};

bool LeftTemporaryFiles(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".saving") != std::string::npos || name.find(".download") != std::string::npos)
            return true;
    }
    return false;
}

// Puts every writer through the cases in folders below `root`; `asRoot` adds the check of
// the owner a file had.
std::string RunWriterTable(const std::string& root, const std::vector<Writer>& writers, bool asRoot) {
    Findings found;
    int round = 0;
    auto& registry = corvale::registry::RegistryStore::Instance();
    for (const Writer& writer : writers) {
        const std::string w = writer.name;
        registry.Forget();  // what a case did to the hive's file is read afresh
        // A private file stays private, and (where the process may) its owner's.
        {
            const std::string folder = root + "/private-" + std::to_string(round++);
            fs::create_directories(folder);
            const std::string path = writer.path(folder);
            found.Check(writer.write(path, "before") == 0, w, "the first write failed");
            ::chmod(path.c_str(), 0600);
            if (asRoot)
                found.Check(::chown(path.c_str(), kOrdinaryUser, kOrdinaryGroup) == 0, w, "chown failed");
            const DWORD error = writer.write(path, "after");
            found.Check(error == 0, w, "saving over a 0600 file failed with " + std::to_string(error));
            found.Check(FileText(path).find("after") != std::string::npos, w, "the 0600 file was not written");
            found.Check(ModeOf(path) == 0600, w, "a 0600 file became " + std::to_string(ModeOf(path)));
            struct stat info {};
            ::stat(path.c_str(), &info);
            if (asRoot)
                found.Check(info.st_uid == kOrdinaryUser && info.st_gid == kOrdinaryGroup, w,
                            "the file's owner and group were not kept");
            found.Check(!LeftTemporaryFiles(fs::path(path).parent_path().string()), w, "a temporary file was left");
        }
        registry.Forget();
        // A read-only file refuses the save, which leaves it as it was.
        {
            const std::string folder = root + "/read-only-" + std::to_string(round++);
            fs::create_directories(folder);
            const std::string path = writer.path(folder);
            found.Check(writer.write(path, "before") == 0, w, "the first write failed");
            const std::string before = FileText(path);
            ::chmod(path.c_str(), 0444);
            const DWORD error = writer.write(path, "after");
            found.Check(error != 0, w, "a 0444 file was replaced");
            if (std::string(writer.name) != "settings hive")  // the registry answers its own write fault
                found.Check(error == ERROR_ACCESS_DENIED, w, "a 0444 file refused with " + std::to_string(error));
            found.Check(FileText(path) == before, w, "the 0444 file's contents changed");
            found.Check(ModeOf(path) == 0444, w, "the 0444 file became " + std::to_string(ModeOf(path)));
            found.Check(!LeftTemporaryFiles(fs::path(path).parent_path().string()), w, "a temporary file was left");
            ::chmod(path.c_str(), 0644);
        }
        registry.Forget();
        // A save through a link writes the file the link ends at, beside it, and keeps the link.
        {
            const std::string folder = root + "/link-" + std::to_string(round++);
            fs::create_directories(folder);
            const std::string path = writer.path(folder);
            const fs::path real = fs::path(path).parent_path() / "projects" / fs::path(path).filename();
            found.Check(writer.write(path, "before") == 0, w, "the first write failed");
            fs::create_directories(real.parent_path());
            fs::rename(path, real);
            fs::create_symlink(fs::path("projects") / fs::path(path).filename(), path);
            ::chmod(real.c_str(), 0640);
            const DWORD error = writer.write(path, "after");
            found.Check(error == 0, w, "saving through a link failed with " + std::to_string(error));
            found.Check(fs::is_symlink(path), w, "the link was replaced");
            found.Check(FileText(real.string()).find("after") != std::string::npos, w,
                        "the link's target was not written");
            found.Check(ModeOf(real.string()) == 0640, w, "the link's 0640 target became " +
                                                              std::to_string(ModeOf(real.string())));
            found.Check(!LeftTemporaryFiles(real.parent_path().string()) &&
                            !LeftTemporaryFiles(fs::path(path).parent_path().string()),
                        w, "a temporary file was left");
            fs::remove(path);
            fs::rename(real, path);
        }
    }
    return found.Text();
}

class SavedFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        corvale::registry::RegistryStore::Instance().Forget();
        m_root = corvale::test::MakeTempFolder("saved-files");
    }
    void TearDown() override {
        corvale::user::ResetAnswers();
        corvale::registry::RegistryStore::Instance().Forget();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    corvale::test::TempHome m_home;
    std::string m_root;
};

TEST_F(SavedFilesTest, EveryWriterKeepsTheModeTheLinkAndTheRefusalOfTheFileItReplaces) {
    corvale::test::TestHttpServer server;
    ASSERT_TRUE(server.running());
    const std::vector<Writer> writers = Writers(server);
    EXPECT_EQ(RunWriterTable(m_root + "/as-this-user", writers, ::geteuid() == 0), "");

    if (::geteuid() != 0)
        return;
    // The same table as an ordinary user who owns the files: there the system's own
    // refusal stands beside the read-only mark.
    const std::string userRoot = m_root + "/as-a-user";
    fs::create_directories(userRoot);
    corvale::registry::RegistryStore::Instance().Forget();
    for (const std::string& tree : {m_root, m_home.path()}) {
        ASSERT_EQ(::chown(tree.c_str(), kOrdinaryUser, kOrdinaryGroup), 0);
        for (const auto& entry : fs::recursive_directory_iterator(tree))
            ASSERT_EQ(::lchown(entry.path().c_str(), kOrdinaryUser, kOrdinaryGroup), 0) << entry.path();
    }
    const std::string report = m_root + "/findings.txt";
    corvale::test::ForkedProcess user([&](corvale::test::ForkedProcess&) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryGroup) != 0 || ::setuid(kOrdinaryUser) != 0)
            return 2;
        std::ofstream(report) << RunWriterTable(userRoot, writers, false);
        return 0;
    });
    ASSERT_TRUE(user.Started());
    ASSERT_EQ(user.Wait(), 0);
    EXPECT_EQ(FileText(report), "");
}

}  // namespace
