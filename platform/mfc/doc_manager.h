// The application's document templates and the commands that span them: File New,
// File Open with the open dialog, opening a file by name, saving and closing all.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/list.h"
#include "platform/core/object.h"

class CDocTemplate;
class CDocument;

class CDocManager : public CObject {
    DECLARE_DYNAMIC(CDocManager)
public:
    CDocManager();
    ~CDocManager() override;

    virtual void AddDocTemplate(CDocTemplate* pTemplate);
    virtual POSITION GetFirstDocTemplatePosition() const;
    virtual CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual void RegisterShellFileTypes(BOOL bCompat);
    virtual void UnregisterShellFileTypes();
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual int GetOpenDocumentCount();
    // The open or save dialog with the templates' filters; FALSE when cancelled.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);
    virtual void OnFileNew();
    virtual void OnFileOpen();
    virtual void OnIdle();

    static BOOL bStaticShellOpen;

protected:
    CPtrList m_templateList;
};

// The "|"-separated filter entry of a template ("Corvale Files (*.qxm)|*.qxm|"), with the
// template's extension as the default one when pstrDefaultExt is given.
void AfxAppendFilterSuffix(CString& filter, CDocTemplate* pTemplate, CString* pstrDefaultExt);
