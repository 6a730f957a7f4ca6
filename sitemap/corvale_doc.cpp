#include "sitemap/corvale_doc.h"

#include "sitemap/sitemap_defaults.h"
#include "sitemap/sitemap_xml_writer.h"

CCorvaleDoc* g_pCorvaleDoc = nullptr;

namespace {

const BYTE kFileVersion = 1;
const char kNoUrlsText[] = "Not found URLs for Site Maps";

CUrlSelection* g_pUrlSelection = nullptr;

}  // namespace

IMPLEMENT_DYNCREATE(CCorvaleDoc, CBasedDocument)

BEGIN_MESSAGE_MAP(CCorvaleDoc, CBasedDocument)
END_MESSAGE_MAP()

void DeleteLinkEntries(CLinkEntryArray& links) {
    for (INT_PTR i = 0; i < links.GetSize(); ++i) {
        delete links[i];
        links[i] = nullptr;
    }
    links.RemoveAll();
}

CCorvaleDoc::CCorvaleDoc() {
    g_pCorvaleDoc = this;
}

CCorvaleDoc::~CCorvaleDoc() {
    DeleteAllLinks();
    if (g_pCorvaleDoc == this)
        g_pCorvaleDoc = nullptr;
}

void CCorvaleDoc::SetUrlSelection(CUrlSelection* pSelection) {
    g_pUrlSelection = pSelection;
}

void CCorvaleDoc::DeleteAllLinks() {
    DeleteLinkEntries(m_arrLinks);
}

CLinkEntry* CCorvaleDoc::AddLink(const CString& url) {
    CLinkEntry* pEntry = new CLinkEntry(url);
    AddLinkEntry(m_arrLinks, pEntry);
    return pEntry;
}

void CCorvaleDoc::RemoveLink(INT_PTR index) {
    if (index < 0 || index >= m_arrLinks.GetSize())
        return;
    delete m_arrLinks[index];
    m_arrLinks.RemoveAt(index);
}

void CCorvaleDoc::AppendLinks(CLinkEntryArray& links) {
    m_arrLinks.Append(links);
    links.RemoveAll();
}

void CCorvaleDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kFileVersion << static_cast<int>(m_arrLinks.GetSize());
        for (INT_PTR i = 0; i < m_arrLinks.GetSize(); ++i)
            m_arrLinks[i]->Serialize(ar);
        return;
    }
    // The records join the list only when the whole file has been read: a damaged file
    // never shows as part of its list. The count only bounds the loop; each record must
    // be in the file before it is made.
    BYTE version = 0;  // read and ignored: every version so far reads the same way
    int count = 0;
    ar >> version >> count;
    CLinkEntryArray loaded;
    try {
        for (int i = 0; i < count; ++i) {
            CLinkEntry* pEntry = new CLinkEntry(CString());
            AddLinkEntry(loaded, pEntry);
            pEntry->Serialize(ar);
        }
    } catch (...) {
        DeleteLinkEntries(loaded);
        throw;
    }
    AppendLinks(loaded);
}

BOOL CCorvaleDoc::OnNewDocument() {
    BOOL bResult = CBasedDocument::OnNewDocument();
    if (!bResult)
        return bResult;
    DeleteAllLinks();
    if (m_pObserver)
        m_pObserver->ClearPages();
    return TRUE;
}

BOOL CCorvaleDoc::OnOpenDocument(LPCTSTR lpszPathName) {
    // The open list is kept aside until the file has been read whole: a file that is
    // not a document leaves the list, the pages and the modified flag as they were.
    CLinkEntryArray kept;
    kept.Append(m_arrLinks);
    m_arrLinks.RemoveAll();
    if (!CBasedDocument::OnOpenDocument(lpszPathName)) {
        DeleteAllLinks();
        AppendLinks(kept);
        SetModifiedFlag(FALSE);
        return FALSE;
    }
    DeleteLinkEntries(kept);
    if (m_pObserver)
        m_pObserver->RefreshPages();
    return TRUE;
}

BOOL CCorvaleDoc::OnSaveDocument(LPCTSTR lpszPathName) {
    if (m_pObserver)
        m_pObserver->EndPageEdits();
    return CBasedDocument::OnSaveDocument(lpszPathName);
}

BOOL CCorvaleDoc::SaveModified() {
    if (m_pObserver)
        m_pObserver->EndPageEdits();
    return CBasedDocument::SaveModified();
}

void CCorvaleDoc::OnCloseDocument() {
    CBasedDocument::OnCloseDocument();
}

void CCorvaleDoc::SortLinksByUrl() {
    // An exchange sort: only pointers move.
    INT_PTR count = m_arrLinks.GetSize();
    for (INT_PTR i = 0; i < count; ++i) {
        for (INT_PTR j = i + 1; j < count; ++j) {
            if (m_arrLinks[j]->m_sUrl.Compare(m_arrLinks[i]->m_sUrl) < 0) {
                CLinkEntry* pEntry = m_arrLinks[i];
                m_arrLinks[i] = m_arrLinks[j];
                m_arrLinks[j] = pEntry;
            }
        }
    }
}

CString CCorvaleDoc::BuildSitemapXml() {
    // An empty list has nothing to choose from: no dialog (it would greet every start).
    if (GetSitemapDefaults().m_bShowSelDlg && g_pUrlSelection && m_arrLinks.GetSize() > 0) {
        INT_PTR before = m_arrLinks.GetSize();
        g_pUrlSelection->SelectUrls(*this);
        // The unticked URLs are gone for good: the document has changed.
        if (m_arrLinks.GetSize() < before)
            SetModifiedFlag(TRUE);
    }
    if (m_arrLinks.GetSize() == 0)
        return kNoUrlsText;
    return FormatSitemapXml(m_arrLinks);
}
