#include "sitemap/edit_page.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "controls/chrome/file_dialog_st.h"
#include "foundation/message_pump.h"
#include "foundation/text_files.h"
#include "framework/app/based_app.h"
#include "framework/app/message_boxes.h"
#include "framework/util/settings_file.h"
#include "framework/windows/input_dlgs.h"
#include "resources/resource.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/generate_page.h"
#include "sitemap/main_frame.h"
#include "sitemap/site_crawler.h"
#include "sitemap/sitemap_defaults.h"
#include "sitemap/sitemap_reader.h"
#include "sitemap/url_dialogs.h"

CDlgPageEditXML* g_pEditPage = nullptr;
int CDlgPageEditXML::s_nRefilling = 0;

namespace {

const int kEditMapMenu = 3;
// Rows written between two message pumps of a refill: a few tens of milliseconds' work.
constexpr int kRowsBetweenPumps = 16384;
constexpr ULONGLONG kBytesPerMegabyte = 1024 * 1024;

enum Column { kUrlColumn, kPriorityColumn, kDateColumn, kPeriodColumn, kPageRankColumn };

// Writes a record's text into a cell kept from the last fill only when the cell differs
// from what writing it would leave (its text, and the modified mark every written cell
// carries): a refill after one command then touches only what the command changed.
void WriteCell(CGridCtrl& grid, int row, int column, const CString& text) {
    const CGridCellBase* pCell = grid.GetCell(row, column);
    if (pCell && (pCell->GetState() & GVIS_MODIFIED) && text == pCell->GetText())
        return;
    grid.SetItemText(row, column, text);
}

// Shows `text` on the main window's status line and draws it at once: during a long
// read or fill the window is served only between steps.
void ShowStatusLine(const CString& text) {
    if (!g_pMainFrame || !::IsWindow(g_pMainFrame->GetSafeHwnd()))
        return;
    g_pMainFrame->SetMessageText(text);
    if (CWnd* pBar = g_pMainFrame->GetMessageBar())
        pBar->UpdateWindow();
}

// The status line of a long read: the idle text comes back at its end.
class CStatusLine {
public:
    CStatusLine() = default;
    ~CStatusLine() {
        if (m_bShown && g_pMainFrame && ::IsWindow(g_pMainFrame->GetSafeHwnd()))
            g_pMainFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    }
    CStatusLine(const CStatusLine&) = delete;
    CStatusLine& operator=(const CStatusLine&) = delete;

    void Show(const CString& text) {
        m_bShown = true;
        ShowStatusLine(text);
    }

private:
    bool m_bShown = false;
};

// "1 URL", "2 URLs": a count of addresses as a sentence says it.
CString UrlCount(LONGLONG count) {
    CString text;
    text.Format(count == 1 ? "%I64d URL" : "%I64d URLs", count);
    return text;
}

int PercentOf(ULONGLONG part, ULONGLONG whole) {
    return whole > 0 ? static_cast<int>(std::min<ULONGLONG>(part, whole) * 100 / whole) : 0;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDlgPageEditXML, CBasedGridDlg)

BEGIN_MESSAGE_MAP(CDlgPageEditXML, CBasedGridDlg)
    ON_BN_CLICKED(IDC_ADD, &CDlgPageEditXML::OnAdd)
    ON_BN_CLICKED(IDC_EDIT, &CDlgPageEditXML::OnEdit)
    ON_BN_CLICKED(IDC_DELETE, &CDlgPageEditXML::OnDelete)
    ON_BN_CLICKED(IDC_DELETE_ALL, &CDlgPageEditXML::OnDeleteAll)
    ON_BN_CLICKED(IDC_SET_PRIORITY, &CDlgPageEditXML::OnSetPriority)
    ON_BN_CLICKED(IDC_SET_DATE, &CDlgPageEditXML::OnSetDate)
    ON_BN_CLICKED(IDC_SET_PERIOD, &CDlgPageEditXML::OnSetPeriod)
    ON_BN_CLICKED(IDC_PAGE_RANK, &CDlgPageEditXML::OnPageRank)
    ON_BN_CLICKED(IDC_OPEN_XML, &CDlgPageEditXML::OnOpen)
    ON_BN_CLICKED(IDC_PASTE_XML, &CDlgPageEditXML::OnPaste)
    ON_BN_CLICKED(IDC_SAVE_XML, &CDlgPageEditXML::OnSave)
    ON_BN_CLICKED(IDC_COPY_XML, &CDlgPageEditXML::OnCopy)
    ON_NOTIFY(GVN_ENDLABELEDIT, IDC_GRID, &CDlgPageEditXML::OnEndCellEdit)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CDlgPageEditXML::CDlgPageEditXML(CWnd* pParent) : CBasedGridDlg(IDD_PAGE_EDIT_XML, pParent) {
    m_strName = "CDlgPageEditXML";
    for (LPCTSTR name : {"Url", "Priority", "Date", "Periodicaly", "Page Rank"})
        m_arrColumnNames.Add(name);
    m_nDefaultColumnWidth = 200;
    m_strItemName = "xml entry";
    m_bRefillKeepsRows = true;
    g_pEditPage = this;
}

CDlgPageEditXML::~CDlgPageEditXML() {
    // The grid outlives this page's own members.
    m_Grid.SetLongWork(nullptr);
    if (g_pEditPage == this)
        g_pEditPage = nullptr;
}

void CDlgPageEditXML::DoDataExchange(CDataExchange* pDX) {
    CBasedGridDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SET_PRIORITY, m_btnSetPriority);
    DDX_Control(pDX, IDC_SET_DATE, m_btnSetDate);
    DDX_Control(pDX, IDC_SET_PERIOD, m_btnSetPeriod);
    DDX_Control(pDX, IDC_OPEN_XML, m_btnOpen);
    DDX_Control(pDX, IDC_PASTE_XML, m_btnPaste);
    DDX_Control(pDX, IDC_SAVE_XML, m_btnSave);
    DDX_Control(pDX, IDC_COPY_XML, m_btnCopy);
    DDX_Control(pDX, IDC_ADD, m_btnAdd);
    DDX_Control(pDX, IDC_EDIT, m_btnEdit);
    DDX_Control(pDX, IDC_DELETE, m_btnDelete);
    DDX_Control(pDX, IDC_DELETE_ALL, m_btnDeleteAll);
    DDX_Control(pDX, IDC_PAGE_RANK, m_btnPageRank);
    DDX_Control(pDX, IDC_COUNT_LABEL, m_wndCount);
}

