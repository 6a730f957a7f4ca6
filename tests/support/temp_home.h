#pragma once
#include <string>

namespace corvale::test {

// A fresh folder that stands in for the user's home while one test runs: the
// registry, the program folder and the temporary folder all live below it.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::string m_previous;
    bool m_hadPrevious = false;
};

// Makes a fresh temporary folder (not set as home) for files a test writes.
std::string MakeTempFolder(const char* prefix);

}  // namespace corvale::test
