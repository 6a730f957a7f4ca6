// The grid's data exchange: sorting rows by a column, the clipboard (copy, cut, paste),
// saving and loading a separated text file, and printing over pages.
#include "controls/grid/grid_ctrl.h"
#include "controls/grid/grid_selection_steps.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "mbstring.h"

namespace {

// Clipboard text is written into moveable, shareable, zero-filled global memory, and the data
// source hands that block to the clipboard.
constexpr UINT kClipboardAllocFlags = GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT;
constexpr UINT kLoadedHeadingFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
// Text measured in the printer font to set m_CharSize: its width divided by kPrintSampleLength
// gives an average character width, and its height gives the line height.
constexpr const char* kPrintSample = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";
constexpr int kPrintSampleLength = 52;
// DrawText formats for the header and footer; DT_NOPREFIX keeps an ampersand in a title from
// turning into an underline.
constexpr UINT kHeaderCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kHeaderRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kFooterLeft = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kApplicationTitle = 57344; // AFX_IDS_APP_TITLE

// The header and footer are written in the printer font made bold.
void CreateBoldPrinterFont(CFont& printerFont, CFont& boldFont) {
    LOGFONT lf;
    printerFont.GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    boldFont.CreateFontIndirect(&lf);
}

// The sort callbacks receive each cell as its pointer in an LPARAM.
LPCTSTR CellText(LPARAM cell) {
    return reinterpret_cast<CGridCellBase*>(cell)->GetText();
}

// A field that holds the separator, a quote or a line break is written in quotes with
// its quotes doubled, so that loading gives the same text back.
CString QuoteField(const CString& text, char separator) {
    // Scans for the separator, a quote or a line break, stopping at the first one found.
    bool needsQuotes = false;
    for (int i = 0; i < text.GetLength() && !needsQuotes; i++) {
        char c = text[i];
        needsQuotes = c == separator || c == '"' || c == '\r' || c == '\n';
    }
    if (!needsQuotes)
        return text;
    // For example, with ',' as separator the text a,b becomes "a,b", and say "hi" becomes "say
    // ""hi""".
    CString quoted = text;
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

// Splits separated text into records of fields. Quoted fields may hold separators,
// doubled quotes and line breaks; an unquoted empty field at the end of a record ends it.
std::vector<std::vector<CString>> SplitRecords(const std::string& text, char separator) {
    std::vector<std::vector<CString>> records;
    std::vector<CString> fields;
    std::string field;
    // quoted is true while inside a quoted field. wasQuoted marks that the current field opened
    // with a quote, so an empty quoted field still counts and a later quote in that field is kept
    // as text.
    bool quoted = false;
    bool wasQuoted = false;
    auto endField = [&]() {
        fields.emplace_back(field.c_str());
        field.clear();
        wasQuoted = false;
    };
    // An empty unquoted field at the end is dropped, so a,b, gives two fields while a,b,"" gives
    // three; a blank line gives a record with no fields.
    auto endRecord = [&]() {
        if (!field.empty() || wasQuoted)
            endField();
        else
            field.clear();
        records.push_back(std::move(fields));
        fields.clear();
        wasQuoted = false;
    };
    // For example, x,"a""b", followed by a line break, with ',' as separator, gives one record of
    // the fields x and a"b; the empty last field is dropped.
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                // Inside quotes, a doubled quote is one literal quote. A single quote closes the
                // quoting, and any characters after it up to the separator are added to the same
                // field.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    i++;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == '"' && field.empty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else if (c == separator) {
            endField();
        } else if (c == '\n') {
            endRecord();
        } else {
            field += c;
        }
    }
    // Flushes a last record that has no closing line break; text that ends in a line break leaves
    // nothing to flush.
    if (!field.empty() || wasQuoted || !fields.empty())
        endRecord();
    return records;
}

} // namespace

// ---------------------------------------------------------------- compares

int CALLBACK CellTextCompare(LPARAM lParam1, LPARAM lParam2, LPARAM /*lParamSort*/) {
    // A missing cell compares equal to anything.
    if (!lParam1 || !lParam2)
        return 0;
    // Multibyte string compare of the two texts; its sign gives the order.
    return _mbscmp(reinterpret_cast<const unsigned char*>(CellText(lParam1)),
                   reinterpret_cast<const unsigned char*>(CellText(lParam2)));
}

int CALLBACK CellNumericCompare(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort) {
    if (!lParam1 || !lParam2)
        return 0;
    // atof reads the leading number and gives 0 for text without one, so such cells sort as 0.
    double first = atof(CellText(lParam1));
    double second = atof(CellText(lParam2));
    // Equal numbers such as 1 and 1.0 are ordered by their text.
    if (first == second)
        return CellTextCompare(lParam1, lParam2, lParamSort);
    return first < second ? -1 : 1;
}

int CALLBACK CellIntegerCompare(LPARAM lParam1, LPARAM lParam2, LPARAM /*lParamSort*/) {
    if (!lParam1 || !lParam2)
        return 0;
    long first = atol(CellText(lParam1));
    long second = atol(CellText(lParam2));
    // Equal integers stay equal, with no text tie-break. atol stops at the first non-digit, so
    // 12.7 reads as 12.
    if (first == second)
        return 0;
    return first < second ? -1 : 1;
}

