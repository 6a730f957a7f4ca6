// The program started as its main starts it, headless with a fresh home and the tip of
// the day switched off, for the tests of the application, its frame, view and pages.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/registry/registry_store.h"
#include "platform/user/test_answers.h"
#include "sitemap/corvale_app.h"
#include "sitemap/main_frame.h"
#include "tests/sitemap/sitemap_test_support.h"
#include "tests/support/command_enabled.h"
#include "tests/support/temp_home.h"

namespace sitemap_test {

inline void WriteProfile(const char* section, const char* key, int value) {
    CWinApp probe("Corvale");
    probe.SetRegistryKey("Brackwen");
    probe.WriteProfileInt(section, key, value);
}
inline void WriteProfile(const char* section, const char* key, const char* value) {
    CWinApp probe("Corvale");
    probe.SetRegistryKey("Brackwen");
    probe.WriteProfileString(section, key, value);
}

class CorvaleAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::user::ResetAnswers();
        corvale::registry::RegistryStore::Instance().Forget();
        sitemap_test::DropQueuedMessages();
        // The tip of the day stays away, as a user who switched it off has it.
        WriteProfile("Tip", "StartUp", 1);
    }
    void TearDown() override {
        if (m_app)
            Stop();
        corvale::user::ResetAnswers();
    }

    BOOL Start() {
        m_app = std::make_unique<CCorvaleApp>();
        static char name[] = "corvale";
        char* argv[] = {name};
        if (!AfxWinInit(1, argv))
            return FALSE;
        return m_app->InitInstance();
    }
    void Stop() {
        m_app->CloseAllDocuments(TRUE);
        if (m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd())
            m_app->m_pMainWnd->DestroyWindow();
        m_app->m_pMainWnd = nullptr;
        m_app->ExitInstance();
        m_app.reset();
        corvale::registry::RegistryStore::Instance().Forget();
        sitemap_test::DropQueuedMessages();
    }

    // Runs the command-update of `id` on the frame: true unless it was disabled.
    static bool IsEnabled(UINT id) { return corvale::test::IsCommandEnabled(g_pMainFrame, id); }

    corvale::test::TempHome m_home;
    std::unique_ptr<CCorvaleApp> m_app;
};

}  // namespace sitemap_test
