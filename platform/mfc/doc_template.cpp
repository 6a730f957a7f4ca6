/*
 * Implements document templates. A template reads its newline-separated string resource, matches
 * paths against its open documents and its extensions, and builds documents and frames from its
 * runtime classes. The single-document template holds at most one document in m_pOnlyDoc and
 * reuses it and its frame on every New or Open. The multiple-document template keeps each document
 * in m_docList and makes a fresh document and frame every time. Both OpenDocumentFile versions run
 * the same order: document, then frame with auto-delete held off, then OnNewDocument or
 * OnOpenDocument, then the frame's initial update.
 */
#include "platform/mfc/doc_template.h"

#include "platform/core/exceptions.h"
#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/document.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/mdi.h"
#include "platform/mfc/view.h"
#include "platform/mfc/win_app.h"

using namespace corvale::mfc;

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_hMenuShared(nullptr),
      m_hAccelTable(nullptr),
      m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {
    // The strings are read once here. A later SetDocStrings replaces them, and LoadTemplate leaves
    // non-empty strings as they are.
    LoadTemplate();
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate() {
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
}

// Skips index newlines to reach the wanted field, then takes the text up to the next newline or
// the end. Example: with "Doc\nMemo\n" and index docName, the first newline is at 3, so start
// becomes 4. The next newline is at 8, so the field is Mid(4, 4), "Memo". An index past the last
// newline returns FALSE, and so does an empty field.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
    rString.Empty();
    int field = 0;
    int start = 0;
    const CString& all = m_strDocStrings;
    while (field < index) {
        int newline = all.Find('\n', start);
        if (newline == -1)
            return FALSE;
        start = newline + 1;
        ++field;
    }
    int end = all.Find('\n', start);
    rString = end == -1 ? all.Mid(start) : all.Mid(start, end - start);
    return !rString.IsEmpty();
}

// Open documents are checked first, by CString equality of the path name. A file already open is
// reported as yesAlreadyOpen, with its document in rpDocMatch. Otherwise the extension from the
// last dot is compared without case against each ";"-separated filterExt entry. A path that
// matches neither still gets yesAttemptForeign, never noAttempt.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) {
    rpDocMatch = nullptr;
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* pDoc = GetNextDoc(pos);
        if (pDoc->GetPathName() == lpszPathName) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    CString filterExt;
    if (GetDocString(filterExt, CDocTemplate::filterExt) && !filterExt.IsEmpty()) {
        CString path(lpszPathName);
        int dot = path.ReverseFind('.');
        if (dot != -1) {
            // ext keeps its dot, so an entry of filterExt only matches when it is written with its
            // dot, such as ".txt".
            CString ext = path.Mid(dot);
            // The template may list several extensions separated by ";".
            int start = 0;
            // Example: filterExt ".a;.b" and ext ".B". The first pass takes ".a" and sets start to
            // 3. The second pass finds no semicolon, takes ".b" and matches without case. The
            // break after the last entry ends the loop.
            while (start <= filterExt.GetLength()) {
                int semicolon = filterExt.Find(';', start);
                CString one = semicolon == -1 ? filterExt.Mid(start) : filterExt.Mid(start, semicolon - start);
                if (!one.IsEmpty() && one.CompareNoCase(ext) == 0)
                    return yesAttemptNative;
                if (semicolon == -1)
                    break;
                start = semicolon + 1;
            }
        }
    }
    return yesAttemptForeign;
}

// The base only links the document back to this template; the subclasses also record the document
// in their own storage.
void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }
void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

// A null class or a failed CreateObject returns nullptr without a message; the OpenDocumentFile
// callers show the failure box.
CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass)
        return nullptr;
    CObject* pObject = m_pDocClass->CreateObject();
    auto* pDocument = static_cast<CDocument*>(pObject);
    if (!pDocument)
        return nullptr;
    AddDocument(pDocument);
    return pDocument;
}