// ---------------------------------------------------------------- sorting

void CGridCtrl::SetSortColumn(int nCol) {
    // Row 0 of the old and the new sort column is invalidated so both are redrawn; -1 means no
    // sort column.
    if (m_nSortColumn >= 0)
        InvalidateCellRect(0, m_nSortColumn);
    m_nSortColumn = nCol;
    if (nCol >= 0)
        InvalidateCellRect(0, nCol);
}

BOOL CGridCtrl::SortItems(int nCol, BOOL bAscending, LPARAM data) {
    // A compare set on the grid takes precedence. In virtual mode only the column and direction
    // are recorded and the selection is cleared; otherwise the cells' text is compared.
    if (m_pfnCompare)
        return SortItems(m_pfnCompare, nCol, bAscending, data);
    if (GetVirtualMode()) {
        SetSortColumn(nCol);
        SetSortAscending(bAscending);
        ResetSelectedRange();
        return TRUE;
    }
    return SortTextItems(nCol, bAscending, data);
}

BOOL CGridCtrl::SortTextItems(int nCol, BOOL bAscending, LPARAM data) {
    return SortItems(CellTextCompare, nCol, bAscending, data);
}

// Compares rows of a grid by one column for the sort. The compares offered with the
// grid depend only on the cells' texts, so their keys (the text, and the number for the
// numeric compare) are read once per row and travel with the rows; any other compare
// gets the cells themselves. Either way the order is the compare's.
class CGridRowOrder {
  public:
    CGridRowOrder(CGridCtrl& grid, PFNLVCOMPARE pfnCompare, int nCol, LPARAM data)
        : m_grid(grid), m_pfnCompare(pfnCompare), m_nCol(nCol), m_data(data) {
        // The mode is chosen by the function's address. Only the two text-based compares get
        // cached keys; any other compare, CellIntegerCompare included, is called for each
        // comparison.
        if (pfnCompare == CellTextCompare)
            m_mode = Mode::Text;
        else if (pfnCompare == CellNumericCompare)
            m_mode = Mode::Numeric;
        if (m_mode == Mode::Callback)
            return;
        // There is one key per row from row 0, fixed rows included, so a key's index is its row
        // number and the sort range indexes into it directly.
        m_keys.resize(static_cast<size_t>(grid.GetRowCount()));
        for (int row = 0; row < grid.GetRowCount(); row++) {
            if (grid.m_pSortSteps)
                grid.m_pSortSteps->Step();
            CGridCellBase* pCell = grid.GetCell(row, nCol);
            Key& key = m_keys[static_cast<size_t>(row)];
            key.cell = pCell;
            // The text pointer is kept for the whole sort, and the number is parsed once per row
            // rather than on every comparison.
            key.text = pCell ? pCell->GetText() : nullptr;
            key.number = (pCell && m_mode == Mode::Numeric) ? atof(key.text) : 0.0;
        }
    }

    struct Key {
        const CGridCellBase* cell = nullptr;
        const char* text = nullptr;
        double number = 0.0;
    };

