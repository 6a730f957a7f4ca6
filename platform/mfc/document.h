// CDocument: the data of one open file, its views, its title and path, the modified
// flag, and the File Save / Save As / Close flow with the "save changes" prompt.
// Reading and writing go through Serialize with an archive.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/list.h"
#include "platform/mfc/cmd_target.h"

// Keeps one document's views and closes the document along with them. AddView and RemoveView set
// each view's back pointer and call OnChangedViewList, which closes an auto-deleting document once
// its last view leaves and otherwise renumbers its frames' titles. File Save and Save As go
// through DoFileSave and DoSave to OnSaveDocument, which writes the whole archive to a reserved
// temporary file and only then puts it in the target's place. OnOpenDocument empties the contents
// before it reads. Failures reach the user through ReportSaveLoadException, and the prompt in
// SaveModified can start a save before a close.
class CArchive;
class CDocTemplate;
class CException;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified();
    virtual void SetModifiedFlag(BOOL bModified = TRUE);

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    virtual POSITION GetFirstViewPosition() const;
    virtual CView* GetNextView(POSITION& rPosition) const;
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    virtual void DeleteContents();
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    virtual void OnCloseDocument();
    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    virtual BOOL SaveModified();
    virtual void OnChangedViewList();
    // An empty or null path asks the user for a name. bReplace makes the saved name the document's
    // path and title.
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();
    virtual void UpdateFrameCounts();
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    afx_msg void OnFileClose();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate;
    CPtrList m_viewList;
    BOOL m_bModified;
    // When set, the document deletes itself once its last view leaves or it is closed.
    // OnCloseDocument clears it while it destroys the frames, so the document is deleted only
    // once, at the end.
    BOOL m_bAutoDelete;
    BOOL m_bEmbedded;

    DECLARE_MESSAGE_MAP()
};
