// The real application object in a fresh home, started and ended as the program starts
// and ends, for the tests that drive the whole program headless.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "afxwin.h"
#include "platform/registry/registry_store.h"
#include "platform/user/input_injection.h"
#include "platform/user/test_answers.h"
#include "sitemap/corvale_app.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/edit_page.h"
#include "sitemap/generate_page.h"
#include "tests/e2e/program_end.h"
#include "tests/support/app_messages.h"
#include "tests/support/temp_home.h"

namespace corvale::test {

inline void SeedProfile(const char* section, const char* key, int value) {
    CWinApp probe("Corvale");
    probe.SetRegistryKey("Brackwen");
    probe.WriteProfileInt(section, key, value);
}

inline void SeedProfile(const char* section, const char* key, const char* value) {
    CWinApp probe("Corvale");
    probe.SetRegistryKey("Brackwen");
    probe.WriteProfileString(section, key, value);
}

// The program's own loop, as the running program has it (not the crawl's pump, so that
// a crawl started from here pumps for itself).
inline void DeliverMessages() { DeliverAppMessages(); }

class ProgramTest : public ::testing::Test {
protected:
    // What a test puts in the fresh profile or program folder before the program starts.
    virtual void BeforeStart() {}

    void SetUp() override {
        corvale::user::ResetAnswers();
        corvale::user::ResetInputState();
        corvale::registry::RegistryStore::Instance().Forget();
        SeedProfile("Tip", "StartUp", 1);
        BeforeStart();
        m_app = std::make_unique<CCorvaleApp>();
        static char name[] = "corvale";
        char* argv[] = {name};
        ASSERT_TRUE(AfxWinInit(1, argv));
        ASSERT_TRUE(m_app->InitInstance());
        ASSERT_NE(g_pCrawlPage, nullptr);
        ASSERT_NE(g_pEditPage, nullptr);
        Deliver();
    }
    void TearDown() override {
        if (g_pCorvaleDoc)
            g_pCorvaleDoc->SetModifiedFlag(FALSE);
        EndProgram(m_app);
        Deliver();
        corvale::registry::RegistryStore::Instance().Forget();
        corvale::user::ResetAnswers();
    }

    static void Deliver() { DeliverMessages(); }
    // The program ends and starts again as at a user's next start: the same profile and
    // program folder.
    void Restart() {
        TearDown();
        SetUp();
    }

    TempHome m_home;
    std::unique_ptr<CCorvaleApp> m_app;
};

}  // namespace corvale::test
