#include "platform/mfc/document.h"

#include <fcntl.h>

#include <cstdio>

#include "platform/core/archive.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/file_api.h"
#include "platform/core/linux_path.h"
#include "platform/core/saving_file.h"
#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/view.h"
#include "platform/mfc/win_app.h"

using namespace corvale::mfc;

namespace {

// The file a document is saved into. Every megabyte it asks the system to start
// putting what has been written on disk, so that the disk works while the rest of the
// document is written and the flush that ends the save waits only for the last part.
class CSavingFile : public CFile {
  public:
    void Write(const void* lpBuf, UINT nCount) override {
        CFile::Write(lpBuf, nCount);
        m_nNotStarted += nCount;
        if (m_nNotStarted < kWritebackStep)
            return;
        m_nNotStarted = 0;
        // Only a start: nothing waits here, and the flush still waits for every byte.
        const int fd = Descriptor();
        if (fd >= 0)
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }

  private:
    static constexpr ULONGLONG kWritebackStep = ULONGLONG{1} << 20;
    ULONGLONG m_nNotStarted = 0;
};

}  // namespace

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() : m_pDocTemplate(nullptr), m_bModified(FALSE), m_bAutoDelete(TRUE), m_bEmbedded(FALSE) {}

CDocument::~CDocument() {
    // Views outliving their document would point at nothing.
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* pView = GetNextView(pos);
        pView->m_pDocument = nullptr;
    }
    m_viewList.RemoveAll();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
    m_strPathName = lpszPathName;
    // The title is the file's name without its folder.
    CString name = m_strPathName;
    int slash = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
    SetTitle(name.Mid(slash + 1));
    if (bAddToMRU && AfxGetApp())
        AfxGetApp()->AddToRecentFileList(m_strPathName);
}

BOOL CDocument::IsModified() { return m_bModified; }
void CDocument::SetModifiedFlag(BOOL bModified) { m_bModified = bModified; }

