// A progress bar inside one pane of the main frame's status bar, after an optional
// label, taking a given share of the pane's width.
#pragma once

#include "afxcmn.h"
#include "afxext.h"
#include "afxwin.h"
#include "platform/mfc/hides_base_create.h"

class CProgressBar : public CProgressCtrl {
    DECLARE_DYNAMIC(CProgressBar)
public:
    CProgressBar();
    CProgressBar(LPCTSTR label, int size = 100, int max = 100, BOOL smooth = FALSE, int pane = 0);
    ~CProgressBar() override;

    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(LPCTSTR label, int size = 100, int max = 100, BOOL smooth = FALSE, int pane = 0);
    AFX_HIDES_BASE_CREATE_END

    BOOL SetRange(int lower, int upper, int step = 1);
    int SetPos(int pos);
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();
    COLORREF SetBarColour(COLORREF colour);
    COLORREF SetBkColour(COLORREF colour);

    BOOL SetText(LPCTSTR label);
    BOOL SetSize(int percent);
    CString GetText() const { return label; }
    int GetSize() const { return size; }
    int GetPane() const { return pane; }

    CStatusBar* GetStatusBar();
    // Places the bar after the label in its pane; FALSE without a window or status bar.
    BOOL Resize();

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    void MakeVisible();

    int size = 100;
    int pane = 0;
    CString label;
    CString savedPaneText;
    CRect lastRect{0, 0, 0, 0};
};
