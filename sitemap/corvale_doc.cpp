#include "sitemap/corvale_doc.h"

#include <algorithm>
#include <vector>

#include "sitemap/sitemap_defaults.h"
#include "sitemap/sitemap_xml_writer.h"
#include "sitemap/url_sort.h"

CCorvaleDoc* g_pCorvaleDoc = nullptr;
int CCorvaleDoc::s_nListBusy = 0;

namespace {

const BYTE kFileVersion = 1;
// How many records one step of the filter and of an open handles before the window is
// served: a few milliseconds' work each.
const INT_PTR kFilterBlockLength = 65536;
const int kLoadStepRecords = 65536;
const INT_PTR kSaveStepRecords = 65536;
// Records freed between two calls of the caller's step: freeing a sorted list's records,
// spread over the heap, takes far longer per record than making them did.
const INT_PTR kDeleteStepRecords = 16384;
// The fewest bytes a record takes in the file: its version, the URL's length, the visited
// flag and the four other texts' lengths, every text empty.
const ULONGLONG kSmallestRecordBytes = 1 + 1 + sizeof(int) + 4;
const char kNoUrlsText[] = "Not found URLs for Site Maps";

CUrlSelection* g_pUrlSelection = nullptr;

}  // namespace

IMPLEMENT_DYNCREATE(CCorvaleDoc, CBasedDocument)

BEGIN_MESSAGE_MAP(CCorvaleDoc, CBasedDocument)
END_MESSAGE_MAP()