// The context hands the frame the document, the view class and this template while LoadFrame runs
// with the template's resource id. A null frame class returns nullptr before anything is created.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!m_pFrameClass)
        return nullptr;
    auto* pFrame = static_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
    if (!pFrame)
        return nullptr;
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;  // the frame deleted itself
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document whose SaveModified returns FALSE, and returns FALSE without asking
// the documents after it.
BOOL CDocTemplate::SaveAllModified() {
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* pDoc = GetNextDoc(pos);
        if (!pDoc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

// GetNextDoc moves pos past the document before OnCloseDocument runs on it, so the walk does not
// stand on the entry being closed.
void CDocTemplate::CloseAllDocuments(BOOL) {
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* pDoc = GetNextDoc(pos);
        pDoc->OnCloseDocument();
    }
}

void CDocTemplate::OnIdle() {}

// ---- CSingleDocTemplate ----

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_pOnlyDoc(nullptr) {}

// Documents that outlive the template lose their back pointer instead of keeping one to a
// destroyed object.
CSingleDocTemplate::~CSingleDocTemplate() {
    if (m_pOnlyDoc)
        m_pOnlyDoc->m_pDocTemplate = nullptr;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

// There is no list here. The position is the sentinel 1 while a document is held, and GetNextDoc
// hands out m_pOnlyDoc once, then clears rPos to end the walk.
POSITION CSingleDocTemplate::GetFirstDocPosition() const {
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(1) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
    CDocument* pDoc = rPos == reinterpret_cast<POSITION>(1) ? m_pOnlyDoc : nullptr;
    rPos = nullptr;
    return pDoc;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* pDocument = nullptr;
    CFrameWnd* pFrame = nullptr;
    BOOL bCreated = FALSE;
    if (m_pOnlyDoc) {
        // The one document is reused: it asks about its changes first.
        pDocument = m_pOnlyDoc;
        if (!pDocument->SaveModified())
            return nullptr;
        // The reused document's frame is found through its first view. A document with no views
        // falls through to making a new frame below.
        POSITION pos = pDocument->GetFirstViewPosition();
        if (pos)
            pFrame = pDocument->GetNextView(pos)->GetParentFrame();
    } else {
        pDocument = CreateNewDocument();
        if (!pDocument) {
            AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC));
            return nullptr;
        }
        bCreated = TRUE;
    }
    if (!pFrame) {
        // Auto-delete is off while the frame is made, so a frame that fails and tears itself down
        // does not delete the document. The document is still handled by this method, which
        // deletes it below only if it made it.
        BOOL bAutoDelete = pDocument->m_bAutoDelete;
        pDocument->m_bAutoDelete = FALSE;
        pFrame = CreateNewFrame(pDocument, nullptr);
        pDocument->m_bAutoDelete = bAutoDelete;
        if (!pFrame) {
            AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC));
            // Only a document made in this call is deleted; the reused one stays with the
            // template.
            if (bCreated)
                delete pDocument;
            return nullptr;
        }
    }
    // A null path means File New. The document gets the default title, is marked embedded when it
    // is not to be shown, and then runs OnNewDocument.
    if (!lpszPathName) {
        SetDefaultTitle(pDocument);
        if (!bMakeVisible)
            pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument()) {
            // Only a frame made for this call is destroyed; a reused frame stays up.
            if (bCreated)
                pFrame->DestroyWindow();
            return nullptr;
        }
    } else {
        CWaitCursor wait;
        // The flag is cleared before loading, so afterwards it tells whether OnOpenDocument
        // touched the contents. If it is still clear, the old contents remain and the old flag
        // comes back.
        BOOL bWasModified = pDocument->IsModified();
        pDocument->SetModifiedFlag(FALSE);
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            if (bCreated) {
                pFrame->DestroyWindow();
            } else if (!pDocument->IsModified()) {
                pDocument->SetModifiedFlag(bWasModified);
            } else {
                // The old contents are gone: start a fresh document rather than show half a file.
                SetDefaultTitle(pDocument);
                if (!pDocument->OnNewDocument())
                    pFrame->DestroyWindow();
            }
            return nullptr;
        }
        // The path is set only after a successful load, so a failed open keeps the document's old
        // name.
        pDocument->SetPathName(lpszPathName);
    }
    CWinThread* pThread = AfxGetThread();
    // The first frame made on a thread that has no main window becomes that thread's main window.
    if (bCreated && pThread && !pThread->m_pMainWnd)
        pThread->m_pMainWnd = pFrame;
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty())
        title = AfxLoadFrameworkString(AFX_IDS_UNTITLED);
    pDocument->SetTitle(title);
}

// ---- CMultiDocTemplate ----

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_nUntitledCount(0) {
    // Document windows inside an MDI frame have no menu bar: the frame shows the
    // template's menu while one of them is active, and uses its accelerators.
    if (pFrameClass && pFrameClass->IsDerivedFrom(RUNTIME_CLASS(CMDIChildWnd))) {
        m_hMenuShared = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
        m_hAccelTable = ::LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
    }
}

// Each document still listed loses its back pointer, then the shared menu and accelerators loaded
// in the constructor are freed.
CMultiDocTemplate::~CMultiDocTemplate() {
    for (POSITION pos = m_docList.GetHeadPosition(); pos;)
        static_cast<CDocument*>(m_docList.GetNext(pos))->m_pDocTemplate = nullptr;
    if (m_hMenuShared)
        ::DestroyMenu(m_hMenuShared);
    if (m_hAccelTable)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    // A document that is not in the list is ignored.
    POSITION pos = m_docList.Find(pDoc);
    if (pos)
        m_docList.RemoveAt(pos);
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }
CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const { return static_cast<CDocument*>(m_docList.GetNext(rPos)); }

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* pDocument = CreateNewDocument();
    if (!pDocument) {
        AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC));
        return nullptr;
    }
    BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
        AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC));
        delete pDocument;
        return nullptr;
    }
    if (!lpszPathName) {
        SetDefaultTitle(pDocument);
        if (!bMakeVisible)
            pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument()) {
            pFrame->DestroyWindow();
            return nullptr;
        }
        // Counted only after OnNewDocument succeeds, so a failed New leaves the next number the
        // same.
        ++m_nUntitledCount;
    } else {
        CWaitCursor wait;
        // A failed open destroys the frame made for it. There is no earlier document to restore
        // here.
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            pFrame->DestroyWindow();
            return nullptr;
        }
        pDocument->SetPathName(lpszPathName);
    }
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty())
        title = AfxLoadFrameworkString(AFX_IDS_UNTITLED);
    CString numbered;
    // The number is the count of successful New documents plus one. With docName "Memo" and two
    // earlier new documents, the title is "Memo3". This code only ever raises the count, so
    // closing documents does not reuse numbers.
    numbered.Format("%s%u", static_cast<LPCTSTR>(title), m_nUntitledCount + 1);
    pDocument->SetTitle(numbered);
}
