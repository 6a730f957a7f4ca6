// One of each control in a dialog, saved as a picture for a person to look at; the
// pixel checks stay with each control's own tests.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/user/compositor.h"
#include "platform/user/dialog.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// Returning TRUE only for WM_INITDIALOG lets the dialog manager give the focus to the first tab
// stop. Every other message returns FALSE and gets the default dialog handling.
INT_PTR CALLBACK GalleryProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// A dialog template with no items: a caption, a frame and a size in dialog units.
std::vector<WORD> EmptyDialogTemplate(const char* caption, short cx, short cy) {
    // The header is copied in as raw bytes, so the vector starts with exactly as many zeroed WORDs
    // as a DLGTEMPLATE takes. cdit stays 0 from the value-initialised header, and that is what
    // leaves the template without items.
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    DLGTEMPLATE header{};
    // WS_VISIBLE shows the dialog as soon as it is created, so the tests never call ShowWindow.
    // With no DS_SETFONT, no font fields follow the caption.
    header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    // cx and cy are in dialog units, unlike the rectangles that Add passes to CreateWindowExA,
    // which are in pixels.
    header.cx = cx;
    header.cy = cy;
    std::memcpy(words.data(), &header, sizeof(header));
    words.push_back(0);  // no menu
    words.push_back(0);  // the dialog class
    // Each char is widened on its own into the caption, which gives the right UTF-16 text for
    // plain ASCII captions such as "Controls" and "Tab".
    for (const char* p = caption; *p; ++p)
        words.push_back(static_cast<WORD>(*p));
    // The zero ends the caption string, which is the last field of a template with no font.
    words.push_back(0);
    return words;
}

class GalleryTest : public ControlTest {
protected:
    // Places a visible child of class cls at r, given in the dialog's client pixels as left, top,
    // right, bottom and turned into a position and a size. id goes in the HMENU slot, the way a
    // child's control ID is passed. EXPECT rather than ASSERT lets the rest of the gallery be
    // built when one class fails.
    HWND Add(HWND dialog, const char* cls, const char* text, DWORD style, RECT r, int id = 0) {
        HWND h = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                                 nullptr);
        EXPECT_NE(h, nullptr) << cls;
        return h;
    }
};

