#pragma once
#include <gtest/gtest.h>

#include "tests/support/net/test_certificates.h"
#include "tests/support/net/test_http_server.h"

namespace corvale::test {

// A suite with one HTTPS server on 127.0.0.1 whose certificate comes from a test
// authority; a test trusts that authority by naming it in CORVALE_CA_FILE, which is
// cleared again after every test.
class HttpsServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static TestCertificates* certificates_;
    static TestHttpServer* server_;
};

}  // namespace corvale::test
