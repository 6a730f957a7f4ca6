// The program's one document: the site address last typed and the ordered list of URLs
// that make up the sitemap. It is saved and opened as a ".qxm" file.
#pragma once

#include <functional>

#include "framework/app/based_document.h"
#include "sitemap/link_entry.h"

class CCorvaleDoc;

// What the document asks of the window that shows it (the view with its pages).
class CCorvaleDocObserver {
public:
    virtual ~CCorvaleDocObserver() = default;
    // The list was emptied: the pages show nothing.
    virtual void ClearPages() = 0;
    // A file was read: the pages show the new list.
    virtual void RefreshPages() = 0;
    // The list is about to be saved or the user asked whether to save: a value still
    // being typed into a page reaches its record first.
    virtual void EndPageEdits() {}
    // Between steps of a long file being opened (the list still the old one, marked
    // busy): the window is served.
    virtual void ServeWindow() {}
    // Work that held the list busy has ended, whatever its outcome: what waited for the
    // list (a close) may go on.
    virtual void ListWorkEnded() {}
};

// The step that lets the user untick URLs before the sitemap text is built. On confirm
// it removes the unticked records with RemoveLink; on cancel it changes nothing.
class CUrlSelection {
public:
    virtual ~CUrlSelection() = default;
    virtual void SelectUrls(CCorvaleDoc& doc) = 0;
};

class CCorvaleDoc : public CBasedDocument {
    DECLARE_DYNCREATE(CCorvaleDoc)
public:
    CCorvaleDoc();
    ~CCorvaleDoc() override;

    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    BOOL SaveModified() override;
    void OnCloseDocument() override;

    // Work on a long list runs in steps; between two steps the list is whole and
    // `betweenSteps` (when given) runs, to serve the window. It must not change the list.
    using StepCallback = std::function<void()>;

    // True while work on the list serves the window between its steps (a refill of the
    // grid, a sitemap being read, the sitemap text being built): meanwhile commands that
    // change the list are refused and a close waits for the work to end.
    static bool IsListBusy() { return s_nListBusy > 0; }
    // Marks the list busy for its own lifetime.
    class CListBusyScope {
    public:
        CListBusyScope() { ++s_nListBusy; }
        ~CListBusyScope() { --s_nListBusy; }
        CListBusyScope(const CListBusyScope&) = delete;
        CListBusyScope& operator=(const CListBusyScope&) = delete;
    };

    // Deletes every record. With `betweenSteps` a long list goes a block at a time from
    // its end, the call made between blocks; the list holds only live records then.
    void DeleteAllLinks(const StepCallback& betweenSteps = nullptr);
    void SortLinksByUrl(const StepCallback& betweenSteps = nullptr);
    // Deletes every record `doomed` picks, in one pass that keeps the others in order.
    void RemoveLinksIf(const std::function<bool(const CLinkEntry&)>& doomed,
                       const StepCallback& betweenSteps = nullptr);
    // The sitemap XML of the list (after the URL selection when the defaults ask for it).
    // Between steps of a long list `betweenSteps` runs with the list marked busy.
    CString BuildSitemapXml(const StepCallback& betweenSteps = nullptr);

    CLinkEntry* AddLink(const CString& url);
    // Deletes the record at `index`; the later records move down by one.
    void RemoveLink(INT_PTR index);
    // Takes the records of `links` over, appended after the present ones.
    void AppendLinks(CLinkEntryArray& links);

    // The view registers itself here and unregisters (NULL) before it goes.
    void SetObserver(CCorvaleDocObserver* pObserver) { m_pObserver = pObserver; }
    // The application installs the selection dialog here; with none nothing is asked.
    static void SetUrlSelection(CUrlSelection* pSelection);

    CString m_sSite;  // not stored in the file
    CLinkEntryArray m_arrLinks;

protected:
    DECLARE_MESSAGE_MAP()

private:
    static int s_nListBusy;
    CCorvaleDocObserver* m_pObserver = nullptr;
    // Set while a file is opened or saved: the records then go in steps with the window
    // served between them.
    bool m_bServingFileWork = false;
    class CFileWorkScope {
    public:
        explicit CFileWorkScope(CCorvaleDoc& doc) : m_doc(doc), m_bWas(doc.m_bServingFileWork) {
            doc.m_bServingFileWork = true;
        }
        ~CFileWorkScope() { m_doc.m_bServingFileWork = m_bWas; }
        CFileWorkScope(const CFileWorkScope&) = delete;
        CFileWorkScope& operator=(const CFileWorkScope&) = delete;

    private:
        CCorvaleDoc& m_doc;
        bool m_bWas;
    };
};

extern CCorvaleDoc* g_pCorvaleDoc;

// Deletes every record of a list that is not (or no longer) the document's. With
// `betweenSteps` a long list goes a block at a time from its end, the call made between
// blocks; the list holds only live records then.
void DeleteLinkEntries(CLinkEntryArray& links, const std::function<void()>& betweenSteps = nullptr);
