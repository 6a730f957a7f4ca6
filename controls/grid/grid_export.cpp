#include "controls/grid/grid_export.h"

#include <cstring>

#include "afxcmn.h"
#include "afxdlgs.h"
#include "controls/chrome/file_dialog_st.h"
#include "controls/grid/grid_ctrl.h"
#include "shellapi.h"

namespace {

constexpr const char* kEmptyCell = "___________";
constexpr const char* kEmptyTable = "Empty";
constexpr const char* kRecordEnd = "\r\n";

// Texts of the grid go into the report as text, never as markup.
CString HtmlEscaped(const CString& text) {
    CString out;
    for (int i = 0; i < text.GetLength(); i++) {
        switch (char c = text[i]) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

bool IsPlainNumber(const CString& text) {
    const char* p = text;
    if (*p == '+' || *p == '-')
        p++;
    bool digits = false;
    while (*p >= '0' && *p <= '9') {
        p++;
        digits = true;
    }
    if (*p == '.') {
        p++;
        while (*p >= '0' && *p <= '9') {
            p++;
            digits = true;
        }
    }
    if (digits && (*p == 'e' || *p == 'E')) {
        p++;
        if (*p == '+' || *p == '-')
            p++;
        if (!(*p >= '0' && *p <= '9'))
            return false;
        while (*p >= '0' && *p <= '9')
            p++;
    }
    return digits && *p == '\0';
}

// A field as a spreadsheet should read it: one that would start a formula is kept as
// text, and one holding a separator, quote or line break is quoted.
CString CsvField(CString text) {
    if (!text.IsEmpty() && std::strchr("=+-@", text[0]) && !IsPlainNumber(text))
        text = "'" + text;
    if (text.FindOneOf(",\"\r\n") < 0)
        return text;
    text.Replace("\"", "\"\"");
    return "\"" + text + "\"";
}

// Opens the written file with the desktop, the path handed over as one argument.
void OpenWithShell(LPCTSTR lpszFileName) {
    ::ShellExecute(nullptr, "open", lpszFileName, nullptr, nullptr, SW_SHOW);
}

// The question for the CSV file: a save dialog that asks before overwriting.
CString AskCsvFileName() {
    // The system's form of a filter list: description and pattern, each ended by a NUL,
    // the list by a second NUL.
    CFileDialogST dialog(FALSE, "csv", nullptr, OFN_OVERWRITEPROMPT, "CSV files (*.csv)\0*.csv\0");
    if (dialog.DoModal() != IDOK)
        return CString();
    return dialog.GetPathName();
}

} // namespace

void ExportGridToHtml(LPCTSTR lpszFileName, LPCTSTR lpszTitle, CGridCtrl* pGrid, CProgressCtrl* pProgress,
                      BOOL bOpenAfterwards) {
    if (pProgress)
        pProgress->ShowWindow(SW_SHOW);
    CWaitCursor wait;

    CStdioFile file(lpszFileName, CFile::modeCreate | CFile::modeWrite | CFile::typeText);

    CString head = "<meta charset=\"utf-8\">\n<center><h3>" + HtmlEscaped(lpszTitle) + "</h3><p>";
    CString table;
    int nRows = pGrid->GetRowCount();
    int nCols = pGrid->GetColumnCount();
    if (nRows > 1) {
        table = "<p><table border=1 width=80%><tr><th colspan=10></th></tr><tr>";
        for (int col = 0; col < nCols; col++)
            table += "<th>" + HtmlEscaped(pGrid->GetItemText(0, col)) + "</th>";
        table += "</tr>\n";
        for (int row = 1; row < nRows; row++) {
            if (pProgress) {
                int percent = static_cast<int>(static_cast<long long>(row) * 100 / nRows);
                CString text;
                text.Format("%d%% - generate html report file", percent);
                pProgress->SetWindowText(text);
                pProgress->SetPos(percent);
            }
            table += "<tr>";
            for (int col = 0; col < nCols; col++) {
                CString text = pGrid->GetItemText(row, col);
                table += "<td>" + (text.IsEmpty() ? CString(kEmptyCell) : HtmlEscaped(text)) + "</td>";
            }
            table += "</tr>\n";
        }
        table += "</table>";
    } else {
        table = kEmptyTable;
    }
    file.WriteString(head + table + "</center>");
    file.Close();

    if (bOpenAfterwards)
        OpenWithShell(lpszFileName);
    if (pProgress) {
        pProgress->SetWindowText("Done");
        pProgress->ShowWindow(SW_HIDE);
    }
}

void ExportGridToCsv(LPCTSTR lpszFileName, CGridCtrl* pGrid) {
    CString fileName = lpszFileName ? lpszFileName : "";
    if (fileName.IsEmpty()) {
        fileName = AskCsvFileName();
        if (fileName.IsEmpty())
            return;
    }
    CWaitCursor wait;
    // Records end in CR LF; the line breaks inside a quoted field stay as they are.
    CStdioFile file(fileName, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);

    int nRows = pGrid->GetRowCount();
    int nCols = pGrid->GetColumnCount();
    auto line = [&](int row) {
        CString text;
        for (int col = 0; col < nCols; col++) {
            if (col > 0)
                text += ",";
            text += CsvField(pGrid->GetItemText(row, col));
        }
        return text + kRecordEnd;
    };
    CString text;
    if (nRows > 1) {
        text = line(0) + kRecordEnd;
        for (int row = 1; row < nRows; row++)
            text += line(row);
    } else {
        text = kEmptyTable;
    }
    file.WriteString(text);
    file.Close();
    OpenWithShell(fileName);
}

void SelectGridRow(int nRow, CGridCtrl* pGrid) {
    if (pGrid->GetRowCount() <= pGrid->GetFixedRowCount())
        return;
    nRow = std::clamp(nRow, pGrid->GetFixedRowCount(), pGrid->GetRowCount() - 1);
    pGrid->EnsureVisible(nRow, 0);
    pGrid->SetFocusCell(nRow, 0);
    pGrid->SetSelectedRange(nRow, 0, nRow, pGrid->GetColumnCount() - 1, FALSE, TRUE);
}
