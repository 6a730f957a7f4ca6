// The program's application object in a fresh home, not started: its own registry,
// program folder and temporary folder, the common controls registered and nothing
// queued for modal calls. Dialogs and panes are then tried on their own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "afxwin.h"
#include "platform/controls/common_controls.h"
#include "platform/registry/registry_store.h"
#include "platform/user/test_answers.h"
#include "sitemap/corvale_app.h"
#include "tests/sitemap/sitemap_test_support.h"
#include "tests/support/temp_home.h"

namespace sitemap_test {

class ProgramHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::user::ResetAnswers();
        corvale::registry::RegistryStore::Instance().Forget();
        DropQueuedMessages();
        corvale::controls::RegisterAllControls();
        m_app = std::make_unique<CCorvaleApp>();
        static char name[] = "corvale";
        char* argv[] = {name};
        ASSERT_TRUE(AfxWinInit(1, argv));
        m_app->SetRegistryKey("Brackwen");
        SetSitemapDefaults(&m_app->m_SitemapDefaults);
    }
    void TearDown() override {
        SetSitemapDefaults(nullptr);
        m_app.reset();
        corvale::registry::RegistryStore::Instance().Forget();
        DropQueuedMessages();
        corvale::user::ResetAnswers();
    }

    int ProfileInt(const char* section, const char* key, int fallback = -12345) const {
        return static_cast<int>(m_app->GetProfileInt(section, key, fallback));
    }
    std::string ProfileString(const char* section, const char* key) const {
        return m_app->GetProfileString(section, key, "<none>").GetString();
    }
    std::string Path(const CString& folder, const char* name) const {
        return std::string(folder.GetString()) + name;
    }

    corvale::test::TempHome m_home;
    std::unique_ptr<CCorvaleApp> m_app;
};

inline void Click(HWND dialog, int id) {
    ::SendMessage(::GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

inline std::string ItemText(HWND dialog, int id) {
    char text[4096] = {};
    ::GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

}  // namespace sitemap_test