TEST_F(GalleryTest, EveryControlInOneDialogSavedAsPicture) {
    std::vector<WORD> dialogTemplate = EmptyDialogTemplate("Controls", 480, 330);
    // A modeless dialog: it is returned at once with no message loop of its own, so the test pumps
    // messages itself and destroys the dialog at the end.
    HWND dialog = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(dialogTemplate.data()), nullptr,
                                             GalleryProc, 0);
    ASSERT_NE(dialog, nullptr);

    // Made with an empty rect; TB_AUTOSIZE below gives the toolbar its size along the dialog's top
    // edge.
    HWND toolbar = Add(dialog, TOOLBARCLASSNAME, "", TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NODIVIDER, RECT{}, 10);
    // This has to come before TB_ADDBUTTONS, so that the toolbar knows the size of the TBBUTTON
    // entries it reads.
    SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // iBitmap -1 gives text-only buttons, and iString carries a pointer to each label. "Grid" is a
    // check button that starts checked, and the third entry is a separator.
    TBBUTTON buttons[] = {
        {-1, 101, TBSTATE_ENABLED, BTNS_AUTOSIZE, {}, 0, reinterpret_cast<INT_PTR>("Crawl")},
        {-1, 102, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECK | BTNS_AUTOSIZE, {}, 0, reinterpret_cast<INT_PTR>("Grid")},
        {0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, -1},
        {-1, 103, TBSTATE_ENABLED, BTNS_AUTOSIZE, {}, 0, reinterpret_cast<INT_PTR>("Save")},
    };
    // The count 4 must match the number of entries in buttons.
    SendMessageA(toolbar, TB_ADDBUTTONS, 4, reinterpret_cast<LPARAM>(buttons));
    SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);

    Add(dialog, WC_BUTTON, "Start", BS_DEFPUSHBUTTON | WS_TABSTOP, RECT{10, 40, 90, 64}, 1);
    Add(dialog, WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, RECT{100, 40, 180, 64}, 2);
    Add(dialog, WC_BUTTON, "Options", BS_GROUPBOX, RECT{10, 70, 180, 160}, 3);
    HWND check = Add(dialog, WC_BUTTON, "Follow links", BS_AUTOCHECKBOX | WS_TABSTOP, RECT{20, 90, 170, 108}, 4);
    SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
    // WS_GROUP starts a group holding this button and "This folder", so the two auto radio buttons
    // clear each other; "Whole site" starts checked.
    HWND radio = Add(dialog, WC_BUTTON, "Whole site", BS_AUTORADIOBUTTON | WS_GROUP, RECT{20, 112, 170, 130}, 5);
    SendMessageA(radio, BM_SETCHECK, BST_CHECKED, 0);
    Add(dialog, WC_BUTTON, "This folder", BS_AUTORADIOBUTTON, RECT{20, 134, 170, 152}, 6);

    Add(dialog, WC_STATIC, "Address:", SS_LEFT, RECT{10, 170, 70, 186}, 7);
    // Control 8 is the one given the focus just before the picture is taken.
    Add(dialog, WC_EDIT, "https://example.test/", ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, RECT{75, 166, 260, 188}, 8);
    // CR LF pairs are the line breaks a multiline edit shows, which gives three lines.
    Add(dialog, WC_EDIT, "Line one\r\nLine two\r\nLine three", ES_MULTILINE | WS_VSCROLL | WS_BORDER,
        RECT{10, 196, 180, 256}, 9);

    HWND list = Add(dialog, WC_LISTBOX, "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER, RECT{190, 40, 330, 120}, 11);
    for (const char* item : {"index.html", "about.html", "contact.html", "blog/", "blog/first.html", "img/"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    // Index 1 is "about.html", because without LBS_SORT each LB_ADDSTRING appends.
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    // For a drop-down list the rect height also covers the list that drops down, so only the
    // closed field shows in the picture, holding "Weekly" after CB_SETCURSEL 1.
    HWND combo = Add(dialog, WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VSCROLL, RECT{190, 126, 330, 226}, 12);
    for (const char* item : {"Daily", "Weekly", "Monthly"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessageA(combo, CB_SETCURSEL, 1, 0);

    HWND spinBuddy = Add(dialog, WC_EDIT, "", ES_NUMBER | WS_BORDER, RECT{190, 196, 260, 218}, 13);
    // Made at 0,0. With UDS_ALIGNRIGHT, UDM_SETBUDDY moves it against the right side of spinBuddy,
    // and UDS_SETBUDDYINT makes that edit show the position set below.
    HWND spin = Add(dialog, UPDOWN_CLASS, "", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, RECT{0, 0, 16, 22}, 14);
    SendMessageA(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(spinBuddy), 0);
    // For UDM_SETRANGE32, wParam is the lower limit and lParam the upper.
    SendMessageA(spin, UDM_SETRANGE32, 0, 32762);
    SendMessageA(spin, UDM_SETPOS32, 0, 1500);
    HWND progress = Add(dialog, PROGRESS_CLASS, "", 0, RECT{190, 228, 330, 244}, 15);
    // With the default range of 0 to 100, the bar is drawn 60 percent full.
    SendMessageA(progress, PBM_SETPOS, 60, 0);
    Add(dialog, WC_SCROLLBAR, "", SBS_HORZ, RECT{190, 250, 330, 267}, 16);

    // WS_CLIPSIBLINGS keeps the tab control from painting over the sibling controls placed inside
    // its rectangle.
    HWND tabs = Add(dialog, WC_TABCONTROL, "", WS_CLIPSIBLINGS, RECT{340, 40, 710, 200}, 17);
    for (const char* title : {"Pages", "Images", "Settings"}) {
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(title);
        // Index 9 is past the end, so each tab is appended and the three keep the order given.
        SendMessageA(tabs, TCM_INSERTITEM, 9, reinterpret_cast<LPARAM>(&item));
    }
    HWND tree = Add(dialog, WC_TREEVIEW, "", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER,
                    RECT{350, 70, 520, 190}, 18);
    // One TVINSERTSTRUCT serves all four inserts. After the root goes in, only hParent and pszText
    // change, and TVI_LAST appends each child after the one before it.
    TVINSERTSTRUCT in{};
    in.hParent = TVI_ROOT;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT;
    in.item.pszText = const_cast<LPSTR>("example.test");
    HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    in.hParent = root;
    for (const char* child : {"blog", "img", "about.html"}) {
        in.item.pszText = const_cast<LPSTR>(child);
        SendMessageA(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in));
    }
    // Expanding the root shows its three children, and selecting it gives the picture a
    // highlighted row.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
    HWND hot = Add(dialog, HOTKEY_CLASS, "", WS_BORDER, RECT{530, 70, 700, 92}, 19);
    // MAKEWORD puts the virtual key 'K' in the low byte and the modifier flags in the high byte,
    // which gives Ctrl+Shift+K.
    SendMessageA(hot, HKM_SETHOTKEY, MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_SHIFT), 0);
    HWND picker = Add(dialog, DATETIMEPICK_CLASS, "", WS_BORDER, RECT{530, 100, 700, 122}, 20);
    // The format string sets how the time is shown, with hours and minutes after the date.
    SendMessageA(picker, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("dd MMM yyyy HH:mm"));
    SYSTEMTIME when{2026, 12, 6, 12, 19, 30, 0, 0};
    // GDT_VALID tells the picker that when holds a time to show rather than none.
    SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&when));

    HWND view = Add(dialog, WC_LISTVIEW, "", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, RECT{340, 206, 710, 300}, 21);
    // A wParam of 0 means every extended style bit is taken from lParam.
    SendMessageA(view, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 220;
    column.pszText = const_cast<LPSTR>("URL");
    SendMessageA(view, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    column.cx = 80;
    column.pszText = const_cast<LPSTR>("Priority");
    SendMessageA(view, LVM_INSERTCOLUMN, 1, reinterpret_cast<LPARAM>(&column));
    // Each row goes in with the URL as subitem 0. The same LVITEM is then reused with iSubItem 1
    // to fill the Priority column through LVM_SETITEMTEXT, whose wParam names the row.
    for (int i = 0; i < 4; ++i) {
        std::string url = "https://example.test/page" + std::to_string(i) + ".html";
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = url.data();
        SendMessageA(view, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        std::string priority = i == 0 ? "1.0" : "0.5";
        item.iSubItem = 1;
        item.pszText = priority.data();
        SendMessageA(view, LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    LVITEM selected{};
    // stateMask limits the change to the selected bit. LVS_SHOWSELALWAYS keeps row 1 highlighted
    // while the focus is in the address edit.
    selected.state = selected.stateMask = LVIS_SELECTED;
    SendMessageA(view, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&selected));

    // CCS_NOPARENTALIGN and CCS_NORESIZE keep the rebar in the given rectangle instead of along
    // the dialog's top edge.
    HWND rebar = Add(dialog, REBARCLASSNAME, "", RBS_BANDBORDERS | CCS_NOPARENTALIGN | CCS_NORESIZE,
                     RECT{10, 270, 330, 300}, 22);
    // Only its size matters here; the band below takes it as its child and positions it.
    HWND bandEdit = Add(dialog, WC_EDIT, "Search", WS_BORDER, RECT{0, 0, 100, 20}, 23);
    REBARBANDINFO band{};
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_TEXT | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE;
    band.lpText = const_cast<LPSTR>("Find");
    band.hwndChild = bandEdit;
    band.cxMinChild = 80;
    band.cyMinChild = 20;
    band.cx = 300;
    // A band index of -1 appends the band.
    SendMessageA(rebar, RB_INSERTBAND, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));

    // Like the toolbar, made with an empty rect. The status bar sizes itself along the dialog's
    // bottom edge, and its window text "Ready" fills the first part.
    HWND status = Add(dialog, STATUSCLASSNAME, "Ready", SBARS_SIZEGRIP, RECT{}, 24);
    // Each entry is the right edge of a part in client pixels; -1 runs the last part to the
    // window's right edge.
    INT parts[] = {300, 500, -1};
    SendMessageA(status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
    // wParam holds the part index in its low byte and 0 drawing flags, so the text goes into the
    // second part.
    SendMessageA(status, SB_SETTEXT, 1, reinterpret_cast<LPARAM>("42 URLs"));
    SendMessageA(status, SB_SETTEXT, 2, reinterpret_cast<LPARAM>("Idle"));

    SetFocus(GetDlgItem(dialog, 8));
    // RDW_UPDATENOW together with RDW_ALLCHILDREN paints the dialog and every control before the
    // call returns. Pump then handles anything that was posted, so the saved picture shows
    // finished drawing.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();

    std::filesystem::path folder = std::filesystem::current_path() / "gallery";
    // create_directories does nothing when the folder already exists.
    std::filesystem::create_directories(folder);
    std::string path = (folder / "controls_gallery.png").string();
    ASSERT_TRUE(user::SaveWindowPng(dialog, path)) << path;
    // This only checks roughly that more than a bare header was written. Whether the picture looks
    // right is left to the person who views it.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    DestroyWindow(dialog);
}

TEST_F(GalleryTest, TabIntoAnEditInADialogSelectsItsText) {
    std::vector<WORD> dialogTemplate = EmptyDialogTemplate("Tab", 200, 100);
    HWND dialog = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(dialogTemplate.data()), nullptr,
                                             GalleryProc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND button = Add(dialog, WC_BUTTON, "OK", BS_PUSHBUTTON | WS_TABSTOP, RECT{10, 10, 80, 34}, 1);
    HWND edit = Add(dialog, WC_EDIT, "selected text", ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, RECT{10, 40, 200, 62}, 2);
    // The focus starts on the button, the first tab stop, so one Tab should land on the edit.
    SetFocus(button);
    // A hand-built key message given straight to IsDialogMessageA takes the same path as a Tab
    // from a message loop, without real keyboard input.
    MSG tab{button, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    IsDialogMessageA(dialog, &tab);
    Pump();
    ASSERT_EQ(GetFocus(), edit);
    // Seeded so that a call that writes neither value fails both checks.
    DWORD start = 1;
    DWORD end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // 13 is the length of "selected text": the dialog manager selects the whole text of an edit
    // reached by Tab.
    EXPECT_EQ(end, 13u);
    DestroyWindow(dialog);
}

}  // namespace
}  // namespace corvale::controls::testing
