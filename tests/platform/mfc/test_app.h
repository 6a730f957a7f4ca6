// The small application the class-library tests drive: a document that keeps one line
// of text and serialises it, a view, a frame and the application object, each of which
// records the commands that reach it, so that routing can be checked.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/api.h"

namespace corvale::mfc::testing {

// Commands of the test application: one handled everywhere, and one for each level
// that only that level handles, plus one nobody handles.
constexpr UINT kCmdEverywhere = 32800;
constexpr UINT kCmdDocAndBelow = 32801;
constexpr UINT kCmdFrameAndApp = 32802;
constexpr UINT kCmdAppOnly = 32803;
constexpr UINT kCmdUnhandled = 32804;
constexpr UINT kCmdDisabledByView = 32805;
constexpr UINT kTemplateId = 128;
extern const char* const kDocStrings;

// Who got which command, in order ("view:32800").
std::vector<std::string>& CommandLog();

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    CString m_text;
    void Serialize(CArchive& ar) override;
    void DeleteContents() override { m_text.Empty(); }
    afx_msg void OnEverywhere();
    afx_msg void OnDocAndBelow();
    DECLARE_MESSAGE_MAP()
};

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    void OnDraw(CDC*) override {}
    CTestDoc* GetDocument() const { return static_cast<CTestDoc*>(m_pDocument); }
    int m_initialUpdates = 0;
    void OnInitialUpdate() override {
        ++m_initialUpdates;
        CView::OnInitialUpdate();
    }
    afx_msg void OnEverywhere();
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)
public:
    afx_msg void OnEverywhere();
    afx_msg void OnFrameAndApp();
    afx_msg void OnDocAndBelow();
    DECLARE_MESSAGE_MAP()
};

class CTestApp : public CWinApp {
public:
    CTestApp();
    BOOL InitInstance() override;
    afx_msg void OnEverywhere();
    afx_msg void OnFrameAndApp();
    afx_msg void OnAppOnly();
    afx_msg void OnFileNewCommand() { OnFileNew(); }
    afx_msg void OnFileOpenCommand() { OnFileOpen(); }
    CSingleDocTemplate* m_pTemplate = nullptr;
    DECLARE_MESSAGE_MAP()
};

}  // namespace corvale::mfc::testing