void CDocument::AddView(CView* pView) {
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
    POSITION pos = m_viewList.Find(pView);
    if (pos)
        m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
CView* CDocument::GetNextView(POSITION& rPosition) const { return static_cast<CView*>(m_viewList.GetNext(rPosition)); }

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* pView = GetNextView(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
    CFile file;
    CFileException fe;
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(TRUE);
    try {
        CArchive loadArchive(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        loadArchive.m_pDocument = this;
        {
            CWaitCursor wait;
            if (file.GetLength() != 0)
                Serialize(loadArchive);
        }
        loadArchive.Close();
        file.Close();
    } catch (CException* e) {
        file.Abort();
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
    // The document is written beside its file and put in place only when complete, so a
    // failed save never costs the copy that was there.
    // Each save writes a file of its own, so a second copy of the program saving the same
    // document at the same time can neither delete it nor write into it.
    std::string target = corvale::ToLinuxPath(lpszPathName);
    std::string temporary = corvale::ReserveSavingFile(target);
    CSavingFile file;
    CFileException fe;
    if (temporary.empty()) {
        const auto error = static_cast<LONG>(::GetLastError());
        CFileException reserveError(CFileException::OsErrorToException(error), error, lpszPathName);
        ReportSaveLoadException(lpszPathName, &reserveError, TRUE, AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }
    if (!file.Open(temporary.c_str(), CFile::modeReadWrite | CFile::shareExclusive, &fe)) {
        std::remove(temporary.c_str());
        fe.m_strFileName = lpszPathName;
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }
    try {
        CArchive saveArchive(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        saveArchive.m_pDocument = this;
        {
            CWaitCursor wait;
            Serialize(saveArchive);
        }
        saveArchive.Close();
        file.Flush();
        file.Close();
    } catch (CException* e) {
        file.Abort();
        std::remove(temporary.c_str());
        // The user saved the document, not its temporary twin: the message names that.
        if (auto* fileError = dynamic_cast<CFileException*>(e))
            fileError->m_strFileName = lpszPathName;
        else if (auto* archiveError = dynamic_cast<CArchiveException*>(e))
            archiveError->m_strFileName = lpszPathName;
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    if (!corvale::ReplaceWithSavingFile(temporary, target)) {
        const auto error = static_cast<LONG>(::GetLastError());
        CFileException replaceError(CFileException::OsErrorToException(error), error, lpszPathName);
        ReportSaveLoadException(lpszPathName, &replaceError, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
    CString prompt;
    if (e && e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return;  // the user was told already
    // A file the archive could not make sense of is not one of the program's documents:
    // the user hears that, not how far the reading went.
    const auto* archive = dynamic_cast<const CArchiveException*>(e);
    if (archive && !bSaving && archive->m_cause != CArchiveException::readOnly &&
        archive->m_cause != CArchiveException::writeOnly && lpszPathName) {
        prompt.Format("%s\n%s", lpszPathName, "Unexpected file format.");
        AfxMessageBox(prompt, kMbIconExclamation, nIDPDefault);
        return;
    }
    if (e)
        prompt = corvale::WholeErrorMessage(*e);
    if (prompt.IsEmpty()) {
        if (nIDPDefault == AFX_IDP_INVALID_FILENAME || !lpszPathName)
            prompt = AfxLoadFrameworkString(bSaving ? AFX_IDP_FAILED_TO_SAVE_DOC : AFX_IDP_FAILED_TO_OPEN_DOC);
        else
            prompt = AfxLoadFrameworkString(nIDPDefault);
    }
    AfxMessageBox(prompt, kMbIconExclamation, nIDPDefault);
}

void CDocument::OnCloseDocument() {
    BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;  // the frames going away must not delete us midway
    while (!m_viewList.IsEmpty()) {
        CView* pView = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        } else {
            pView->DestroyWindow();
        }
        // A view that did not leave the list on its own is taken out here.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg) {
    // Another frame still shows the document: closing this one loses nothing.
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && pFrame != pFrameArg)
            return TRUE;
    }
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

BOOL CDocument::SaveModified() {
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName;
    if (name.IsEmpty()) {
        name = m_strTitle;
        if (name.IsEmpty())
            name = AfxLoadFrameworkString(AFX_IDS_UNTITLED);
    }
    CString prompt;
    LPCTSTR args[1] = {name};
    AfxFormatStrings(prompt, AfxLoadFrameworkString(AFX_IDP_ASK_TO_SAVE), args, 1);
    switch (AfxMessageBox(prompt, kMbYesNoCancel, AFX_IDP_ASK_TO_SAVE)) {
    case kIdCancel:
        return FALSE;
    case kIdYes:
        return DoFileSave();
    case kIdNo:
        return TRUE;
    default:
        return FALSE;
    }
}

void CDocument::OnChangedViewList() {
    // The last view gone takes an automatic document with it.
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts() {
    POSITION pos = GetFirstViewPosition();
    CPtrList frames;
    while (pos) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && !frames.Find(pFrame))
            frames.AddTail(pFrame);
    }
    int count = static_cast<int>(frames.GetCount());
    int index = 1;
    for (POSITION p = frames.GetHeadPosition(); p;) {
        CFrameWnd* pFrame = static_cast<CFrameWnd*>(frames.GetNext(p));
        pFrame->m_nWindow = count == 1 ? 0 : index++;
        pFrame->OnUpdateFrameTitle(TRUE);
    }
}

BOOL CDocument::DoFileSave() {
    if (m_strPathName.IsEmpty())
        return DoSave(nullptr);
    // A read-only file is saved under a new name.
    DWORD attributes = ::GetFileAttributes(m_strPathName);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
    CString newName = lpszPathName ? lpszPathName : "";
    if (newName.IsEmpty()) {
        CDocTemplate* pTemplate = GetDocTemplate();
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty()) {
            newName = m_strTitle;
            // Characters a file name cannot hold end the proposed name.
            int bad = newName.FindOneOf(" #%;/\\");
            if (bad != -1)
                newName.ReleaseBuffer(bad);
            CString ext;
            if (pTemplate && pTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
                int semicolon = ext.Find(';');
                if (semicolon != -1)
                    ext = ext.Left(semicolon);
                newName += ext;
            }
        }
        if (!AfxGetApp() ||
            !AfxGetApp()->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILE,
                                           0x00000004 /* OFN_HIDEREADONLY */ | 0x00000800 /* OFN_PATHMUSTEXIST */,
                                           FALSE, pTemplate))
            return FALSE;
    }
    CWaitCursor wait;
    if (!OnSaveDocument(newName))
        return FALSE;
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose() {
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }
