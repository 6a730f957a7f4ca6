#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "framework/app/based_app.h"
#include "platform/user/test_answers.h"
#include "tests/framework/app/app_test_folder.h"
#include "tests/support/full_disk.h"

namespace {

using corvale::framework::testing::AppInTempFolder;
namespace user = corvale::user;

// A program folder that cannot be written (a read-only home, a full disk) is told once,
// at start, with the reason; the save of the external tools at exit, which fails for the
// same reason, says nothing more. Each case runs in a copy of the test that has the
// folder mounted as the case needs.
TEST(SettingsCanBeSavedTest, AFolderThatCannotBeWrittenIsToldOnceAtStart) {
    struct Case {
        const char* what;
        bool (*mount)(const std::string& folder);
        const char* reason;
    };
    const Case cases[] = {
        {"a read-only home", corvale::test::MountReadOnly, "cannot be written. The media is write protected. Changes"},
        {"a full disk", [](const std::string& folder) { return corvale::test::MountFullFileSystem(folder); },
         "cannot be written. There is not enough space on the disk. Changes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppInTempFolder app;
        const pid_t child = ::fork();
        if (child == 0) {
            if (!c.mount(app.Folder()))
                ::_exit(2);
            user::ResetAnswers();
            user::QueueAnswer(user::ModalKind::MessageBox, {IDOK, ""});
            user::QueueAnswer(user::ModalKind::MessageBox, {IDOK, ""});
            const bool told = !app.app.TellIfSettingsCannotBeSaved();
            app.app.ExitInstance();
            const auto& records = user::ModalRecords();
            const bool once = records.size() == 1 &&
                              records[0].text.find("Settings cannot be saved") != std::string::npos &&
                              records[0].text.find(c.reason) != std::string::npos;
            ::_exit(told && once ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
            GTEST_SKIP() << "this system lets a process mount no file system of its own";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}

TEST(SettingsCanBeSavedTest, AWritableFolderSaysNothingAndLeavesNoFile) {
    AppInTempFolder app;
    user::ResetAnswers();
    EXPECT_TRUE(app.app.TellIfSettingsCannotBeSaved());
    EXPECT_TRUE(user::ModalRecords().empty());
    EXPECT_TRUE(std::filesystem::is_empty(app.Folder()));
}

}  // namespace
