/*
 * Runs the print and print-setup dialog from dialog templates built in memory rather than loaded
 * from resources. RunPrintDialog picks a template and starts a modal dialog, passing a
 * PrintDialogState that PrintDialogProc keeps in the window's user data. The procedure fills the
 * controls from the caller's PRINTDLG record and printer settings. On OK, Accept checks every
 * field and writes the choice back. The settings from the last accepted dialog stay in a
 * function-local static for the rest of the process, and CurrentPrinterSettings reads them.
 */
#include "platform/mfc/print_dialog_window.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "platform/controls/api.h"
#include "platform/core/user_folders.h"
#include "platform/mfc/dialog_template_builder.h"
#include "platform/mfc/folder_dialog.h"
#include "platform/user/api.h"

namespace corvale::mfc {
namespace {

// Ids for the group boxes, which are only given at creation and never looked up afterwards.
constexpr WORD kPrinterGroupId = 1072;
constexpr WORD kRangeGroupId = 1073;
constexpr WORD kCopiesGroupId = 1074;
constexpr WORD kPaperGroupId = 1075;
constexpr WORD kOrientationGroupId = 1076;
// The from/to labels get their own ids so that InitPrintControls can disable them along with the
// page fields.
constexpr WORD kFromLabelId = 1090;
constexpr WORD kToLabelId = 1091;
// One id shared by every label that no code ever reaches by id.
constexpr WORD kLabelId = 0xFFFF;

// Caps both the spin range and Accept's check, and keeps the count within the WORD of
// PRINTDLG::nCopies.
constexpr int kMaxCopies = 9999;

// The two papers the setup offers, in thousandths of an inch.
struct Paper {
    const char* name;
    int widthMils;
    int heightMils;
};
// The order here must match the paper combo's item order. The combo has no CBS_SORT, so the index
// from CB_ADDSTRING or CB_GETCURSEL indexes this array directly.
constexpr Paper kPapers[] = {{"A4", 8268, 11693}, {"Letter", 8500, 11000}};

const char* const kButton = "Button";
const char* const kStatic = "Static";
const char* const kEdit = "Edit";

// Built on first use and kept for the whole process. RunPrintDialog overwrites it only on OK.
corvale::gdi::PrinterSettings& RememberedSettings() {
    static corvale::gdi::PrinterSettings settings;
    return settings;
}

// pd points at the caller's record and is written only by a successful Accept. settings is a
// working copy that goes back to the caller only on OK. initialized stays false while
// WM_INITDIALOG fills the fields, so the EN_CHANGE sent by SetDlgItemInt does not check "Pages".
struct PrintDialogState {
    LPPRINTDLG pd = nullptr;
    corvale::gdi::PrinterSettings settings;
    bool setup = false;
    bool initialized = false;
};

// Text longer than 4095 characters comes back cut short. A missing control gives an empty string.
std::string ItemText(HWND dialog, int id) {
    char buffer[4096] = {};
    ::GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// Both templates share this group, with coordinates in dialog units. The printer combo is filled
// at WM_INITDIALOG with its only entry.
void AddPrinterGroup(DialogTemplateBuilder& w) {
    w.Add(kButton, "Printer", kPrinterGroupId, WS_VISIBLE | BS_GROUPBOX, 7, 7, 266, 56);
    w.Add(kStatic, "&Name:", kLabelId, WS_VISIBLE | SS_LEFT, 14, 21, 58, 8);
    w.Add("ComboBox", "", kPrintPrinterNameId, WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST,
              74, 19, 192, 60);
    w.Add(kStatic, "Output &folder:", kLabelId, WS_VISIBLE | SS_LEFT, 14, 40, 58, 8);
    w.Add(kEdit, "", kPrintFolderId, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 74, 38, 136, 12);
    w.Add(kButton, "&Browse...", kPrintBrowseId, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 214, 37, 52, 14);
}

// top sits just below the lowest group box: 151 under the print groups, which end at 142, and 115
// under the setup groups, which end at 110.
void AddButtons(DialogTemplateBuilder& w, short top) {
    w.Add(kButton, "OK", IDOK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 167, top, 50, 14);
    w.Add(kButton, "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 223, top, 50, 14);
}

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;

// WS_GROUP on "All" starts the radio group and WS_GROUP on the "from" label ends it, so arrow keys
// move only among All, Selection and Pages. The spin gets its buddy in InitPrintControls, because
// no auto-buddy style is set.
std::vector<BYTE> PrintTemplate() {
    DialogTemplateBuilder w("Print", kDialogStyle, 280, 172);
    AddPrinterGroup(w);
    w.Add(kButton, "Print range", kRangeGroupId, WS_VISIBLE | BS_GROUPBOX, 7, 68, 150, 74);
    w.Add(kButton, "&All", kPrintAllId, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 14, 80, 80, 10);
    w.Add(kButton, "S&election", kPrintSelectionId, WS_VISIBLE | BS_AUTORADIOBUTTON, 14, 94, 80, 10);
    w.Add(kButton, "&Pages", kPrintPagesId, WS_VISIBLE | BS_AUTORADIOBUTTON, 14, 108, 80, 10);
    w.Add(kStatic, "f&rom:", kFromLabelId, WS_VISIBLE | WS_GROUP | SS_LEFT, 24, 125, 20, 8);
    w.Add(kEdit, "", kPrintFromId, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER, 46, 123, 32, 12);
    w.Add(kStatic, "&to:", kToLabelId, WS_VISIBLE | SS_LEFT, 84, 125, 14, 8);
    w.Add(kEdit, "", kPrintToId, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER, 100, 123, 32, 12);
    w.Add(kButton, "Copies", kCopiesGroupId, WS_VISIBLE | BS_GROUPBOX, 163, 68, 110, 74);
    w.Add(kStatic, "Number of &copies:", kLabelId, WS_VISIBLE | SS_LEFT, 170, 82, 96, 8);
    w.Add(kEdit, "", kPrintCopiesId, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER, 170, 94, 40, 12);
    w.Add(UPDOWN_CLASSA, "", kPrintCopiesSpinId,
              WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 200, 94, 10, 12);
    w.Add(kButton, "C&ollate", kPrintCollateId, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 170, 114, 80, 10);
    AddButtons(w, 151);
    return w.Bytes();
}

// The setup variant adds paper and orientation instead of range and copies. Portrait and Landscape
// form their own radio group through WS_GROUP.
std::vector<BYTE> SetupTemplate() {
    DialogTemplateBuilder w("Print Setup", kDialogStyle, 280, 136);
    AddPrinterGroup(w);
    w.Add(kButton, "Paper", kPaperGroupId, WS_VISIBLE | BS_GROUPBOX, 7, 68, 150, 42);
    w.Add(kStatic, "Si&ze:", kLabelId, WS_VISIBLE | SS_LEFT, 14, 84, 30, 8);
    w.Add("ComboBox", "", kPrintPaperSizeId, WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST,
              46, 82, 104, 60);
    w.Add(kButton, "Orientation", kOrientationGroupId, WS_VISIBLE | BS_GROUPBOX, 163, 68, 110, 42);
    w.Add(kButton, "P&ortrait", kPrintPortraitId, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 170, 80,
              80, 10);
    w.Add(kButton, "&Landscape", kPrintLandscapeId, WS_VISIBLE | BS_AUTORADIOBUTTON, 170, 94, 80, 10);
    AddButtons(w, 115);
    return w.Bytes();
}

// An id with no control is ignored.
void EnableItem(HWND dialog, int id, bool enable) {
    if (HWND item = ::GetDlgItem(dialog, id))
        ::EnableWindow(item, enable ? TRUE : FALSE);
}

// Inclusive at both ends.
bool InRange(const PRINTDLG& pd, WORD page) { return page >= pd.nMinPage && page <= pd.nMaxPage; }

// PD_NOSELECTION disables Selection. PD_NOPAGENUMS disables the Pages radio, both page fields and
// their labels.
void InitPrintControls(HWND dialog, const PRINTDLG& pd) {
    bool selectionAllowed = !(pd.Flags & PD_NOSELECTION);
    bool pagesAllowed = !(pd.Flags & PD_NOPAGENUMS);
    EnableItem(dialog, kPrintSelectionId, selectionAllowed);
    for (int id : {static_cast<int>(kPrintPagesId), static_cast<int>(kPrintFromId), static_cast<int>(kPrintToId),
                   static_cast<int>(kFromLabelId), static_cast<int>(kToLabelId)})
        EnableItem(dialog, id, pagesAllowed);
    // Selection wins over Pages, and each counts only when it is allowed. Otherwise "All" is
    // checked.
    int checked = kPrintAllId;
    if ((pd.Flags & PD_SELECTION) && selectionAllowed)
        checked = kPrintSelectionId;
    else if ((pd.Flags & PD_PAGENUMS) && pagesAllowed)
        checked = kPrintPagesId;
    ::CheckRadioButton(dialog, kPrintAllId, kPrintPagesId, checked);
    if (pagesAllowed) {
        // A page outside nMinPage..nMaxPage leaves its field empty rather than showing an
        // impossible number.
        if (InRange(pd, pd.nFromPage))
            ::SetDlgItemInt(dialog, kPrintFromId, pd.nFromPage, FALSE);
        if (InRange(pd, pd.nToPage))
            ::SetDlgItemInt(dialog, kPrintToId, pd.nToPage, FALSE);
    }
    // Spin and field both show the record's copies, with 0 shown as 1 so the count starts inside
    // the 1..kMaxCopies range.
    HWND spin = ::GetDlgItem(dialog, kPrintCopiesSpinId);
    ::SendMessageA(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(::GetDlgItem(dialog, kPrintCopiesId)), 0);
    ::SendMessageA(spin, UDM_SETRANGE32, 1, kMaxCopies);
    ::SendMessageA(spin, UDM_SETPOS32, 0, pd.nCopies ? pd.nCopies : 1);
    ::SetDlgItemInt(dialog, kPrintCopiesId, pd.nCopies ? pd.nCopies : 1, FALSE);
    ::CheckDlgButton(dialog, kPrintCollateId, (pd.Flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
}

// When the settings match neither paper, current stays -1 and CB_SETCURSEL shows no selection.
// Accept then keeps the old paper size.
void InitSetupControls(HWND dialog, const corvale::gdi::PrinterSettings& settings) {
    HWND paper = ::GetDlgItem(dialog, kPrintPaperSizeId);
    int current = -1;
    for (const Paper& p : kPapers) {
        int index = static_cast<int>(::SendMessageA(paper, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name)));
        // The paper is the same whichever way it lies.
        bool same = (settings.paperWidthMils == p.widthMils && settings.paperHeightMils == p.heightMils) ||
                    (settings.paperWidthMils == p.heightMils && settings.paperHeightMils == p.widthMils);
        // For example, 11693 by 8268 mils matches A4 turned on its side.
        if (same)
            current = index;
    }
    ::SendMessageA(paper, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
    ::CheckRadioButton(dialog, kPrintPortraitId, kPrintLandscapeId,
                       settings.landscape ? kPrintLandscapeId : kPrintPortraitId);
}

// Tells the user what is wrong with a field and puts them back in it.
void RefuseField(HWND dialog, int id, const char* caption, const std::string& text) {
    ::MessageBoxA(dialog, text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
    // WM_NEXTDLGCTL with TRUE treats wParam as the control's handle, so the dialog manager moves
    // focus there. EM_SETSEL 0,-1 then selects the whole text so the next keystroke replaces it.
    HWND field = ::GetDlgItem(dialog, id);
    ::SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
    ::SendMessageA(field, EM_SETSEL, 0, -1);
}

// A page number typed in a field: false when it is not a number within the document.
bool ReadPage(HWND dialog, int id, const PRINTDLG& pd, WORD* page) {
    // A blank field or non-digits leave translated FALSE. With nMinPage 1 and nMaxPage 12, both
    // "0" and "13" are refused.
    BOOL translated = FALSE;
    UINT value = ::GetDlgItemInt(dialog, id, &translated, FALSE);
    if (!translated || value < pd.nMinPage || value > pd.nMaxPage)
        return false;
    *page = static_cast<WORD>(value);
    return true;
}

// Checks the fields and, when they hold a good choice, writes it; false keeps the
// dialog open on the field to mend.
bool Accept(HWND dialog, PrintDialogState& state) {
    // Nothing in pd or in state changes until every check has passed, so a refused field leaves
    // both as they were.
    PRINTDLG& pd = *state.pd;
    const char* caption = state.setup ? "Print Setup" : "Print";
    std::string folder = ItemText(dialog, kPrintFolderId);
    // The folder is checked first, in both variants.
    if (!FolderExists(folder)) {
        RefuseField(dialog, kPrintFolderId, caption,
                    folder.empty() ? std::string("Enter the folder the printed documents go to.")
                                   : "The folder \"" + folder + "\" does not exist.");
        return false;
    }
    corvale::gdi::PrinterSettings chosen = state.settings;
    chosen.outputFolder = folder;
    if (state.setup) {
        int paper = static_cast<int>(::SendDlgItemMessageA(dialog, kPrintPaperSizeId, CB_GETCURSEL, 0, 0));
        // CB_GETCURSEL gives -1 when nothing is selected, and the earlier paper then stays.
        if (paper >= 0 && paper < static_cast<int>(std::size(kPapers))) {
            chosen.paperWidthMils = kPapers[paper].widthMils;
            chosen.paperHeightMils = kPapers[paper].heightMils;
        }
        chosen.landscape = ::IsDlgButtonChecked(dialog, kPrintLandscapeId) == BST_CHECKED;
    } else {
        // Start from the record's values, so they stay unchanged when Pages is not checked.
        WORD from = pd.nFromPage;
        WORD to = pd.nToPage;
        bool pages = ::IsDlgButtonChecked(dialog, kPrintPagesId) == BST_CHECKED;
        if (pages) {
            char range[96];
            std::snprintf(range, sizeof range, "Enter a page number between %u and %u.",
                          static_cast<unsigned>(pd.nMinPage), static_cast<unsigned>(pd.nMaxPage));
            // "from" must be read first, because an empty "to" copies it. For example, "3" and ""
            // print page 3 alone.
            if (!ReadPage(dialog, kPrintFromId, pd, &from)) {
                RefuseField(dialog, kPrintFromId, caption, range);
                return false;
            }
            // An empty "to" prints the one page.
            if (ItemText(dialog, kPrintToId).empty())
                to = from;
            else if (!ReadPage(dialog, kPrintToId, pd, &to)) {
                RefuseField(dialog, kPrintToId, caption, range);
                return false;
            }
            // Each page is in range on its own, but "5" to "3" is still refused, on the "to"
            // field.
            if (from > to) {
                RefuseField(dialog, kPrintToId, caption, "The last page comes before the first page.");
                return false;
            }
        }
        BOOL translated = FALSE;
        UINT copies = ::GetDlgItemInt(dialog, kPrintCopiesId, &translated, FALSE);
        // An empty or zero count is refused, not treated as 1.
        if (!translated || copies < 1 || copies > kMaxCopies) {
            char text[64];
            std::snprintf(text, sizeof text, "Enter a number of copies between 1 and %d.", kMaxCopies);
            RefuseField(dialog, kPrintCopiesId, caption, text);
            return false;
        }
        // All three flags are cleared and then set from the controls. "All" is the case where
        // neither range flag is set.
        pd.Flags &= ~static_cast<DWORD>(PD_SELECTION | PD_PAGENUMS | PD_COLLATE);
        if (pages) {
            pd.Flags |= PD_PAGENUMS;
            pd.nFromPage = from;
            pd.nToPage = to;
        } else if (::IsDlgButtonChecked(dialog, kPrintSelectionId) == BST_CHECKED) {
            pd.Flags |= PD_SELECTION;
        }
        if (::IsDlgButtonChecked(dialog, kPrintCollateId) == BST_CHECKED)
            pd.Flags |= PD_COLLATE;
        pd.nCopies = static_cast<WORD>(copies);
    }
    state.settings = chosen;
    return true;
}

// Called by the folder browser. On BFFM_INITIALIZED it preselects the path string passed in
// lParam, and TRUE tells the browser the value is a path rather than an item list. A null path
// leaves the browser's default.
int CALLBACK StartAtFolder(HWND browser, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED && data)
        ::SendMessageA(browser, BFFM_SETSELECTION, TRUE, data);
    return 0;
}

void BrowseOutputFolder(HWND dialog) {
    // current must live until BrowseForFolder returns, because info.lParam points at its
    // characters.
    std::string current = ItemText(dialog, kPrintFolderId);
    BROWSEINFO info{};
    info.hwndOwner = dialog;
    info.lpszTitle = "Choose the folder the printed documents go to.";
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = &StartAtFolder;
    info.lParam = reinterpret_cast<LPARAM>(current.c_str());
    std::string chosen;
    // A cancelled browse leaves the field as it was.
    if (BrowseForFolder(&info, &chosen))
        ::SetDlgItemTextA(dialog, kPrintFolderId, chosen.c_str());
}

INT_PTR CALLBACK PrintDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_INITDIALOG find no pointer stored yet, so state is null for
    // them.
    auto* state = reinterpret_cast<PrintDialogState*>(::GetWindowLongPtrA(dialog, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<PrintDialogState*>(lParam);
        ::SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        // The printer list has the single PDF printer, selected.
        HWND printer = ::GetDlgItem(dialog, kPrintPrinterNameId);
        ::SendMessageA(printer, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(corvale::gdi::kPdfPrinterName));
        ::SendMessageA(printer, CB_SETCURSEL, 0, 0);
        ::SetDlgItemTextA(dialog, kPrintFolderId, state->settings.outputFolder.c_str());
        if (state->setup)
            InitSetupControls(dialog, state->settings);
        else
            InitPrintControls(dialog, *state->pd);
        state->initialized = true;
        return TRUE;
    }
    case WM_COMMAND: {
        // Guards commands that arrive before the state is stored.
        if (!state)
            return FALSE;
        WORD id = LOWORD(wParam);
        WORD code = HIWORD(wParam);
        switch (id) {
        case IDOK:
            // A refused field keeps the dialog open, with focus already moved by RefuseField.
            if (Accept(dialog, *state))
                ::EndDialog(dialog, IDOK);
            return TRUE;
        // Escape and the close box also arrive as IDCANCEL, so they leave the record and settings
        // untouched.
        case IDCANCEL:
            ::EndDialog(dialog, IDCANCEL);
            return TRUE;
        case kPrintBrowseId:
            if (code == BN_CLICKED)
                BrowseOutputFolder(dialog);
            return TRUE;
        case kPrintFromId:
        // In the setup variant these fields do not exist.
        case kPrintToId:
            // Typing a page chooses to print pages.
            if (code == EN_CHANGE && state->initialized && !state->setup)
                ::CheckRadioButton(dialog, kPrintAllId, kPrintPagesId, kPrintPagesId);
            return TRUE;
        // FALSE lets the dialog manager do its default handling.
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

}  // namespace

// The temporary folder is filled in on a copy only, so the remembered settings still have no
// folder until the user accepts one.
corvale::gdi::PrinterSettings CurrentPrinterSettings() {
    corvale::gdi::PrinterSettings settings = RememberedSettings();
    if (settings.outputFolder.empty())
        settings.outputFolder = corvale::TempFolder();
    return settings;
}

// Registering the controls comes first, because the print template creates an up-down control by
// class name.
BOOL RunPrintDialog(LPPRINTDLG lppd, corvale::gdi::PrinterSettings* settings) {
    corvale::controls::RegisterAllControls();
    PrintDialogState state;
    state.pd = lppd;
    state.settings = *settings;
    state.setup = (lppd->Flags & PD_PRINTSETUP) != 0;
    std::vector<BYTE> bytes = state.setup ? SetupTemplate() : PrintTemplate();
    // The dialog gets no module handle and runs modal to the record's owner window.
    INT_PTR result = corvale::user::DialogBoxFromTemplate(nullptr, bytes.data(), bytes.size(), lppd->hwndOwner,
                                                          &PrintDialogProc, reinterpret_cast<LPARAM>(&state));
    // A cancel, or a failure to create the dialog, leaves both the caller's settings and the
    // remembered ones unchanged.
    if (result != IDOK)
        return FALSE;
    *settings = state.settings;
    RememberedSettings() = state.settings;
    return TRUE;
}

}  // namespace corvale::mfc