    // In callback mode a key holds only the cell pointer, which the compare function receives as
    // its second argument.
    Key KeyOf(int row) const {
        if (m_mode != Mode::Callback)
            return m_keys[static_cast<size_t>(row)];
        Key key;
        key.cell = m_grid.GetCell(row, m_nCol);
        return key;
    }
    // Returns -1, 0 or 1 for the row against a key taken earlier, with the same null and tie rules
    // as the matching callbacks.
    int Compare(int row, const Key& other) const {
        if (m_mode == Mode::Callback)
            return m_pfnCompare(reinterpret_cast<LPARAM>(m_grid.GetCell(row, m_nCol)),
                                reinterpret_cast<LPARAM>(other.cell), m_data);
        const Key& key = m_keys[static_cast<size_t>(row)];
        if (!key.text || !other.text)
            return 0;
        // Numeric mode orders by number and falls back to the text only when the numbers are
        // equal, as CellNumericCompare does.
        if (m_mode == Mode::Numeric && key.number != other.number)
            return key.number < other.number ? -1 : 1;
        // Byte order of UTF-8 is the order of its characters, as the multibyte compare gives.
        int result = std::strcmp(key.text, other.text);
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    // The cached keys must move with their rows so that m_keys[row] keeps describing the cells now
    // in that row; callback mode reads the cells afresh and has nothing to move.
    void Swap(int a, int b) {
        if (m_mode != Mode::Callback)
            std::swap(m_keys[static_cast<size_t>(a)], m_keys[static_cast<size_t>(b)]);
    }
    int Column() const { return m_nCol; }

  private:
    enum class Mode { Callback, Text, Numeric };
    CGridCtrl& m_grid;
    PFNLVCOMPARE m_pfnCompare;
    int m_nCol;
    LPARAM m_data;
    Mode m_mode = Mode::Callback;
    std::vector<Key> m_keys;
};

BOOL CGridCtrl::SortItems(PFNLVCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM data) {
    SetSortColumn(nCol);
    SetSortAscending(bAscending);
    ResetSelectedRange();
    // The selection and focus are cleared before rows move, since they name cells by row and
    // column.
    SetFocusCell(-1, -1);
    // The rows of a grid in virtual mode live with its owner: there is nothing to exchange.
    if (GetVirtualMode())
        return TRUE;
    // A column past the end fails, after the sort column and direction have already been recorded.
    if (nCol >= GetColumnCount())
        return FALSE;
    // The steps object lives for this sort only. SortSteps puts back whatever m_pSortSteps held
    // before when the function leaves by any path, an exception included, so m_pSortSteps is not
    // left pointing at this local.
    CGridSelectionSteps steps(*this);
    struct SortSteps {
        CGridSelectionSteps*& current;
        CGridSelectionSteps* outer;
        ~SortSteps() { current = outer; }
    } sortSteps{m_pSortSteps, m_pSortSteps};
    m_pSortSteps = &steps;
    CGridRowOrder order(*this, pfnCompare, nCol, data);
    // Only the rows after the fixed rows are sorted; -1 stands for the last row.
    return SortItemsRange(order, bAscending, GetFixedRowCount(), -1);
}

void CGridCtrl::SwapRows(int a, int b) {
    // Rows are exchanged by swapping their pointers. Each cell then gets its new row number, and
    // the heights are swapped so each row keeps its own height.
    GRID_ROW* pRowA = m_RowData[a];
    GRID_ROW* pRowB = m_RowData[b];
    m_RowData[a] = pRowB;
    m_RowData[b] = pRowA;
    for (int col = 0; col < m_nCols; col++) {
        if (CGridCellBase* pCell = pRowB ? pRowB->GetAt(col) : nullptr)
            pCell->SetCoords(a, col);
        if (CGridCellBase* pCell = pRowA ? pRowA->GetAt(col) : nullptr)
            pCell->SetCoords(b, col);
    }
    m_arRowHeights.Swap(a, b);
}

BOOL CGridCtrl::SortItemsRange(CGridRowOrder& order, BOOL bAscending, int low, int high) {
    // Returns FALSE for a bad column, or for a range of fewer than two rows, such as a grid with
    // only its fixed rows.
    if (order.Column() >= GetColumnCount())
        return FALSE;
    if (high == -1)
        high = GetRowCount() - 1;
    if (high <= low)
        return FALSE;

    // The smaller part is sorted by recursion and the larger by the loop, so the stack
    // stays shallow whatever the order of the rows.
    while (low < high) {
        int lo = low;
        int hi = high;
        // The middle row's key is copied before any swap, so the pivot keeps the same value while
        // rows move; in callback mode it holds the cell pointer, which moves with its row.
        const CGridRowOrder::Key pivot = order.KeyOf((low + high) / 2);
        while (lo <= hi) {
            if (m_pSortSteps)
                m_pSortSteps->Step();
            // Ascending moves lo past rows that sort before the pivot and hi past rows that sort
            // after it; descending mirrors the tests. lo stops at high and hi stops at low, so the
            // scans stay in the range.
            if (bAscending) {
                while (lo < high && order.Compare(lo, pivot) < 0)
                    ++lo;
                while (hi > low && order.Compare(hi, pivot) > 0)
                    --hi;
            } else {
                while (lo < high && order.Compare(lo, pivot) > 0)
                    ++lo;
                while (hi > low && order.Compare(hi, pivot) < 0)
                    --hi;
            }
            if (lo <= hi) {
                // Rows that compare equal are not exchanged, which saves moves; lo and hi step on
                // either way.
                if (order.Compare(lo, order.KeyOf(hi)) != 0) {
                    SwapRows(lo, hi);
                    order.Swap(lo, hi);
                }
                ++lo;
                --hi;
            }
        }
        // After the split, rows low to hi come before rows lo to high. For example, with low 0, hi
        // 3, lo 5 and high 20, rows 0 to 3 are sorted by recursion and the loop goes on with rows
        // 5 to 20.
        if (hi - low < high - lo) {
            if (low < hi)
                SortItemsRange(order, bAscending, low, hi);
            low = lo;
        } else {
            if (lo < high)
                SortItemsRange(order, bAscending, lo, high);
            high = hi;
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------- clipboard

COleDataSource* CGridCtrl::CopyTextFromGrid() {
    // Only the selected rectangle is copied; a grid with no selection gives null.
    CCellRange Selection = GetSelectedCellRange();
    if (!IsValid(Selection))
        return nullptr;

    if (GetVirtualMode())
        SendCacheHintToParent(Selection);

    CSharedFile sf(kClipboardAllocFlags);
    std::string line;
    for (int row = Selection.GetMinRow(); row <= Selection.GetMaxRow(); row++) {
        // Hidden rows and columns leave no line or field at all.
        if (GetRowHeight(row) == 0)
            continue;
        line.clear();
        for (int col = Selection.GetMinCol(); col <= Selection.GetMaxCol(); col++) {
            if (GetColumnWidth(col) == 0)
                continue;
            CGridCellBase* pCell = GetCell(row, col);
            // Unselected cells inside the rectangle add an empty field but still get their tab, so
            // the columns line up. For a 2 by 2 selection of a, b, c, d the text is a, tab, b,
            // line break, c, tab, d, with no line break after the last row.
            if (pCell && (pCell->GetState() & GVIS_SELECTED))
                line += pCell->GetText();
            if (col != Selection.GetMaxCol())
                line += '\t';
        }
        if (row != Selection.GetMaxRow())
            line += '\n';
        sf.Write(line.data(), static_cast<UINT>(line.size()));
    }
    // CF_TEXT needs the terminating nul.
    char nul = '\0';
    sf.Write(&nul, 1);

    if (GetVirtualMode())
        SendCacheHintToParent(CCellRange(-1, -1, -1, -1));

    // The length is read before Detach, which hands the memory block over; the reallocation then
    // trims the block to the bytes written.
    SIZE_T dwLen = static_cast<SIZE_T>(sf.GetLength());
    HGLOBAL hMem = sf.Detach();
    if (!hMem)
        return nullptr;
    hMem = ::GlobalReAlloc(hMem, dwLen, kClipboardAllocFlags);
    if (!hMem)
        return nullptr;

    // The new data source holds the block and is returned to the caller, which puts it on the
    // clipboard.
    COleDataSource* pSource = new COleDataSource();
    pSource->CacheGlobalData(CF_TEXT, hMem);
    return pSource;
}

BOOL CGridCtrl::PasteTextToGrid(CCellID cell, COleDataObject* pDataObject, BOOL bSelectPastedCells) {
    // Pasting is refused when the target cell is invalid or read-only, the grid is not editable,
    // or there is no CF_TEXT data.
    if (!IsValid(cell) || !IsEditable() || !pDataObject || !pDataObject->IsDataAvailable(CF_TEXT))
        return FALSE;
    if (GetItemState(cell.row, cell.col) & GVIS_READONLY)
        return FALSE;

    // GetGlobalData gives the caller a block it must free; its text is copied out and the block is
    // freed before any cell changes.
    HGLOBAL hmem = pDataObject->GetGlobalData(CF_TEXT);
    if (!hmem)
        return FALSE;
    std::string text;
    if (const char* data = static_cast<const char*>(::GlobalLock(hmem))) {
        // strnlen bounds the text by the block size, so a block without a nul still stops at its
        // end.
        text.assign(data, ::strnlen(data, ::GlobalSize(hmem)));
        ::GlobalUnlock(hmem);
    }
    ::GlobalFree(hmem);

    // Rows and columns of size 0 are skipped, each counting for a line or a field.
    auto visibleRowFrom = [&](int row) {
        while (row < GetRowCount() && GetRowHeight(row) == 0)
            row++;
        return row;
    };
    auto visibleColFrom = [&](int col) {
        while (col < GetColumnCount() && GetColumnWidth(col) == 0)
            col++;
        return col;
    };

    // The range starts at the target cell with no end; each written cell pushes the range's
    // maximum row and column out.
    CCellRange PasteRange(cell.row, cell.col, -1, -1);
    int row = visibleRowFrom(cell.row);
    size_t lineStart = 0;
    // Each line break ends a line, and text that ends in one leaves an empty last line, which is
    // skipped. Lines past the last row and fields past the last column are dropped.
    while (lineStart <= text.size() && row < GetRowCount()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        // An empty line writes nothing but still uses up a row.
        if (!line.empty()) {
            // Fields are split at tabs only: a comma is part of the text (a URL may hold one).
            int col = visibleColFrom(cell.col);
            size_t fieldStart = 0;
            // The <= test keeps a field after a final tab, so a trailing tab writes an empty text
            // into the next cell.
            while (fieldStart <= line.size() && col < GetColumnCount()) {
                size_t fieldEnd = line.find('\t', fieldStart);
                if (fieldEnd == std::string::npos)
                    fieldEnd = line.size();
                CString field(line.substr(fieldStart, fieldEnd - fieldStart).c_str());
                // Trimming also removes the carriage return of a CRLF line end from the last
                // field.
                field.TrimLeft();
                field.TrimRight();
                SetItemTextWithNotify(row, col, field);
                // Pasted cells are deselected one by one; afterwards the selection is either set
                // from PasteRange or cleared.
                SetItemState(row, col, GetItemState(row, col) & ~GVIS_SELECTED);
                PasteRange.SetMaxRow(std::max(PasteRange.GetMaxRow(), row));
                PasteRange.SetMaxCol(std::max(PasteRange.GetMaxCol(), col));
                fieldStart = fieldEnd + 1;
                col = visibleColFrom(col + 1);
            }
        }
        lineStart = lineEnd + 1;
        row = visibleRowFrom(row + 1);
    }

    if (bSelectPastedCells)
        SetSelectedRange(PasteRange, TRUE);
    else {
        ResetSelectedRange();
        Refresh();
    }
    return TRUE;
}

void CGridCtrl::OnEditCut() {
    // Cut copies first and clears the selected text only when the copy produced something.
    if (!IsEditable())
        return;
    COleDataSource* pSource = CopyTextFromGrid();
    if (!pSource)
        return;
    pSource->SetClipboard();
    // The source is kept in m_pClipboardSource after SetClipboard hands it to the clipboard.
    m_pClipboardSource = pSource;
    CutSelectedText();
}

void CGridCtrl::OnEditCopy() {
    if (COleDataSource* pSource = CopyTextFromGrid()) {
        pSource->SetClipboard();
        m_pClipboardSource = pSource;
    }
}

void CGridCtrl::OnEditPaste() {
    if (!IsEditable())
        return;
    // The paste goes to the top-left selected cell, else the focus cell, else the first non-fixed
    // cell; with none of these, nothing happens.
    CCellRange cellRange = GetSelectedCellRange();
    CCellID cell;
    if (IsValid(cellRange)) {
        cell = cellRange.GetTopLeft();
    } else {
        cell = GetFocusCell();
        if (!IsValid(cell))
            cell = GetTopleftNonFixedCell();
        if (!IsValid(cell))
            return;
    }

    CGridCellBase* pCell = GetCell(cell.row, cell.col);
    // A cell being edited in an edit control gets the paste as WM_PASTE, so the clipboard text
    // goes into the editor rather than into the cells.
    if (pCell && pCell->IsEditing()) {
        CWnd* pEditWnd = pCell->GetEditWnd();
        if (pEditWnd && pEditWnd->IsKindOf(RUNTIME_CLASS(CEdit))) {
            pEditWnd->SendMessage(WM_PASTE, 0, 0);
            return;
        }
    }
    COleDataObject obj;
    if (obj.AttachClipboard())
        PasteTextToGrid(cell, &obj);
}

void CGridCtrl::OnUpdateEditCopy(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetSelectedCount() > 0);
}

void CGridCtrl::OnUpdateEditCut(CCmdUI* pCmdUI) {
    pCmdUI->Enable(IsEditable() && GetSelectedCount() > 0);
}

void CGridCtrl::OnUpdateEditPaste(CCmdUI* pCmdUI) {
    // The paste command is enabled from the focus cell, though the paste itself goes to the
    // selection's corner when there is a selection.
    CCellID cell = GetFocusCell();
    BOOL bCanPaste = IsValid(cell) && IsEditable() && !(GetItemState(cell.row, cell.col) & GVIS_READONLY) &&
                     ::IsClipboardFormatAvailable(CF_TEXT);
    pCmdUI->Enable(bCanPaste);
}


// ---------------------------------------------------------------- text files

BOOL CGridCtrl::Save(LPCTSTR filename, TCHAR chSeparator) {
    CStdioFile File;
    CFileException ex;
    // Open failures are reported to the user through the exception object.
    if (!File.Open(filename, CFile::modeWrite | CFile::modeCreate | CFile::typeText, &ex)) {
        ex.ReportError();
        return FALSE;
    }
    try {
        int nNumColumns = GetColumnCount();
        for (int i = 0; i < GetRowCount(); i++) {
            CString line;
            for (int j = 0; j < nNumColumns; j++) {
                CString text = GetItemText(i, j);
                // An empty last field is written as "" so that loading does not end the record before it.
                line += (text.IsEmpty() && j == nNumColumns - 1) ? CString("\"\"") : QuoteField(text, chSeparator);
                if (j < nNumColumns - 1)
                    line += chSeparator;
            }
            // Each row ends in a line break, the last row included; text mode writes it as CRLF.
            line += "\n";
            File.WriteString(line);
        }
        File.Close();
    } catch (CException* e) {
        // Any MFC exception while writing is deleted and reported to the user with a message box.
        e->Delete();
        AfxMessageBox("Unable to save grid list");
        return FALSE;
    }
    return TRUE;
}

BOOL CGridCtrl::Load(LPCTSTR filename, TCHAR chSeparator) {
    // Loading into a grid in virtual mode is refused.
    if (GetVirtualMode())
        return FALSE;

    CStdioFile File;
    CFileException ex;
    if (!File.Open(filename, CFile::modeRead | CFile::typeText, &ex)) {
        ex.ReportError();
        return FALSE;
    }

    // The grid is cleared as soon as the file opens, before any line is read.
    DeleteAllItems();
    try {
        // Whole lines of any length; quoted fields may run over several of them.
        std::string text;
        CString line;
        // ReadString drops each line's break, so one line break is added back; the split then sees
        // the same records whatever line end the file uses.
        while (File.ReadString(line)) {
            text.append(line, line.GetLength());
            text += '\n';
        }
        File.Close();

        std::vector<std::vector<CString>> records = SplitRecords(text, chSeparator);
        bool header = true;
        // The first record gives one column per field, used as the headings. Each later record
        // becomes a row, with its first field as the text of column 0 and the rest in columns 1
        // onward; fields past the last column are dropped and empty records are skipped.
        for (const std::vector<CString>& fields : records) {
            if (header) {
                for (const CString& heading : fields)
                    InsertColumn(heading, kLoadedHeadingFormat, -1);
                header = false;
                continue;
            }
            if (fields.empty())
                continue;
            int nItem = InsertRow(fields[0], -1);
            for (size_t j = 1; j < fields.size() && static_cast<int>(j) < GetColumnCount(); j++)
                SetItemText(nItem, static_cast<int>(j), fields[j]);
        }
        // Columns are then sized to their content using the grid's auto-size style.
        AutoSizeColumns(static_cast<UINT>(GetAutoSizeStyle()));
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox("Unable to load grid data");
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------- printing

int CGridCtrl::PageCount(int nFirst, int nEnd, const CGridSizes& sizes, int nLimit) const {
    // Greedy packing: entries are added until one takes the total past the limit, and that entry
    // opens the next page. For sizes 40, 40, 40 and a limit of 100, the total reaches 120 at the
    // third entry, giving 2 pages; an empty range still counts as 1 page.
    int nPages = 1;
    int nTotal = 0;
    for (int i = nFirst; i < nEnd; i++) {
        nTotal += sizes.GetAt(i);
        if (nTotal > nLimit) {
            nPages++;
            nTotal = sizes.GetAt(i);
        }
    }
    return nPages;
}

int CGridCtrl::PageStart(int nPage, int nFirst, int nEnd, const CGridSizes& sizes, int nLimit) const {
    // Follows the same packing as PageCount and returns the first index on page nPage. Page 1
    // gives nFirst, and a page past the last gives nEnd; with sizes 40, 40, 40 and a limit of 100,
    // page 2 starts at nFirst + 2.
    int nCurrent = 1;
    int nTotal = 0;
    for (int i = nFirst; i < nEnd; i++) {
        nTotal += sizes.GetAt(i);
        if (nTotal > nLimit) {
            nCurrent++;
            nTotal = sizes.GetAt(i);
        }
        if (nCurrent == nPage)
            return i;
    }
    return nEnd;
}

void CGridCtrl::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
    if (!pDC || !pInfo)
        return;
    // A fresh printer font is made for each print job and deleted again in OnEndPrinting; the
    // negative height asks for a character height in logical units.
    m_PrinterFont.DeleteObject();
    m_PrinterFont.CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS,
                             CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
    CFont* pOldFont = pDC->SelectObject(&m_PrinterFont);
    CSize size = pDC->GetTextExtent(kPrintSample, kPrintSampleLength);
    // Margins, header, footer and gap are all counted in these character units.
    m_CharSize = CSize(size.cx / kPrintSampleLength, size.cy);
    pDC->SelectObject(pOldFont);

    // Printable area in device pixels.
    m_PaperSize = CSize(pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
    // Without WYSIWYG the logical page is as wide as the whole grid plus margins, so every column
    // fits across one page. Its height keeps the paper's proportions: a width of 1000 on paper of
    // 4800 by 6600 gives 1375.
    if (!m_bWysiwygPrinting) {
        m_LogicalPageSize.cx =
            static_cast<LONG>(GetVirtualWidth()) + (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx;
        m_LogicalPageSize.cy =
            ::MulDiv(m_LogicalPageSize.cx, m_PaperSize.cy, std::max(1L, static_cast<long>(m_PaperSize.cx)));
    } else {
        // WYSIWYG sizes the page in screen pixels, as printer pixels times screen dpi over printer
        // dpi, then takes 3/4 of that: 4800 printer pixels at 600 dpi with a 96 dpi screen give
        // 768, then 576. Without a screen DC, 96 dpi is assumed.
        CDC* pScreen = GetDC();
        int screenX = pScreen ? pScreen->GetDeviceCaps(LOGPIXELSX) : 96;
        int screenY = pScreen ? pScreen->GetDeviceCaps(LOGPIXELSY) : 96;
        if (pScreen)
            ReleaseDC(pScreen);
        m_LogicalPageSize.cx =
            ::MulDiv(m_PaperSize.cx, screenX, std::max(1, pDC->GetDeviceCaps(LOGPIXELSX))) * 3 / 4;
        m_LogicalPageSize.cy =
            ::MulDiv(m_PaperSize.cy, screenY, std::max(1, pDC->GetDeviceCaps(LOGPIXELSY))) * 3 / 4;
    }

    // Height left for body rows: the page, less the header, the footer and two gaps in character
    // heights, less the fixed rows repeated on each page.
    m_nPageHeight = m_LogicalPageSize.cy - (m_nHeaderHeight + m_nFooterHeight + 2 * m_nGap) * m_CharSize.cy -
                    GetFixedRowHeight();
    m_nRowPages = PageCount(GetFixedRowCount(), GetRowCount(), m_arRowHeights, m_nPageHeight);
    m_nColPages = 1;
    // Only WYSIWYG splits columns over pages; otherwise the scaling fits all columns on one page.
    if (m_bWysiwygPrinting) {
        int availableWidth =
            m_LogicalPageSize.cx - (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx - GetFixedColumnWidth();
        m_nColPages = PageCount(GetFixedColumnCount(), GetColumnCount(), m_arColWidths, availableWidth);
    }
    // One page for each pair of a row page and a column page.
    pInfo->SetMaxPage(static_cast<UINT>(m_nRowPages * m_nColPages));
    pInfo->m_nCurPage = 1;
}

void CGridCtrl::PrintCellRange(CDC* pDC, int nFromRow, int nToRow, int nFromCol, int nToCol, int nHeightLimit,
                               int nWidthLimit, BOOL bClosedTop) {
    CRect rect;
    // Rectangles are inclusive and laid out from 0 at the current window origin; a bottom of -1
    // makes the first row start at 0.
    rect.bottom = -1;
    for (int row = nFromRow; row < nToRow; row++) {
        if (GetRowHeight(row) <= 0)
            continue;
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        // The first row that would cross the height limit ends the range; within a row, the first
        // cell crossing the width limit ends that row.
        if (rect.bottom > nHeightLimit)
            break;
        rect.right = -1;
        for (int col = nFromCol; col < nToCol; col++) {
            if (GetColumnWidth(col) <= 0)
                continue;
            rect.left = rect.right + 1;
            rect.right = rect.left + GetColumnWidth(col) - 1;
            if (rect.right > nWidthLimit)
                break;
            if (CGridCellBase* pCell = GetCell(row, col))
                pCell->PrintCell(pDC, row, col, rect);

            // Each cell draws its bottom and right lines; it draws the top line only in the first
            // row when bClosedTop asks, and the left line only in the first column. Starting one
            // pixel before the cell joins its line to the neighbour's.
            bool firstRow = rect.top == 0;
            bool firstCol = rect.left == 0;
            if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_HORZ) {
                pDC->MoveTo(firstCol ? rect.left : rect.left - 1, rect.bottom);
                pDC->LineTo(rect.right, rect.bottom);
                if (firstRow && bClosedTop) {
                    pDC->MoveTo(firstCol ? rect.left : rect.left - 1, rect.top);
                    pDC->LineTo(rect.right, rect.top);
                }
            }
            if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_VERT) {
                pDC->MoveTo(rect.right, firstRow ? rect.top : rect.top - 1);
                pDC->LineTo(rect.right, rect.bottom);
                if (firstCol) {
                    pDC->MoveTo(rect.left, firstRow ? rect.top : rect.top - 1);
                    pDC->LineTo(rect.left, rect.bottom);
                }
            }
        }
    }
}

void CGridCtrl::PrintColumnRange(CDC* pDC, int nFromCol, int nToCol, int nFromRow, int nToRow, int& y) {
    // Prints at y below the current origin, then moves y past the rows printed.
    pDC->OffsetWindowOrg(0, -y);
    PrintCellRange(pDC, nFromRow, nToRow, nFromCol, nToCol, INT_MAX, INT_MAX, TRUE);
    pDC->OffsetWindowOrg(0, y);
    for (int row = nFromRow; row < nToRow; row++)
        y += GetRowHeight(row);
}

void CGridCtrl::PrintColumnHeadings(CDC* pDC, CPrintInfo* /*pInfo*/) {
    // Width for the non-fixed columns on a page, the same as OnPrint uses.
    int availableWidth =
        m_LogicalPageSize.cx - (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx - GetFixedColumnWidth();
    CRect rect;
    rect.bottom = -1;
    for (int row = 0; row < GetFixedRowCount(); row++) {
        if (GetRowHeight(row) <= 0)
            continue;
        int y = rect.bottom + 1;
        rect.bottom = y + GetRowHeight(row) - 1;
        pDC->OffsetWindowOrg(0, -y);
        // Each fixed row is printed in two parts: first the fixed-column corner at the left, then
        // this page's column headings from m_nPageFirstCol, shifted right past the fixed columns.
        // The origin is restored after each row.
        PrintCellRange(pDC, row, row + 1, 0, GetFixedColumnCount(), INT_MAX, INT_MAX, TRUE);
        pDC->OffsetWindowOrg(-GetFixedColumnWidth(), 0);
        PrintCellRange(pDC, row, row + 1, m_nPageFirstCol, GetColumnCount(), INT_MAX,
                       m_bWysiwygPrinting ? availableWidth : INT_MAX, TRUE);
        pDC->OffsetWindowOrg(GetFixedColumnWidth(), y);
    }
}

// Draws from the current origin, which OnPrint sets to the body's top-left; the height limit stops
// at the page's last whole row.
void CGridCtrl::PrintRows(CDC* pDC, CPrintInfo* /*pInfo*/) {
    // The fixed columns beside the page's rows.
    PrintCellRange(pDC, m_nPageFirstRow, GetRowCount(), 0, GetFixedColumnCount(), m_nPageHeight, INT_MAX,
                   TRUE);
}

void CGridCtrl::PrintHeader(CDC* pDC, CPrintInfo* pInfo) {
    // The header band comes from m_rectDraw, which OnPrint sets.
    CRect rc(pInfo->m_rectDraw);
    CString strHeaderString;
    CString strAppTitle;
    strAppTitle.LoadString(kApplicationTitle);
    // The title is the text of the nearest ancestor window that has any; the application title
    // from the resources goes at the right.
    for (CWnd* pParentWnd = GetParent(); pParentWnd; pParentWnd = pParentWnd->GetParent()) {
        pParentWnd->GetWindowText(strHeaderString);
        if (!strHeaderString.IsEmpty())
            break;
    }

    CFont BoldFont;
    // A bold copy of the printer font is made for each call and deleted after drawing; the old
    // font and background mode are put back.
    CreateBoldPrinterFont(m_PrinterFont, BoldFont);
    CFont* pNormalFont = pDC->SelectObject(&BoldFont);
    int nPrevBkMode = pDC->SetBkMode(TRANSPARENT);
    if (!strHeaderString.IsEmpty())
        pDC->DrawText(strHeaderString, rc, kHeaderCentred);
    if (!strAppTitle.IsEmpty())
        pDC->DrawText(strAppTitle, rc, kHeaderRight);
    pDC->SetBkMode(nPrevBkMode);
    pDC->SelectObject(pNormalFont);
    BoldFont.DeleteObject();

    // A line under the header band.
    pDC->SelectStockObject(BLACK_PEN);
    pDC->MoveTo(rc.left, rc.bottom);
    pDC->LineTo(rc.right, rc.bottom);
}

void CGridCtrl::PrintFooter(CDC* pDC, CPrintInfo* pInfo) {
    CRect rc(pInfo->m_rectDraw);
    CFont BoldFont;
    CreateBoldPrinterFont(m_PrinterFont, BoldFont);
    CFont* pNormalFont = pDC->SelectObject(&BoldFont);
    int nPrevBkMode = pDC->SetBkMode(TRANSPARENT);

    // A line above the footer band.
    pDC->SelectStockObject(BLACK_PEN);
    pDC->MoveTo(rc.left, rc.top);
    pDC->LineTo(rc.right, rc.top);

    pDC->SetTextColor(RGB(0, 0, 0));
    CString strPage;
    // Shows page n of the total set in OnBeginPrinting at the left, and the current date and time
    // in the locale's format at the right.
    strPage.Format("Page %d of %d", pInfo->m_nCurPage, pInfo->GetMaxPage());
    pDC->DrawText(strPage, rc, kFooterLeft);
    CString strDate = CTime::GetCurrentTime().Format("%c");
    pDC->DrawText(strDate, rc, kHeaderRight);

    pDC->SetBkMode(nPrevBkMode);
    pDC->SelectObject(pNormalFont);
    BoldFont.DeleteObject();
}

void CGridCtrl::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    if (!pDC || !pInfo)
        return;
    CFont* pOldFont = pDC->SelectObject(&m_PrinterFont);

    // Logical page units are stretched onto the paper's pixels, so the page drawn is
    // m_LogicalPageSize; the origin starts past the left margin.
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(m_LogicalPageSize);
    pDC->SetViewportExt(m_PaperSize);
    pDC->SetWindowOrg(-m_nLeftMargin * m_CharSize.cx, 0);

    int width = m_LogicalPageSize.cx - (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx;
    int availableWidth = width - GetFixedColumnWidth();

    // The header band is the header's number of character rows tall, at the top of the page.
    pInfo->m_rectDraw.SetRect(0, 0, width, m_nHeaderHeight * m_CharSize.cy);
    PrintHeader(pDC, pInfo);
    // The origin moves down past the header, the gap and the fixed rows, so the body rows start at
    // logical 0.
    pDC->OffsetWindowOrg(0, -m_nHeaderHeight * m_CharSize.cy);
    pDC->OffsetWindowOrg(0, -m_nGap * m_CharSize.cy);
    pDC->OffsetWindowOrg(0, -GetFixedRowHeight());

    int nPage = static_cast<int>(pInfo->m_nCurPage);
    int nColPages = std::max(1, m_nColPages);
    // Pages run across the columns first: with 3 column pages, page 5 is row page (5 + 2) / 3 = 2
    // and column page 4 % 3 + 1 = 2.
    int nRowPage = (nPage + nColPages - 1) / nColPages;
    int nColPage = (nPage - 1) % nColPages + 1;
    m_nPageFirstRow = PageStart(nRowPage, GetFixedRowCount(), GetRowCount(), m_arRowHeights, m_nPageHeight);
    m_nPageFirstCol = m_bWysiwygPrinting ? PageStart(nColPage, GetFixedColumnCount(), GetColumnCount(),
                                                     m_arColWidths, availableWidth)
                                         : GetFixedColumnCount();

    // The fixed columns beside the page's rows are drawn at the body origin.
    PrintRows(pDC, pInfo);

    // The origin moves back up by the fixed row height to draw the headings above the body.
    pDC->OffsetWindowOrg(0, GetFixedRowHeight());
    pInfo->m_rectDraw.bottom = GetFixedRowHeight();
    PrintColumnHeadings(pDC, pInfo);

    // The origin moves right past the fixed columns and down to the body for the page's own cells;
    // their top is left open, since the headings above draw their bottom lines.
    pDC->OffsetWindowOrg(-GetFixedColumnWidth(), -GetFixedRowHeight());
    PrintCellRange(pDC, m_nPageFirstRow, GetRowCount(), m_nPageFirstCol, GetColumnCount(), m_nPageHeight,
                   m_bWysiwygPrinting ? availableWidth : INT_MAX, FALSE);

    pInfo->m_rectDraw.bottom = m_nFooterHeight * m_CharSize.cy;
    // The origin is set absolutely so that the footer band ends at the bottom of the logical page:
    // logical 0 falls at page height minus footer height.
    pDC->SetWindowOrg(-m_nLeftMargin * m_CharSize.cx, m_nFooterHeight * m_CharSize.cy - m_LogicalPageSize.cy);
    PrintFooter(pDC, pInfo);

    // The origin and font are put back as they were before printing.
    pDC->SetWindowOrg(0, 0);
    pDC->SelectObject(pOldFont);
}

void CGridCtrl::OnEndPrinting(CDC* /*pDC*/, CPrintInfo* /*pInfo*/) {
    // Deletes the font made in OnBeginPrinting.
    m_PrinterFont.DeleteObject();
}
