/*
 * Keeps the document templates, which it owns once added, and routes the application's document
 * work through them. Opening a file picks the template whose MatchDocType scores highest, or
 * raises the frame of a document already open. Saving, closing, idle work and counting walk every
 * template in the order added. It also registers each template's file type with the shell and
 * builds the file dialog's filter list from the templates' strings.
 */
#include "platform/mfc/doc_manager.h"

#include <cstring>
#include <string>

#include "platform/core/file_api.h"
#include "platform/core/program_paths.h"
#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/common_dialogs.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/document.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/view.h"
#include "platform/mfc/win_app.h"
#include "platform/shell/document_type.h"

IMPLEMENT_DYNAMIC(CDocManager, CObject)

BOOL CDocManager::bStaticShellOpen = FALSE;

CDocManager::CDocManager() = default;

// Each listed template is deleted here, so callers hand ownership to AddDocTemplate and must add a
// template at most once.
CDocManager::~CDocManager() {
    while (!m_templateList.IsEmpty())
        delete static_cast<CDocTemplate*>(m_templateList.RemoveHead());
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

POSITION CDocManager::GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const {
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

void CDocManager::RegisterShellFileTypes(BOOL bCompat) {
    char modulePath[4096] = {};
    ::GetModuleFileName(nullptr, modulePath, sizeof modulePath);
    // Icon 0 is the program's own; each template's document icon follows.
    int iconIndex = 1;
    // iconIndex rises in the loop's increment, so a skipped template still uses up its index: when
    // the first template lacks a file type id, the second registers icon 2.
    for (POSITION pos = GetFirstDocTemplatePosition(); pos; ++iconIndex) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CString fileTypeId, fileTypeName, filterExt;
        if (!pTemplate->GetDocString(fileTypeId, CDocTemplate::regFileTypeId) || fileTypeId.IsEmpty())
            continue;
        pTemplate->GetDocString(fileTypeName, CDocTemplate::regFileTypeName);
        pTemplate->GetDocString(filterExt, CDocTemplate::filterExt);
        corvale::shell::DocumentType type;
        type.extension = static_cast<LPCTSTR>(filterExt);
        type.fileTypeId = static_cast<LPCTSTR>(fileTypeId);
        type.description = static_cast<LPCTSTR>(fileTypeName);
        type.programPath = modulePath;
        type.iconIndex = iconIndex;
        // Shell open goes through DDE only when the static flag was set beforehand, and bCompat
        // adds the print commands.
        type.openThroughDde = bStaticShellOpen != FALSE;
        type.printCommands = bCompat != FALSE;
        corvale::shell::RegisterDocumentType(type);
    }
}

void CDocManager::UnregisterShellFileTypes() {}

CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszFileName) {
    if (!lpszFileName || !*lpszFileName)
        return nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocTemplate* pBestTemplate = nullptr;
    CDocument* pOpenDocument = nullptr;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CDocument* pOpenDoc = nullptr;
        CDocTemplate::Confidence match = pTemplate->MatchDocType(lpszFileName, pOpenDoc);
        // Only a strictly higher score replaces the choice, so among equal scores the earliest
        // template wins.
        if (match > bestMatch) {
            bestMatch = match;
            pBestTemplate = pTemplate;
        }
        // A document already open ends the search at once, whatever later templates would score.
        if (match == CDocTemplate::yesAlreadyOpen) {
            pOpenDocument = pOpenDoc;
            break;
        }
    }
    if (pOpenDocument) {
        // Already open: bring its frame forward instead of reading it again.
        POSITION posView = pOpenDocument->GetFirstViewPosition();
        // A document without views is returned as it is, with no frame brought forward.
        if (posView) {
            CView* pView = pOpenDocument->GetNextView(posView);
            CFrameWnd* pFrame = pView->GetParentFrame();
            if (pFrame)
                pFrame->ActivateFrame();
        }
        return pOpenDocument;
    }
    // No template scored above noAttempt, so the file is refused with the framework's message.
    if (!pBestTemplate) {
        AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_FAILED_TO_OPEN_DOC));
        return nullptr;
    }
    return pBestTemplate->OpenDocumentFile(lpszFileName);
}

