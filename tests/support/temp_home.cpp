/*
 * Makes fresh temporary folders, and TempHome points CORVALE_HOME at one for its lifetime, then
 * restores the previous value (or unsets it) and deletes the folder.
 */
#include "tests/support/temp_home.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace corvale::test {

std::string MakeTempFolder(const char* prefix) {
    // mkdtemp fills the six trailing X's in place, so pattern itself becomes the created folder's
    // path.
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

TempHome::TempHome() : m_path(MakeTempFolder("corvale-home-")) {
    if (const char* old = std::getenv("CORVALE_HOME")) {
        m_previous = old;
        m_hadPrevious = true;
    }
    setenv("CORVALE_HOME", m_path.c_str(), 1);
}

TempHome::~TempHome() {
    if (m_hadPrevious)
        setenv("CORVALE_HOME", m_previous.c_str(), 1);
    else
        unsetenv("CORVALE_HOME");
    // Removal errors are swallowed, so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace corvale::test