const cdxCDynamicWnd::ControlEntry* CDlgPageEditXML::GetControlTable(const ControlEntry* previous) const {
    static const ControlEntry table[] = {
        {2, IDC_ADD, mdRepos, mdNone, 0, 0},          {2, IDC_EDIT, mdRepos, mdNone, 0, 0},
        {2, IDC_DELETE, mdRepos, mdNone, 0, 0},       {2, IDC_DELETE_ALL, mdRepos, mdNone, 0, 0},
        {2, IDC_GRID, mdResize, mdResize, 0, 0},      {2, IDC_SET_PRIORITY, mdRepos, mdNone, 0, 0},
        {2, IDC_SET_DATE, mdRepos, mdNone, 0, 0},     {2, IDC_SET_PERIOD, mdRepos, mdNone, 0, 0},
        {2, IDC_PAGE_RANK, mdRepos, mdNone, 0, 0},    {2, IDC_OPEN_XML, mdRepos, mdRepos, 0, 0},
        {2, IDC_PASTE_XML, mdRepos, mdRepos, 0, 0},   {2, IDC_COPY_XML, mdRepos, mdRepos, 0, 0},
        {2, IDC_SAVE_XML, mdRepos, mdRepos, 0, 0},    {2, IDC_COUNT_LABEL, mdNone, mdRepos, 0, 0},
        {0, 0, 0, 0, 0, 0},
    };
    return previous == table ? nullptr : table;
}

BOOL CDlgPageEditXML::OnInitDialog() {
    CBasedGridDlg::OnInitDialog();
    m_Grid.SetEditable(TRUE);
    m_Grid.SetSingleRowSelection(FALSE);
    SetButtonLook(m_btnSetPriority, IDI_SET_PRIORITY, "Set Priority for Selected Url(s)");
    SetButtonLook(m_btnSetDate, IDI_SET_DATE, "Set Date for Selected Url(s)");
    SetButtonLook(m_btnSetPeriod, IDI_SET_PERIOD, "Set Period for Selected Url(s)");
    SetButtonLook(m_btnOpen, IDI_OPEN, "Open Site Map from a XML File");
    SetButtonLook(m_btnPaste, IDI_PASTE, "Paste Site Map from Buffer");
    SetButtonLook(m_btnSave, IDI_SAVE, "Save Site Map to a XML File");
    SetButtonLook(m_btnCopy, IDI_COPY, "Copy Site Map to buffer");
    SetButtonLook(m_btnAdd, IDI_ADD, "Add Url");
    SetButtonLook(m_btnEdit, IDI_EDIT, "Edit Selected Url(s)");
    SetButtonLook(m_btnDelete, IDI_DELETE, "Delete Selected Url(s)");
    SetButtonLook(m_btnDeleteAll, IDI_DELETE_ALL, "Delete All Urls");
    SetButtonLook(m_btnPageRank, IDI_PAGE_RANK, "Get Page Rank for selected URL");
    m_Grid.SetLongWork(&m_gridSelectionWork);
    UpdateButtons();
    return TRUE;
}