void DeleteLinkEntries(CLinkEntryArray& links, const std::function<void()>& betweenSteps) {
    if (!betweenSteps) {
        for (INT_PTR i = 0; i < links.GetSize(); ++i) {
            TouchLinkEntriesAt(links.GetData(), links.GetSize(), i);
            delete links[i];
            links[i] = nullptr;
        }
        links.RemoveAll();
        return;
    }
    while (links.GetSize() > 0) {
        const INT_PTR end = links.GetSize();
        const INT_PTR start = std::max<INT_PTR>(0, end - kDeleteStepRecords);
        for (INT_PTR i = start; i < end; ++i) {
            TouchLinkEntriesAt(links.GetData(), end, i);
            delete links[i];
        }
        links.SetSize(start);
        if (start > 0) {
            // The list's room shrinks with it: freeing that large block lets the heap
            // merge the small blocks of this step's records now, rather than all the
            // steps' at the last free, one long stretch.
            links.FreeExtra();
            betweenSteps();
        }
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

void CCorvaleDoc::DeleteAllLinks(const StepCallback& betweenSteps) { DeleteLinkEntries(m_arrLinks, betweenSteps); }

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
        const INT_PTR count = m_arrLinks.GetSize();
        CLinkEntry* const* links = m_arrLinks.GetData();
        ar << kFileVersion << static_cast<int>(count);
        for (INT_PTR i = 0; i < count; ++i) {
            if (m_bServingFileWork && m_pObserver && i > 0 && i % kSaveStepRecords == 0)
                m_pObserver->ServeWindow();
            TouchLinkEntriesAt(links, count, i);
            links[i]->Serialize(ar);
        }
        return;
    }
    // The records join the list only when the whole file has been read: a damaged file
    // never shows as part of its list. Each record must be in the file before it is made.
    BYTE version = 0;  // read and ignored: every version so far reads the same way
    int count = 0;
    ar >> version >> count;
    // No list has fewer than no records: a negative count is damage, told as the file's
    // format, not an empty list.
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // A count the rest of the file cannot hold fails at once, as it would at its first
    // missing record; any other gets its room in the list in one go.
    ar.EnsureAvailable(static_cast<ULONGLONG>(count), kSmallestRecordBytes);
    CLinkEntryArray loaded;
    loaded.SetSize(count);
    try {
        for (int i = 0; i < count; ++i) {
            if (m_bServingFileWork && m_pObserver && i > 0 && i % kLoadStepRecords == 0)
                m_pObserver->ServeWindow();
            loaded[i] = CLinkEntry::Load(ar);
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
    // The file's records join after the open list, which goes only once the file has
    // been read whole: a file that is not a document leaves the list, the pages and the
    // modified flag as they were. Meanwhile the window is served with the old list whole
    // (a save still writes it) and commands that would change it are refused.
    const INT_PTR kept = m_arrLinks.GetSize();
    BOOL opened = FALSE;
    {
        CListBusyScope busy;
        CFileWorkScope serving(*this);
        opened = CBasedDocument::OnOpenDocument(lpszPathName);
    }
    if (!opened) {
        while (m_arrLinks.GetSize() > kept)
            RemoveLink(m_arrLinks.GetSize() - 1);
        SetModifiedFlag(FALSE);
    } else {
        for (INT_PTR i = 0; i < kept; ++i)
            delete m_arrLinks[i];
        m_arrLinks.RemoveAt(0, kept);
        if (m_pObserver)
            m_pObserver->RefreshPages();
    }
    if (m_pObserver)
        m_pObserver->ListWorkEnded();
    return opened;
}

BOOL CCorvaleDoc::OnSaveDocument(LPCTSTR lpszPathName) {
    if (m_pObserver)
        m_pObserver->EndPageEdits();
    // A long list is written in steps with the window served between them; meanwhile
    // commands that would change the list are refused and a close waits for the save.
    BOOL saved = FALSE;
    {
        CListBusyScope busy;
        CFileWorkScope serving(*this);
        saved = CBasedDocument::OnSaveDocument(lpszPathName);
    }
    if (m_pObserver)
        m_pObserver->ListWorkEnded();
    return saved;
}

BOOL CCorvaleDoc::SaveModified() {
    if (m_pObserver)
        m_pObserver->EndPageEdits();
    return CBasedDocument::SaveModified();
}

void CCorvaleDoc::OnCloseDocument() {
    CBasedDocument::OnCloseDocument();
}

void CCorvaleDoc::SortLinksByUrl(const StepCallback& betweenSteps) {
    SortLinkEntriesByUrl(m_arrLinks, betweenSteps);
}

void CCorvaleDoc::RemoveLinksIf(const std::function<bool(const CLinkEntry&)>& doomed,
                                const StepCallback& betweenSteps) {
    // Block by block from the end: each block keeps its survivors at its front and gives
    // up the rest of its slots in one move of the (already filtered) records after it.
    // The verdicts come first, so that a throwing `doomed` leaves the list whole.
    std::vector<bool> verdicts;
    INT_PTR end = m_arrLinks.GetSize();
    while (end > 0) {
        const INT_PTR begin = std::max<INT_PTR>(0, end - kFilterBlockLength);
        CLinkEntry** links = m_arrLinks.GetData();
        verdicts.assign(static_cast<size_t>(end - begin), false);
        for (INT_PTR i = begin; i < end; ++i)
            verdicts[static_cast<size_t>(i - begin)] = doomed(*links[i]);
        INT_PTR kept = begin;
        for (INT_PTR i = begin; i < end; ++i) {
            if (verdicts[static_cast<size_t>(i - begin)])
                delete links[i];
            else
                links[kept++] = links[i];
        }
        if (kept < end)
            m_arrLinks.RemoveAt(kept, end - kept);
        end = begin;
        if (betweenSteps)
            betweenSteps();
    }
}

CString CCorvaleDoc::BuildSitemapXml(const StepCallback& betweenSteps) {
    // An empty list has nothing to choose from: no dialog (it would greet every start).
    // Nor is there one while other work walks the list between its steps (a text asked
    // for from inside a refill's pump): records removed under that work would leave it
    // holding deleted ones, so the text then covers the list as it stands.
    if (GetSitemapDefaults().m_bShowSelDlg && g_pUrlSelection && m_arrLinks.GetSize() > 0 && !IsListBusy()) {
        INT_PTR before = m_arrLinks.GetSize();
        {
            // The dialog serves the window while it is open: work that would walk or
            // change the list (an automatic save, a refill) waits until it has closed.
            CListBusyScope choosing;
            g_pUrlSelection->SelectUrls(*this);
        }
        // The unticked URLs are gone for good: the document has changed.
        if (m_arrLinks.GetSize() < before)
            SetModifiedFlag(TRUE);
    }
    if (m_arrLinks.GetSize() == 0)
        return kNoUrlsText;
    CListBusyScope busy;
    return FormatSitemapXml(m_arrLinks, betweenSteps);
}
