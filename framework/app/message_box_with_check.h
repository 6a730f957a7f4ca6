// A message box that looks and answers like the system's own but is built from an
// in-memory dialog template, so that it can carry a "Don't ask me again" or "Don't
// tell me again" check box under its buttons. Only one can be shown at a time.
#pragma once

#include <afxwin.h>

// The check boxes and the bits a ticked box adds to the result.
#define MB_DONT_ASK_AGAIN 0x01000000L
#define MB_DONT_TELL_AGAIN 0x02000000L

// Control ids inside the box.
constexpr int kCheckBoxHelpId = 300;
constexpr int kCheckBoxCheckId = 5555;
constexpr int kCheckBoxIconId = 1000;
constexpr int kCheckBoxTextId = 1001;

// The id of the button that closed the box, plus MB_DONT_ASK_AGAIN or
// MB_DONT_TELL_AGAIN when the check box was ticked.
int MessageBoxWithCheck(HWND parent, LPCTSTR text, LPCTSTR caption, UINT flags, DWORD helpContext = 0);

// The layout of one box: up to 20 controls in pixels, converted to dialog units.
class CDialogTemplate1 {
public:
    // Control kinds (they are the class atoms of the predefined classes).
    enum Kind { kScrollBar = 127, kButton = 128, kEdit = 129, kStatic = 130, kCheckBox = 131 };
    static constexpr int kMaxItems = 20;

    CDialogTemplate1(LPCTSTR text, UINT flags);
    virtual ~CDialogTemplate1();
    CDialogTemplate1(const CDialogTemplate1&) = delete;
    CDialogTemplate1& operator=(const CDialogTemplate1&) = delete;

    // Appends a control; a null rectangle places it at 0, 0 with the size 10 x 10.
    void AddItem(int kind, UINT id, const RECT* rect, LPCTSTR text);
    // Lays the template out in memory and runs it; the dialog's result.
    INT_PTR DoModal(LPCTSTR caption);

    struct Item {
        DWORD style = 0;
        DWORD exStyle = 0;
        short x = 0, y = 0, cx = 0, cy = 0;
        WORD id = 0;
        WORD classAtom = 0;
        char text[1024] = {};
    };
    int GetItemCount() const { return m_nItems; }
    const Item& GetItem(int index) const { return *m_items[index]; }
    const DLGTEMPLATE& GetHeader() const { return m_header; }

private:
    void InitItem(Item& item, int kind, UINT id, const RECT* rect, LPCTSTR text);
    static void ToDialogUnits(const RECT& rect, short& x, short& y, short& cx, short& cy);

    DLGTEMPLATE m_header{};
    Item* m_items[kMaxItems] = {};
    int m_nItems = 0;
    int m_nLowest = 0;  // pixels: the bottom of the lowest control
};
