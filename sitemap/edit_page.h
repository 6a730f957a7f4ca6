// The edit page: the second tab of the main view. The document's URLs in a grid, one
// row per record, with buttons (and the "Edit Map" menu) to add, edit and delete URLs,
// set their priority, date or period, ask their page rank, read a sitemap from a file
// or the clipboard and write the sitemap to a file or the clipboard.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "afxwin.h"
#include "controls/chrome/button_st.h"
#include "framework/windows/grid_dlg.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/link_entry.h"

class CCorvaleDoc;
class CSitemapReading;

// The file dialogs' list of sitemap file types, in the system's form: description and
// pattern pairs, each ended by a NUL, the list by a second NUL.
inline constexpr char kXmlFileFilter[] = "XML files (*.xml)\0*.xml\0All files (*.*)\0*.*\0";

class CDlgPageEditXML : public CBasedGridDlg {
    DECLARE_DYNAMIC(CDlgPageEditXML)
public:
    explicit CDlgPageEditXML(CWnd* pParent = nullptr);
    ~CDlgPageEditXML() override;

    // Refills the grid from the list. Messages are pumped between blocks of rows, so a
    // long list keeps the window responsive; meanwhile commands that change the list are
    // refused, input to the half-filled grid is dropped, and a refill asked for is run
    // once this one is done.
    void RefreshGrid() override;
    void FillGrid() override;
    // True while a refill pumps messages: the list must not change under it.
    static bool IsRefilling() { return s_nRefilling > 0; }
    // Enables each button by the grid's selection and rows (none while a crawl runs)
    // and shows the number of URLs.
    void UpdateButtons();
    // Copies the URL, priority, date and period cells back into their records; the
    // document is marked modified only when a cell differed from its record.
    void WriteGridToLinks();
    // Ends an in-place edit still open in the grid, so that its text reaches its record.
    void EndCellEdit();

    afx_msg void OnAdd();
    afx_msg void OnEdit();
    afx_msg void OnDelete();
    afx_msg void OnDeleteAll();
    afx_msg void OnSetPriority();
    afx_msg void OnSetDate();
    afx_msg void OnSetPeriod();
    afx_msg void OnPageRank();
    afx_msg void OnOpen();
    afx_msg void OnPaste();
    afx_msg void OnSave();
    afx_msg void OnCopy();

    CButtonST m_btnSetPriority;
    CButtonST m_btnSetDate;
    CButtonST m_btnSetPeriod;
    CButtonST m_btnOpen;
    CButtonST m_btnPaste;
    CButtonST m_btnSave;
    CButtonST m_btnCopy;
    CButtonST m_btnAdd;
    CButtonST m_btnEdit;
    CButtonST m_btnDelete;
    CButtonST m_btnDeleteAll;
    CButtonST m_btnPageRank;
    CStatic m_wndCount;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Enter and Escape change nothing on a page of the view.
    void OnOK() override {}
    void OnCancel() override {}
    const ControlEntry* GetControlTable(const ControlEntry* previous) const override;
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnEndCellEdit(NMHDR* pNotify, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    // While the grid makes a long selection, the list is held busy and the window is
    // served between the grid's steps: commands that would read the half-made
    // selection or change the rows under it are refused, and a close waits.
    class CGridSelectionWork : public CGridLongWork {
    public:
        explicit CGridSelectionWork(CDlgPageEditXML& page) : m_page(page) {}
        void LongWorkBegins() override;
        void ServeWindow() override;
        void LongWorkEnded() override;

    private:
        CDlgPageEditXML& m_page;
        std::optional<CCorvaleDoc::CListBusyScope> m_busy;
    };

    static int s_nRefilling;
    CGridSelectionWork m_gridSelectionWork{*this};
    // A refill asked for while one was running.
    bool m_bRefillAgain = false;
    // While the grid is filled with a list just read: what the status line says of it.
    CString m_sFillStatus;

    // The document, unless there is none or a crawl or a refill is working on its list.
    CCorvaleDoc* EditableDocument() const;
    // The record index of each selected row, from the last row of the selection up.
    std::vector<INT_PTR> SelectedRecords() const;
    // The one input dialog of the three Set commands; `field` is the member to set.
    void SetSelectedField(LPCTSTR caption, CString CLinkEntry::*field);
    // Serves the window between two steps of a reading; false once a close or the end
    // of the program asks the reading to stop.
    static bool ReadingMayGoOn();
    // Makes the reading of a sitemap text with these steps between its blocks.
    using ReadingMaker = std::function<std::unique_ptr<CSitemapReading>(
        const std::function<bool()>& keepReading,
        const std::function<void(INT_PTR records, std::size_t read, std::size_t total)>& showProgress)>;
    // Reads a sitemap (from a file or the clipboard; `source` names it in a warning) with
    // the list marked busy, serving the window between steps and telling on the status
    // line how far the reading came; then replaces the list with what was read.
    void ReadSitemap(const CString& source, const ReadingMaker& makeReading);
    // The warning that a sitemap file would not fit in the memory this computer has
    // free, or nothing when it would. `size` is the file's size as looked at before.
    static std::optional<CString> MemoryRefusal(const CString& path, ULONGLONG size);
    // Why the file at `path` is not read as a sitemap text when it is written in a
    // Unicode form the reader does not take.
    static std::optional<CString> EncodingRefusal(const CString& path);
    // The sitemap text of the list after the grid's edits.
    CString SitemapText();
};

extern CDlgPageEditXML* g_pEditPage;
