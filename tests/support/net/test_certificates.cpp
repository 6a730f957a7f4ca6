/*
 * Makes a throwaway certificate authority and a server certificate signed by it, by running the
 * openssl tool three times in a fresh temporary folder. The first run creates the CA key and
 * certificate, the second a server key and signing request, and the third signs that request with
 * the extensions written beforehand. m_ok is true only if all three runs exit with 0, and the &&
 * chain skips later runs once one fails.
 */
#include "tests/support/net/test_certificates.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "tests/support/temp_home.h"

// Passed to the child, so the spawned tool inherits this process's environment.
extern char** environ;

namespace corvale::test {

bool RunQuietly(const std::initializer_list<std::string>& arguments) {
    // posix_spawnp takes non-const char* arguments, so the strings are copied and pointers to the
    // copies are used.
    std::vector<std::string> copies(arguments);
    std::vector<char*> argv;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output and standard error go to /dev/null; standard input is inherited.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    // True only for a normal exit with status 0; a child ended by a signal counts as failure.
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TestCertificates::TestCertificates() {
    m_folder = MakeTempFolder("corvale-tls");
    m_caFile = m_folder + "/ca.pem";
    const std::string caKey = m_folder + "/ca.key";
    m_serverCert = m_folder + "/server.pem";
    m_serverKey = m_folder + "/server.key";
    const std::string request = m_folder + "/server.csr";
    const std::string extensions = m_folder + "/server.ext";
    {
        // The stream closes at the end of this block, so the file is complete before openssl reads
        // it.
        std::ofstream ext(extensions);
        ext << "basicConstraints=CA:FALSE\n"
               "keyUsage=digitalSignature,keyEncipherment\n"
               "extendedKeyUsage=serverAuth\n"
               "subjectAltName=IP:127.0.0.1\n";
    }
    // -nodes leaves the keys unencrypted, so a server can load them without a passphrase.
    m_ok = RunQuietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-keyout", caKey, "-out", m_caFile, "-days", "2", "-subj", "/CN=Corvale Test CA"}) &&
           RunQuietly({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", m_serverKey, "-out", request, "-subj", "/CN=127.0.0.1"}) &&
           RunQuietly({"openssl", "x509", "-req", "-in", request, "-CA", m_caFile, "-CAkey", caKey,
                       "-CAcreateserial", "-out", m_serverCert, "-days", "2", "-extfile", extensions});
}

}  // namespace corvale::test
