#pragma once
#include <string>

namespace corvale::test {

// A certificate authority and a server certificate for 127.0.0.1 alone, made
// with the openssl tool in a fresh temporary folder. Nothing outside the test trusts them.
class TestCertificates {
public:
    TestCertificates();

    bool ok() const { return m_ok; }
    const std::string& folder() const { return m_folder; }
    const std::string& caFile() const { return m_caFile; }
    const std::string& serverCertFile() const { return m_serverCert; }
    const std::string& serverKeyFile() const { return m_serverKey; }

private:
    std::string m_folder;
    std::string m_caFile;
    std::string m_serverCert;
    std::string m_serverKey;
    bool m_ok = false;
};

// Runs a program found on PATH with the given arguments, its output discarded; true
// when it ran and exited with 0.
bool RunQuietly(const std::initializer_list<std::string>& arguments);

}  // namespace corvale::test