// Stops at the first template whose SaveAllModified returns FALSE; later templates are not asked.
BOOL CDocManager::SaveAllModified() {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession) {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

int CDocManager::GetOpenDocumentCount() {
    int count = 0;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        // The loop body only counts, while GetNextDoc in the increment advances posDoc until it is
        // null.
        for (POSITION posDoc = pTemplate->GetFirstDocPosition(); posDoc; pTemplate->GetNextDoc(posDoc))
            ++count;
    }
    return count;
}

// Appends one template's filter pair as "name|patterns|", or nothing when either string is missing
// or empty. For example, name "Text files" with extensions ".txt;.log" gives "Text
// files|*.txt;*.log|" and, when asked, the default extension "txt".
void AfxAppendFilterSuffix(CString& filter, CDocTemplate* pTemplate, CString* pstrDefaultExt) {
    CString filterExt, filterName;
    if (!pTemplate->GetDocString(filterExt, CDocTemplate::filterExt) || filterExt.IsEmpty() ||
        !pTemplate->GetDocString(filterName, CDocTemplate::filterName) || filterName.IsEmpty())
        return;
    if (pstrDefaultExt) {
        // The default extension is given without its dot.
        CString ext = filterExt;
        int semicolon = ext.Find(';');
        if (semicolon != -1)
            ext = ext.Left(semicolon);
        *pstrDefaultExt = ext.Left(1) == "." ? ext.Mid(1) : ext;
    }
    filter += filterName;
    filter += '|';
    // "*.a;*.b" for a template of several extensions.
    int start = 0;
    bool first = true;
    // The <= bound lets the last segment be read, and empty segments, as from ";;" or a final ';',
    // add no pattern.
    while (start <= filterExt.GetLength()) {
        int semicolon = filterExt.Find(';', start);
        CString one = semicolon == -1 ? filterExt.Mid(start) : filterExt.Mid(start, semicolon - start);
        if (!one.IsEmpty()) {
            if (!first)
                filter += ';';
            filter += '*';
            filter += one;
            first = false;
        }
        if (semicolon == -1)
            break;
        start = semicolon + 1;
    }
    filter += '|';
}

BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate* pTemplate) {
    CFileDialog dlgFile(bOpenFileDialog, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, nullptr);
    CString title = AfxLoadFrameworkString(nIDSTitle);
    dlgFile.m_ofn.Flags |= lFlags;
    CString filter;
    CString defaultExt;
    if (pTemplate) {
        AfxAppendFilterSuffix(filter, pTemplate, &defaultExt);
    } else {
        for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
            AfxAppendFilterSuffix(filter, GetNextDocTemplate(pos), defaultExt.IsEmpty() ? &defaultExt : nullptr);
    }
    filter += AfxLoadFrameworkString(AFX_IDS_ALLFILTER);
    // The closing "||" becomes two NULs, which end the list that the file dialog reads as pairs of
    // NUL-ended strings.
    filter += "|*.*||";
    // This copy must stay alive through DoModal, because lpstrFilter points into it.
    std::string filterWithNuls(static_cast<LPCTSTR>(filter));
    for (char& c : filterWithNuls)
        if (c == '|')
            c = '\0';
    dlgFile.m_ofn.lpstrFilter = filterWithNuls.c_str();
    if (!defaultExt.IsEmpty())
        dlgFile.m_ofn.lpstrDefExt = defaultExt;
    dlgFile.m_ofn.lpstrTitle = title;
    char buffer[kLongestPathBytes] = {};
    // The caller's name seeds the dialog, and copying at most size - 1 bytes leaves the zeroed
    // last byte as the terminator for long names.
    std::strncpy(buffer, fileName, sizeof buffer - 1);
    dlgFile.m_ofn.lpstrFile = buffer;
    dlgFile.m_ofn.nMaxFile = sizeof buffer;
    if (dlgFile.DoModal() != IDOK)
        return FALSE;
    fileName = dlgFile.GetPathName();
    return TRUE;
}

void CDocManager::OnFileNew() {
    if (m_templateList.IsEmpty()) {
        AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC));
        return;
    }
    // With several templates the first one serves; the program has one.
    auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetHead());
    pTemplate->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen() {
    CString newName;
    if (!DoPromptFileName(newName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        return;
    // The chosen name goes through the application's OpenDocumentFile, not this manager's, so any
    // override there sees it.
    AfxGetApp()->OpenDocumentFile(newName);
}

// Gives each template its idle turn, in the order the templates were added.
void CDocManager::OnIdle() {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
        GetNextDocTemplate(pos)->OnIdle();
}
