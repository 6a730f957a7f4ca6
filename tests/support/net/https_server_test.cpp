/*
 * Shares one set of test certificates and one HTTPS server across all tests of a suite.
 * SetUpTestSuite makes them, each test's SetUp fails at once when either is missing, and TearDown
 * clears CORVALE_CA_FILE so trust given in one test does not reach the next.
 */
#include "tests/support/net/https_server_test.h"

#include <cstdlib>

namespace corvale::test {

TestCertificates* HttpsServerTest::certificates_ = nullptr;
TestHttpServer* HttpsServerTest::server_ = nullptr;

void HttpsServerTest::SetUpTestSuite() {
    TestHttpServer::BypassProxiesForLoopback();
    certificates_ = new TestCertificates();
    // When the certificates could not be made, server_ stays null and SetUp reports that.
    if (certificates_->ok())
        server_ = new TestHttpServer({}, certificates_->serverCertFile(), certificates_->serverKeyFile());
}

void HttpsServerTest::TearDownTestSuite() {
    delete server_;
    delete certificates_;
    server_ = nullptr;
    certificates_ = nullptr;
}

void HttpsServerTest::SetUp() {
    ASSERT_TRUE(certificates_->ok()) << "openssl could not make the test certificates";
    ASSERT_TRUE(server_ != nullptr && server_->running());
}

void HttpsServerTest::TearDown() { unsetenv("CORVALE_CA_FILE"); }

}  // namespace corvale::test
