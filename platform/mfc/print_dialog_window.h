// The print and print-setup dialog the user sees: the PDF printer, the folder its
// documents go to, and either the pages and copies to print or the paper to print on.
#pragma once

#include "platform/gdi/printing.h"
#include "platform/mfc/common_dialogs.h"

namespace corvale::mfc {

// Control ids of the dialog, for whoever drives it as a person would.
constexpr WORD kPrintPrinterNameId = 1139;
constexpr WORD kPrintFolderId = 1150;
constexpr WORD kPrintBrowseId = 1151;
constexpr WORD kPrintAllId = 1056;
constexpr WORD kPrintSelectionId = 1057;
constexpr WORD kPrintPagesId = 1058;
constexpr WORD kPrintFromId = 1152;
constexpr WORD kPrintToId = 1153;
constexpr WORD kPrintCopiesId = 1154;
constexpr WORD kPrintCopiesSpinId = 1155;
constexpr WORD kPrintCollateId = 1041;
constexpr WORD kPrintPaperSizeId = 1137;
constexpr WORD kPrintPortraitId = 1059;
constexpr WORD kPrintLandscapeId = 1060;

// The printer as the user last set it up in this process: the output folder (the
// temporary folder until one is chosen), the paper and its orientation.
corvale::gdi::PrinterSettings CurrentPrinterSettings();

// Runs the dialog for the record, modal to its owner: "Print", or "Print Setup" with
// PD_PRINTSETUP. On OK the record gets the range flags, pages and copies, `settings`
// the chosen folder (and paper), and the choice is remembered; FALSE when cancelled.
BOOL RunPrintDialog(LPPRINTDLG lppd, corvale::gdi::PrinterSettings* settings);

}  // namespace corvale::mfc
