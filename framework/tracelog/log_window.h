// The trace-log window: a top-level frame with one form view around the trace list,
// with navigation between errors, a size limit, notes, saving, the "Disk" copy,
// printing and a menu of sample events. Closing the frame only hides it.
#pragma once

#include <afxext.h>
#include <afxwin.h>

#include "framework/tracelog/logger.h"
#include "framework/tracelog/trace_list.h"

class CLogWindowView;

class CLogFrame : public CFrameWnd, public ITraceLogWindow {
    DECLARE_DYNCREATE(CLogFrame)
public:
    CLogFrame();
    ~CLogFrame() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    HWND GetTraceWindow() const override { return m_hWnd; }
    CTraceList* GetTraceList() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// The trace-log frame while it exists, else null.
CLogFrame* GetLogFrame();
// The live trace-log view while it exists, else null.
CLogWindowView* GetLogWindowView();

class CLogWindowDoc : public CDocument {
    DECLARE_DYNCREATE(CLogWindowDoc)
public:
    BOOL OnNewDocument() override { return CDocument::OnNewDocument(); }
};

class CLogWindowView : public CFormView {
    DECLARE_DYNCREATE(CLogWindowView)
public:
    CLogWindowView();
    ~CLogWindowView() override;
    void OnInitialUpdate() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDraw(CDC*) override {}
    CTraceList& GetList() { return m_List; }
    void UpdateButtons();

protected:
    void StretchList();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnTraceChange(WPARAM, LPARAM);
    afx_msg void OnFirst();
    afx_msg void OnLast();
    afx_msg void OnNextError();
    afx_msg void OnPreviousError();
    afx_msg void OnLimit();
    afx_msg void OnSet();
    afx_msg void OnNote();
    afx_msg void OnDisk();
    afx_msg void OnSelChange();
    afx_msg void OnFileSave();
    afx_msg void OnUpdateFileSave(CCmdUI* pCmdUI);
    afx_msg void OnUpdateFileSaveAs(CCmdUI* pCmdUI);
    afx_msg void OnFilePrint();
    afx_msg void OnUpdateHasEntries(CCmdUI* pCmdUI);
    afx_msg void OnUpdateHasSelection(CCmdUI* pCmdUI);
    afx_msg void OnEditCopy();
    afx_msg void OnEditCut();
    afx_msg void OnEditDelete();
    afx_msg void OnEditClear();
    afx_msg void OnEditSelectAll();
    afx_msg void OnTestComment();
    afx_msg void OnTestError();
    afx_msg void OnTestFormatError();
    afx_msg void OnTestFormatMessage();
    afx_msg void OnTestDataBinary();
    afx_msg void OnTestDataString();
    afx_msg void OnUpdateTests(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

    CButton m_btnDisk;
    CButton m_btnSet;
    CButton m_btnFirst;
    CButton m_btnPrevious;
    CButton m_btnNext;
    CTraceList m_List;
    CEdit m_editLimit;
    CButton m_btnLimit;
    CButton m_btnLast;
    CWinApp* m_pApp;
    int m_nTestCounter = 0;
};

class CTraceNoteDlg : public CDialog {
public:
    explicit CTraceNoteDlg(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    CString m_strNote;
};

// The document template of the trace-log window (not added to the document manager).
CMultiDocTemplate* CreateTraceLogTemplate();