void CDlgPageEditXML::CGridSelectionWork::LongWorkBegins() {
    m_busy.emplace();
    m_page.UpdateButtons();
}

void CDlgPageEditXML::CGridSelectionWork::ServeWindow() { PumpMessages(); }

void CDlgPageEditXML::CGridSelectionWork::LongWorkEnded() {
    m_busy.reset();
    m_page.UpdateButtons();
    // A close asked for meanwhile waited for the selection to be whole.
    if (g_pMainFrame)
        g_pMainFrame->CloseIfAsked();
}

CCorvaleDoc* CDlgPageEditXML::EditableDocument() const {
    // A crawl holds positions in the list while it pumps messages: the list must not
    // change under it.
    return CSiteCrawler::IsRunning() || CCorvaleDoc::IsListBusy() ? nullptr : g_pCorvaleDoc;
}

void CDlgPageEditXML::UpdateButtons() {
    if (!m_Grid.GetSafeHwnd())
        return;
    const bool idle = !CSiteCrawler::IsRunning() && !CCorvaleDoc::IsListBusy();
    const BOOL selected = idle && GetSelectedRow(false) != -1;
    for (CButtonST* pButton : {&m_btnDelete, &m_btnEdit, &m_btnPageRank, &m_btnSetPriority, &m_btnSetDate,
                               &m_btnSetPeriod})
        pButton->EnableWindow(selected);
    const BOOL rows = idle && m_Grid.GetRowCount() > 1;
    for (CButtonST* pButton : {&m_btnDeleteAll, &m_btnCopy, &m_btnSave})
        pButton->EnableWindow(rows);
    for (CButtonST* pButton : {&m_btnAdd, &m_btnOpen, &m_btnPaste})
        pButton->EnableWindow(idle);
    CString text;
    text.Format("Urls Count: %d", g_pCorvaleDoc ? static_cast<int>(g_pCorvaleDoc->m_arrLinks.GetSize()) : 0);
    m_wndCount.SetWindowText(text);
}

void CDlgPageEditXML::RefreshGrid() {
    if (IsRefilling()) {
        m_bRefillAgain = true;
        return;
    }
    do {
        m_bRefillAgain = false;
        CCorvaleDoc::CListBusyScope busy;
        ++s_nRefilling;
        try {
            CBasedGridDlg::RefreshGrid();
        } catch (...) {
            --s_nRefilling;
            throw;
        }
        --s_nRefilling;
    } while (m_bRefillAgain && ::IsWindow(m_Grid.GetSafeHwnd()));
    UpdateButtons();
    // A close asked for meanwhile waited for the list to be whole; one asked for during a
    // crawl waits for the crawl's end.
    if (g_pMainFrame)
        g_pMainFrame->CloseIfAsked();
}

