// A bare application object whose program folder is a fresh temporary folder, for the
// file services that name files beside the program.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/app/based_app.h"
#include "tests/support/temp_home.h"

namespace corvale::framework::testing {

class AppInTempFolder {
public:
    AppInTempFolder() : m_folder(corvale::test::MakeTempFolder("appfolder-")) {
        m_helpPath = CString(m_folder.c_str()) + "/Corvale.hlp";
        app.m_pszHelpFilePath = m_helpPath;
        app.SetRegistryKey("Brackwen");
    }
    ~AppInTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    AppInTempFolder(const AppInTempFolder&) = delete;
    AppInTempFolder& operator=(const AppInTempFolder&) = delete;

    const std::string& Folder() const { return m_folder; }
    std::string Path(const char* name) const { return m_folder + "/" + name; }
    // Moves the program folder somewhere that does not exist.
    void LoseFolder() {
        m_helpPath = CString(m_folder.c_str()) + "/missing/Corvale.hlp";
        app.m_pszHelpFilePath = m_helpPath;
    }

    CBasedApp app{"Corvale"};

private:
    std::string m_folder;
    CString m_helpPath;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace corvale::framework::testing
