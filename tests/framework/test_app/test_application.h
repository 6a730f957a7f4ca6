// The framework's test application: a CBasedApp whose single-document template shows
// a CBasedDocument in a plain view, started as the program would start it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/app/based_app.h"
#include "framework/app/based_document.h"
#include "framework/windows/based_main_frame.h"
#include "tests/support/temp_home.h"

namespace corvale::framework::testing {

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    void OnDraw(CDC*) override {}
};

// The program's main frame as a program makes it: the framework's frame with a status
// bar and its progress pane.
class CTestMainFrame : public CBasedMainFrame {
    DECLARE_DYNCREATE(CTestMainFrame)
public:
    // Every command the frame was sent, oldest first.
    std::vector<UINT> m_commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};

class CTestBasedApp : public CBasedApp {
public:
    CTestBasedApp();
    BOOL InitInstance() override;
    int ExitInstance() override;
    CSingleDocTemplate* m_pTemplate = nullptr;
    // The document open after start-up, or null.
    CDocument* OpenDocument();
    // The main frame made by the template, or null.
    CTestMainFrame* MainFrame();
    // A command whose handler faults, for the fault test.
    static constexpr UINT kCrashCommand = 40000;
    afx_msg void OnCrash();
    DECLARE_MESSAGE_MAP()
};

// A fresh home, the program's arguments, and the application started and stopped as
// the program's main would.
class TestAppRun {
public:
    TestAppRun() = default;
    ~TestAppRun();
    TestAppRun(const TestAppRun&) = delete;
    TestAppRun& operator=(const TestAppRun&) = delete;

    // Makes the application object and runs its start-up with these arguments (the
    // program's name is added in front).
    BOOL Start(const std::vector<std::string>& arguments = {});
    // Runs the shut-down and deletes the application object.
    int Stop();
    CTestBasedApp& App() { return *m_app; }
    const corvale::test::TempHome& Home() const { return m_home; }

private:
    corvale::test::TempHome m_home;
    std::unique_ptr<CTestBasedApp> m_app;
};

}  // namespace corvale::framework::testing
