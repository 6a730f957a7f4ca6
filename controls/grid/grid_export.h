// Exports of a grid's table: an HTML report and a CSV file, each opened with the
// desktop afterwards, and the selection of one whole data row. Row 0 of the grid is its
// header row; the data rows follow it.
#pragma once

#include "afxwin.h"

class CGridCtrl;
class CProgressCtrl;

// Writes the table as an HTML report; with a progress bar the bar shows the progress.
// A file that cannot be created throws the file exception to the caller.
void ExportGridToHtml(LPCTSTR lpszFileName, LPCTSTR lpszTitle, CGridCtrl* pGrid,
                      CProgressCtrl* pProgress = nullptr, BOOL bOpenAfterwards = TRUE);
// Writes the table as CSV; an empty file name asks the user for one first (and a
// cancelled question does nothing).
void ExportGridToCsv(LPCTSTR lpszFileName, CGridCtrl* pGrid);
// Makes one data row, clamped to the data rows, the focus row and the selection.
void SelectGridRow(int nRow, CGridCtrl* pGrid);
