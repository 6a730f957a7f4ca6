// A small folder tree under the test's own home for the shell tests, made afresh:
//   <home>/shell/alpha/inner/deep   <home>/shell/alpha/a.txt   <home>/shell/beta
//   <home>/shell/notes.txt   <home>/shell/report.v2.txt   <home>/shell/README
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/shell/launcher.h"
#include "platform/user/test_answers.h"

namespace shell_testing {

inline std::string MakeShellTree() {
    const std::string root = std::string(std::getenv("CORVALE_HOME")) + "/shell";
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored); // each test starts from the same tree
    for (const char* folder : {"", "/alpha", "/alpha/inner", "/alpha/inner/deep", "/beta"})
        ::mkdir((root + folder).c_str(), 0700);
    for (const char* file : {"/alpha/a.txt", "/notes.txt", "/report.v2.txt", "/README"})
        std::ofstream(root + file) << "text";
    return root;
}

inline bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// What every shell test stands in: the tree made afresh, no answers queued for boxes
// and menus, and launches recorded instead of started.
class ShellScene {
public:
    ShellScene() : root(MakeShellTree()) {
        corvale::user::ResetAnswers();
        corvale::shell::SetLauncherRecorder(&launches);
    }
    ~ShellScene() {
        corvale::shell::SetLauncherRecorder(nullptr);
        corvale::user::ResetAnswers();
    }
    ShellScene(const ShellScene&) = delete;
    ShellScene& operator=(const ShellScene&) = delete;

    corvale::shell::LaunchRecorder launches;
    const std::string root;
};

} // namespace shell_testing