BOOL CDlgPageEditXML::PreTranslateMessage(MSG* pMsg) {
    const bool input = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
                       (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
    // The grid's own long selection holds the grid's input itself (a button released
    // meanwhile still ends its drag).
    if (CCorvaleDoc::IsListBusy() && input && m_Grid.GetSafeHwnd() && !m_Grid.IsInLongWork() &&
        (pMsg->hwnd == m_Grid.m_hWnd || ::IsChild(m_Grid.m_hWnd, pMsg->hwnd)))
        return TRUE;
    return CBasedGridDlg::PreTranslateMessage(pMsg);
}

void CDlgPageEditXML::FillGrid() {
    const int count = g_pCorvaleDoc ? static_cast<int>(g_pCorvaleDoc->m_arrLinks.GetSize()) : 0;
    // The rows grow a block at a time, each block written before the next pump: making a
    // million rows at once is itself a long step.
    // Rows the list no longer has go a block at a time too, from the end.
    while (m_Grid.GetRowCount() > count + 1) {
        m_Grid.SetRowCount(std::max(count + 1, m_Grid.GetRowCount() - kRowsBetweenPumps));
        if (m_Grid.GetRowCount() > count + 1)
            PumpMessages();
    }
    for (int i = 0; i < count; ++i) {
        if (i % kRowsBetweenPumps == 0) {
            if (i > 0 && !m_sFillStatus.IsEmpty()) {
                CString line;
                line.Format("%s (%d%%)", static_cast<LPCTSTR>(m_sFillStatus), PercentOf(i, count));
                ShowStatusLine(line);
            }
            if (i > 0)
                PumpMessages();
            const int blockEnd = std::min(count, i + kRowsBetweenPumps);
            if (m_Grid.GetRowCount() < blockEnd + 1)
                m_Grid.SetRowCount(blockEnd + 1);
        }
        // A sorted list's records lie all over the heap: a block's memory is asked for
        // at once, so that its waits overlap.
        TouchLinkEntriesAt(g_pCorvaleDoc->m_arrLinks.GetData(), count, i);
        const CLinkEntry* pEntry = g_pCorvaleDoc->m_arrLinks[i];
        const int row = i + 1;
        WriteCell(m_Grid, row, kUrlColumn, pEntry->m_sUrl);
        WriteCell(m_Grid, row, kPriorityColumn, pEntry->m_sPriority);
        WriteCell(m_Grid, row, kDateColumn, pEntry->m_sDate);
        WriteCell(m_Grid, row, kPeriodColumn, pEntry->m_sPeriod);
        WriteCell(m_Grid, row, kPageRankColumn, pEntry->m_sPageRank);
        m_Grid.SetItemData(row, kUrlColumn, i);
    }
    // Written cells end the grid's sort and mark it modified; kept cells must too.
    if (count > 0)
        m_Grid.SetModified(TRUE);
    SelectRow(1);
    UpdateButtons();
}

void CDlgPageEditXML::WriteGridToLinks() {
    CCorvaleDoc* pDoc = EditableDocument();
    if (!pDoc || !m_Grid.GetSafeHwnd())
        return;
    bool changed = false;
    for (int row = 1; row < m_Grid.GetRowCount(); ++row) {
        CLinkEntry* pEntry = pDoc->m_arrLinks.GetAt(static_cast<INT_PTR>(m_Grid.GetItemData(row, kUrlColumn)));
        const auto copy = [&](int column, CString& field) {
            const CString text = m_Grid.GetItemText(row, column);
            if (text != field) {
                field = text;
                changed = true;
            }
        };
        copy(kUrlColumn, pEntry->m_sUrl);
        copy(kPriorityColumn, pEntry->m_sPriority);
        copy(kDateColumn, pEntry->m_sDate);
        copy(kPeriodColumn, pEntry->m_sPeriod);
    }
    // Writing back unchanged cells is no change: the flag is only ever raised here, so
    // earlier unsaved changes are still offered for saving.
    if (changed)
        pDoc->SetModifiedFlag(TRUE);
}

void CDlgPageEditXML::OnEndCellEdit(NMHDR* pNotify, LRESULT* pResult) {
    *pResult = 0;
    const auto* pItem = reinterpret_cast<const NM_GRIDVIEW*>(pNotify);
    // A typed value goes into its record at once, so that every later command, a save
    // and the modified flag see it; while a crawl works on the list the edit is refused.
    CCorvaleDoc* pDoc = EditableDocument();
    if (!pDoc) {
        *pResult = -1;
        return;
    }
    CString CLinkEntry::*field = nullptr;
    switch (pItem->iColumn) {
    case kUrlColumn: field = &CLinkEntry::m_sUrl; break;
    case kPriorityColumn: field = &CLinkEntry::m_sPriority; break;
    case kDateColumn: field = &CLinkEntry::m_sDate; break;
    case kPeriodColumn: field = &CLinkEntry::m_sPeriod; break;
    case kPageRankColumn: field = &CLinkEntry::m_sPageRank; break;
    default: return;
    }
    const INT_PTR index = static_cast<INT_PTR>(m_Grid.GetItemData(pItem->iRow, kUrlColumn));
    if (index < 0 || index >= pDoc->m_arrLinks.GetSize())
        return;
    CLinkEntry* pEntry = pDoc->m_arrLinks[index];
    const CString text = m_Grid.GetItemText(pItem->iRow, pItem->iColumn);
    if (pEntry->*field == text)
        return;
    pEntry->*field = text;
    pDoc->SetModifiedFlag(TRUE);
}

void CDlgPageEditXML::EndCellEdit() {
    if (m_Grid.GetSafeHwnd())
        m_Grid.EndEditing();
}

std::vector<INT_PTR> CDlgPageEditXML::SelectedRecords() const {
    std::vector<INT_PTR> records;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    if (range.GetMinRow() == -1 || range.GetMaxRow() == -1)
        return records;
    for (int row = range.GetMaxRow(); row >= range.GetMinRow(); --row) {
        const LPARAM data = m_Grid.GetItemData(row, kUrlColumn);
        if (data != -1 && m_Grid.IsCellSelected(row, kUrlColumn))
            records.push_back(static_cast<INT_PTR>(data));
    }
    return records;
}

void CDlgPageEditXML::OnAdd() {
    CCorvaleDoc* pDoc = EditableDocument();
    if (!pDoc)
        return;
    const CSitemapDefaults& defaults = GetSitemapDefaults();
    CAddUrlDlg dialog;
    dialog.m_sDate = defaults.m_sDate;
    dialog.m_sPriority = defaults.m_sPriority;
    dialog.m_sPeriod = defaults.m_sPeriod;
    if (dialog.DoModal() == IDOK) {
        CLinkEntry* pEntry = pDoc->AddLink(dialog.m_sUrl);
        pEntry->m_sPriority = dialog.m_sPriority;
        pEntry->m_sDate = dialog.m_sDate;
        pEntry->m_sPeriod = dialog.m_sPeriod;
        RefreshGrid();
        // The new URL is selected and scrolled into view, wherever the sort put it.
        const LPARAM added = static_cast<LPARAM>(pDoc->m_arrLinks.GetSize() - 1);
        for (int row = 1; row < m_Grid.GetRowCount(); ++row) {
            if (m_Grid.GetItemData(row, kUrlColumn) == added) {
                SelectRow(row);
                break;
            }
        }
        pDoc->SetModifiedFlag(TRUE);
    }
    UpdateButtons();
}

void CDlgPageEditXML::OnEdit() {
    CCorvaleDoc* pDoc = EditableDocument();
    if (!pDoc)
        return;
    const int row = GetSelectedRow(true);
    if (row == -1)
        return;
    const int index = GetSelectedItemIndex(true);
    if (index == -1)
        return;
    CLinkEntry* pEntry = pDoc->m_arrLinks.GetAt(index);
    CAddUrlDlg dialog;
    dialog.m_bEditMode = true;
    dialog.m_sUrl = m_Grid.GetItemText(row, kUrlColumn);
    dialog.m_sPriority = m_Grid.GetItemText(row, kPriorityColumn);
    dialog.m_sDate = m_Grid.GetItemText(row, kDateColumn);
    dialog.m_sPeriod = m_Grid.GetItemText(row, kPeriodColumn);
    if (dialog.DoModal() != IDOK)
        return;
    pEntry->m_sUrl = dialog.m_sUrl;
    pEntry->m_sPriority = dialog.m_sPriority;
    pEntry->m_sDate = dialog.m_sDate;
    pEntry->m_sPeriod = dialog.m_sPeriod;
    RefreshGrid();
    pDoc->SetModifiedFlag(TRUE);
}

void CDlgPageEditXML::OnDelete() {
    CCorvaleDoc* pDoc = EditableDocument();
    if (!pDoc)
        return;
    std::vector<INT_PTR> records = SelectedRecords();
    if (records.empty())
        return;
    const int firstRow = m_Grid.GetSelectedCellRange().GetMinRow();
    // Taken from the highest index down, as if removed one by one: the records before an
    // index out of step with the list go, and that index then throws. The records go in
    // one pass, as removing them one at a time moved the rest of the list each time.
    std::sort(records.begin(), records.end(), std::greater<INT_PTR>());
    const INT_PTR count = pDoc->m_arrLinks.GetSize();
    std::size_t valid = 0;
    while (valid < records.size() && records[valid] >= 0 && records[valid] < count)
        ++valid;
    std::vector<bool> doomed(static_cast<std::size_t>(count), false);
    for (std::size_t i = 0; i < valid; ++i)
        doomed[static_cast<std::size_t>(records[i])] = true;
    CLinkEntry** links = pDoc->m_arrLinks.GetData();
    INT_PTR kept = 0;
    // Doomed records are gathered a block at a time and asked for together before they
    // are freed (see TouchLinkEntries); the others are not read at all.
    CLinkEntry* block[kLinkEntriesTouchedTogether];
    INT_PTR inBlock = 0;
    const auto freeBlock = [&] {
        TouchLinkEntries(block, inBlock);
        for (INT_PTR b = 0; b < inBlock; ++b)
            delete block[b];
        inBlock = 0;
    };
    for (INT_PTR i = 0; i < count; ++i) {
        if (doomed[static_cast<std::size_t>(i)]) {
            block[inBlock++] = links[i];
            if (inBlock == kLinkEntriesTouchedTogether)
                freeBlock();
        } else {
            links[kept++] = links[i];
        }
    }
    freeBlock();
    pDoc->m_arrLinks.RemoveAt(kept, count - kept);
    if (valid < records.size())
        pDoc->m_arrLinks.GetAt(records[valid]);  // throws
    RefreshGrid();
    SelectRow(firstRow - 1);
    UpdateButtons();
    pDoc->SetModifiedFlag(TRUE);
}

void CDlgPageEditXML::OnDeleteAll() {
    CCorvaleDoc* pDoc = EditableDocument();
    if (!pDoc)
        return;
    if (AskQuestionOnce("Are you sure to delete all Site Map Urls?", "Corvale", "Question") != IDYES)
        return;
    pDoc->DeleteAllLinks();
    RefreshGrid();
    UpdateButtons();
    pDoc->SetModifiedFlag(TRUE);
}

void CDlgPageEditXML::SetSelectedField(LPCTSTR caption, CString CLinkEntry::*field) {
    CCorvaleDoc* pDoc = EditableDocument();
    if (!pDoc)
        return;
    const std::vector<INT_PTR> records = SelectedRecords();
    if (records.empty())
        return;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    CBaseInputStringDlg dialog("", caption, IDD_INPUT_STRING);
    if (dialog.DoModal() != IDOK)
        return;
    // The records are asked for a block at a time (see TouchLinkEntries); an index out
    // of step with the list still throws at its turn.
    CLinkEntry* block[kLinkEntriesTouchedTogether];
    for (std::size_t first = 0; first < records.size(); first += kLinkEntriesTouchedTogether) {
        const std::size_t end = std::min(records.size(), first + kLinkEntriesTouchedTogether);
        INT_PTR inBlock = 0;
        for (std::size_t i = first; i < end && records[i] >= 0 && records[i] < pDoc->m_arrLinks.GetSize(); ++i)
            block[inBlock++] = pDoc->m_arrLinks[records[i]];
        TouchLinkEntryRecords(block, inBlock);
        for (std::size_t i = first; i < end; ++i)
            pDoc->m_arrLinks.GetAt(records[i])->*field = dialog.m_strResult;
    }
    RefreshGrid();
    m_Grid.SetSelectedRange(range, TRUE);
    pDoc->SetModifiedFlag(TRUE);
}

void CDlgPageEditXML::OnSetPriority() { SetSelectedField("Set Priority For selected Item(s)", &CLinkEntry::m_sPriority); }

void CDlgPageEditXML::OnSetDate() { SetSelectedField("Set Date For selected Item(s)", &CLinkEntry::m_sDate); }

void CDlgPageEditXML::OnSetPeriod() { SetSelectedField("Set Period For selected Item(s)", &CLinkEntry::m_sPeriod); }

void CDlgPageEditXML::OnPageRank() {
    CCorvaleDoc* pDoc = EditableDocument();
    CBasedApp* pApp = GetBasedApp();
    if (!pDoc || !pApp)
        return;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    if (range.GetMinRow() == -1 || range.GetMaxRow() == -1)
        return;
    bool asked = false;
    for (int row = range.GetMaxRow(); row >= range.GetMinRow(); --row) {
        const LPARAM data = m_Grid.GetItemData(row, kUrlColumn);
        if (data == -1 || !m_Grid.IsCellSelected(row, kUrlColumn))
            continue;
        CLinkEntry* pEntry = pDoc->m_arrLinks.GetAt(static_cast<INT_PTR>(data));
        const CString rank = pApp->GetPageRank(m_Grid.GetItemText(row, kUrlColumn), true);
        m_Grid.SetItemText(row, kPageRankColumn, rank);
        pEntry->m_sPageRank = rank;
        asked = true;
    }
    if (!asked)
        return;
    m_Grid.Invalidate();
    pDoc->SetModifiedFlag(TRUE);
}

bool CDlgPageEditXML::ReadingMayGoOn() {
    return PumpMessages() != 0 && !(g_pMainFrame && g_pMainFrame->m_bCloseAfterCrawl);
}

void CDlgPageEditXML::ReadSitemap(const CString& source, const ReadingMaker& makeReading) {
    CCorvaleDoc* pDoc = EditableDocument();
    if (!pDoc)
        return;
    std::unique_ptr<CSitemapReading> pReading;
    {
        // The list stays as it is while the text is read, but it must not change before
        // the records replace it; a close or the end of the program abandons the reading.
        CCorvaleDoc::CListBusyScope busy;
        UpdateButtons();
        CStatusLine status;
        pReading = makeReading(&CDlgPageEditXML::ReadingMayGoOn, [&](INT_PTR records, std::size_t read,
                                                                     std::size_t total) {
            CString line;
            line.Format("Reading the site map from %s: %s so far (%d%%)", static_cast<LPCTSTR>(source),
                        static_cast<LPCTSTR>(UrlCount(records)), PercentOf(read, total));
            status.Show(line);
        });
    }
    UpdateButtons();
    if (pReading->IsAbandoned()) {
        if (g_pMainFrame)
            g_pMainFrame->CloseIfAsked();
        return;
    }
    CSitemapReading& reading = *pReading;
    const ULONGLONG stopLine = reading.GetStopLine();
    const LONGLONG count = reading.GetCount();
    // Addresses with a control character are no sitemap's: the user hears how many went.
    CString dropped;
    if (reading.GetDroppedCount() > 0)
        dropped.Format(" %I64u %s left out: %s a control character.",
                       static_cast<ULONGLONG>(reading.GetDroppedCount()),
                       reading.GetDroppedCount() == 1 ? "URL was" : "URLs were",
                       reading.GetDroppedCount() == 1 ? "its address holds" : "their addresses hold");
    // A text without a sitemap leaves the list as it was: nothing is lost by a wrong file.
    if (count == 0) {
        CString message = "No site map URLs were found in " + source;
        if (!reading.IsComplete())
            message.AppendFormat(" (reading stopped at line %I64u, where the text is no longer a site map the "
                                 "program can read)",
                                 stopLine);
        WarningMessage(message + ". The URL list is kept." + dropped, "Warning");
        return;
    }
    // Part of a sitemap replaces the list only when the user says so.
    if (!reading.IsComplete()) {
        CString question;
        question.Format("Reading %s stopped at line %I64u, where the text is no longer a site map the program can "
                        "read: %s %s read before it.%s\n\nReplace the URL list with %s %s? No keeps the list as it "
                        "is.",
                        static_cast<LPCTSTR>(source), stopLine, static_cast<LPCTSTR>(UrlCount(count)),
                        count == 1 ? "was" : "were", static_cast<LPCTSTR>(dropped), count == 1 ? "this" : "these",
                        static_cast<LPCTSTR>(UrlCount(count)));
        if (QuestionWarningMessage(question) != IDYES) {
            reading.DeleteRecords([] { PumpMessages(); });
            return;
        }
    }
    {
        // The old list goes a block at a time, the window served between blocks.
        CCorvaleDoc::CListBusyScope busy;
        pDoc->DeleteAllLinks([] { PumpMessages(); });
    }
    reading.ReplaceLinksOf(*pDoc);
    {
        CStatusLine status;
        m_sFillStatus.Format("Listing %s read from %s", static_cast<LPCTSTR>(UrlCount(count)),
                             static_cast<LPCTSTR>(source));
        status.Show(m_sFillStatus);
        RefreshGrid();
        m_sFillStatus.Empty();
    }
    pDoc->SetModifiedFlag(TRUE);
    if (!dropped.IsEmpty() && reading.IsComplete())
        WarningMessage("The URL list was read from " + source + "." + dropped, "Warning");
}

void CDlgPageEditXML::OnOpen() {
    if (!EditableDocument())
        return;
    CFileDialogST dialog(TRUE, "*.xml", nullptr, OFN_FILEMUSTEXIST, kXmlFileFilter, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    // The size is looked at before anything is read: a file of gigabytes would take the
    // memory, and no sitemap is that large.
    CFileStatus status;
    const ULONGLONG size = CFile::GetStatus(path, status) ? status.m_size : 0;
    if (size > kMaxSitemapFileBytes) {
        CString message;
        message.Format("\"%s\" is %I64u MB (%I64u bytes), more than the %I64u MB a site map file may have. Nothing "
                       "was read; the URL list is kept.",
                       static_cast<LPCTSTR>(path), size / kBytesPerMegabyte, size,
                       kMaxSitemapFileBytes / kBytesPerMegabyte);
        WarningMessage(message, "Warning");
        return;
    }
    // A device or a pipe reports no size worth a look and may never end: only a plain
    // file is read.
    if (!IsPlainFile(path)) {
        WarningMessage("\"" + path + "\" is not a plain file (it may be a device or a pipe). Nothing was read; the "
                       "URL list is kept.",
                       "Warning");
        return;
    }
    if (const std::optional<CString> refusal = EncodingRefusal(path)) {
        WarningMessage(*refusal, "Warning");
        return;
    }
    if (const std::optional<CString> refusal = MemoryRefusal(path, size)) {
        WarningMessage(*refusal, "Warning");
        return;
    }
    // The file is read a block at a time: its text is never held whole.
    ReadSitemap("\"" + path + "\"", [&](const CSitemapReading::KeepReading& keepReading,
                                        const CSitemapReading::ShowProgress& showProgress) {
        return std::make_unique<CSitemapReading>(path, size, keepReading, showProgress);
    });
}

std::optional<CString> CDlgPageEditXML::EncodingRefusal(const CString& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return std::nullopt;  // the reading tells what is wrong with the file
    char head[4] = {};
    UINT got = 0;
    try {
        got = file.Read(head, sizeof head);
    } catch (CException* e) {
        e->Delete();
        return std::nullopt;
    }
    const char* form = WideUnicodeFormOf(std::string_view(head, got));
    if (form == nullptr)
        return std::nullopt;
    CString message;
    message.Format("\"%s\" is not UTF-8 text: it is written in %s, which the program does not read. Nothing was "
                   "read; the URL list is kept.",
                   static_cast<LPCTSTR>(path), form);
    return message;
}

std::optional<CString> CDlgPageEditXML::MemoryRefusal(const CString& path, ULONGLONG size) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return std::nullopt;  // the reading tells what is wrong with the file
    std::string head(static_cast<std::size_t>(std::min<ULONGLONG>(size, kSitemapHeadBytes)), '\0');
    try {
        head.resize(file.Read(head.data(), static_cast<UINT>(head.size())));
    } catch (CException* e) {
        e->Delete();
        return std::nullopt;
    }
    const ULONGLONG needed = EstimateSitemapReadingBytes(head, size);
    MEMORYSTATUS memory{};
    ::GlobalMemoryStatus(&memory);
    if (memory.dwAvailPhys == 0 || needed <= memory.dwAvailPhys)
        return std::nullopt;
    CString message;
    message.Format("\"%s\" would need about %I64u MB of memory to read and list, more than the %I64u MB this "
                   "computer has free. Nothing was read; the URL list is kept.",
                   static_cast<LPCTSTR>(path), needed / kBytesPerMegabyte,
                   static_cast<ULONGLONG>(memory.dwAvailPhys) / kBytesPerMegabyte);
    return message;
}

void CDlgPageEditXML::OnPaste() {
    if (!EditableDocument())
        return;
    CString text;
    {
        // The list must not change before the text read from the clipboard replaces it.
        CCorvaleDoc::CListBusyScope busy;
        UpdateButtons();
        GetClipboardText(text, [] { PumpMessages(); });
    }
    // A close asked for meanwhile waited for the text, not for the reading.
    if (g_pMainFrame && g_pMainFrame->m_bCloseAfterCrawl) {
        g_pMainFrame->CloseIfAsked();
        return;
    }
    ReadSitemap("the clipboard", [&](const CSitemapReading::KeepReading& keepReading,
                                     const CSitemapReading::ShowProgress& showProgress) {
        return std::make_unique<CSitemapReading>(text, keepReading, showProgress);
    });
}

CString CDlgPageEditXML::SitemapText() {
    WriteGridToLinks();
    return g_pCorvaleDoc->BuildSitemapXml();
}

void CDlgPageEditXML::OnSave() {
    if (!EditableDocument())
        return;
    WriteGridToLinks();
    CFileDialogST dialog(FALSE, "*.xml", nullptr, OFN_OVERWRITEPROMPT, kXmlFileFilter, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return;
    const CString text = g_pCorvaleDoc->BuildSitemapXml();
    if (text.IsEmpty())
        return;
    const CString path = dialog.GetPathName();
    if (!CBasedApp::WriteTextFile(path, text, true))
        ErrorMessage("Can't save the site map to \"" + path + "\"");
}

void CDlgPageEditXML::OnCopy() {
    if (!EditableDocument())
        return;
    const CString text = SitemapText();
    if (!text.IsEmpty() && !CopyTextToClipboard(text))
        ErrorMessage("Can't copy the site map to the clipboard");
}

void CDlgPageEditXML::OnContextMenu(CWnd*, CPoint point) {
    if (g_pMainFrame)
        g_pMainFrame->TrackMainMenuPopup(kEditMapMenu, point);
}
