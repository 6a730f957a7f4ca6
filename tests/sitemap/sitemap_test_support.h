// What the sitemap model tests share: an application object with a registry of its
// own (a fresh name per test, so every test starts from an empty profile), a single
// document template for CCorvaleDoc with a frame and a view that records what the
// document asks of its pages, and byte helpers for document files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "afxwin.h"
#include "platform/user/test_answers.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/sitemap_defaults.h"
#include "tests/support/temp_home.h"

namespace sitemap_test {

using Bytes = std::vector<BYTE>;

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The document's list as (URL, date, priority, period) rows, for whole-list checks.
struct Row {
    std::string url, date, priority, period, pageRank;
    int visited = 0;
    bool operator==(const Row&) const = default;
};

inline std::vector<Row> Rows(const CCorvaleDoc& doc) {
    std::vector<Row> rows;
    for (INT_PTR i = 0; i < doc.m_arrLinks.GetSize(); ++i) {
        const CLinkEntry* p = doc.m_arrLinks.GetData()[i];
        rows.push_back({p->m_sUrl.GetString(), p->m_sDate.GetString(), p->m_sPriority.GetString(),
                        p->m_sPeriod.GetString(), p->m_sPageRank.GetString(), p->m_bVisited});
    }
    return rows;
}

inline std::vector<std::string> Urls(const CCorvaleDoc& doc) {
    std::vector<std::string> urls;
    for (const Row& row : Rows(doc))
        urls.push_back(row.url);
    return urls;
}

// A main window's end posts the quit message; a later test's message pump must not see it.
inline void DropQueuedMessages() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// An application whose profile is its own: the name differs per test.
class CProfileApp : public CWinApp {
public:
    explicit CProfileApp(const CString& name) : CWinApp(name) { SetRegistryKey("Brackwen"); }
};

inline CString UniqueAppName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return CString("CorvaleTest.") + info->test_suite_name() + "." + info->name();
}

// A fixture with the defaults registered and nothing queued for modal calls.
class SitemapTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::user::ResetAnswers();
        m_app = new CProfileApp(UniqueAppName());
        SetSitemapDefaults(&m_defaults);
    }
    void TearDown() override {
        CCorvaleDoc::SetUrlSelection(nullptr);
        SetSitemapDefaults(nullptr);
        delete m_app;
        corvale::user::ResetAnswers();
    }

    CProfileApp* m_app = nullptr;
    CSitemapDefaults m_defaults;
};

}  // namespace sitemap_test
