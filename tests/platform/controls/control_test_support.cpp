/*
 * Implements the shared control-test fixture and the helpers that read controls. SetUp resets the
 * virtual clock, system parameters and input state, and registers the controls and, once per
 * process, the parent class. It then creates a parent whose procedure, ParentProc, offers each
 * message to the test's s_handler first. Messages the handler does not answer are recorded:
 * control WM_COMMAND and WM_NOTIFY as Notices, everything else in s_parentMessages. Tests make
 * children with Create and read the record through CodesFrom or CommandCodesFrom. TearDown
 * destroys the parent, empties the clipboard, clears the handler and drains the queue.
 */
#include "tests/platform/controls/control_test_support.h"

#include <cstring>

#include "platform/core/clock.h"
#include "platform/core/global_memory.h"

namespace corvale::controls::testing {

// These records are static, so every fixture instance shares them; SetUp clears them before each
// test.
std::vector<Notice> ControlTest::s_notices;
std::vector<UINT> ControlTest::s_parentMessages;
std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> ControlTest::s_handler;

namespace {

constexpr const char* kParentClass = "CorvaleControlTestParent";

// The handler comes first: a message it answers is neither recorded nor passed to DefWindowProcA.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (ControlTest::s_handler) {
        // A handler that returns true without writing a result answers 0.
        LRESULT result = 0;
        if (ControlTest::s_handler(hwnd, msg, wParam, lParam, &result))
            return result;
    }
    // lParam is non-zero only for notifications from a control; menu and accelerator commands
    // carry 0 and fall through to s_parentMessages and the default procedure.
    if (msg == WM_COMMAND && lParam) {
        ControlTest::s_notices.push_back(Notice{WM_COMMAND, LOWORD(wParam), HIWORD(wParam)});
        return 0;
    }
    if (msg == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // idFrom is narrowed to int to match Notice::id and the ids given to Create.
        ControlTest::s_notices.push_back(Notice{WM_NOTIFY, static_cast<int>(header->idFrom), header->code});
        return 0;
    }
    ControlTest::s_parentMessages.push_back(msg);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

// Example: cmd 5 with code 0, then a notify from 7 with NM_CLICK, gives "cmd(5, 0) notify(7, -2)
// ". The code is printed as a signed int, so the negative NM_ codes read as negative numbers, and
// each entry ends with a space.
std::string Describe(const std::vector<Notice>& notices) {
    std::string out;
    for (const Notice& n : notices)
        out += (n.message == WM_COMMAND ? "cmd(" : "notify(") + std::to_string(n.id) + ", " +
               std::to_string(static_cast<int>(n.code)) + ") ";
    return out;
}

void ControlTest::SetUp() {
    clock::UseVirtualClock(true);
    user::ResetSystemParameters();
    user::ResetInputState();
    RegisterAllControls();
    // A window class stays registered for the whole process, so registration runs only in the
    // first SetUp.
    static bool registered = false;
    if (!registered) {
        registered = true;
        WNDCLASSA wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = kParentClass;
        // A system colour index plus one, cast to a brush, is the form a class background accepts
        // for a system colour.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        RegisterClassA(&wc);
    }
    // The records are cleared before the parent exists, so the messages sent while it is created
    // (WM_CREATE and the like) go into this test's s_parentMessages.
    s_notices.clear();
    s_parentMessages.clear();
    s_handler = nullptr;
    m_parent = CreateWindowExA(0, kParentClass, "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 50, 50,
                               640, 480, nullptr, nullptr, nullptr, nullptr);
    // The parent is activated and the queue is drained, so a test starts after the creation and
    // activation traffic has been handled.
    SetActiveWindow(m_parent);
    Pump();
}

void ControlTest::TearDown() {
    // A test may already have destroyed the parent itself.
    if (IsWindow(m_parent))
        DestroyWindow(m_parent);
    // What a test put on the clipboard does not outlive it.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    // The handler is dropped before the queue is drained, so no leftover message reaches a lambda
    // whose captures belonged to the finished test.
    s_handler = nullptr;
    MSG msg;
    // Leftover messages are removed without being dispatched.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// WS_CHILD and WS_VISIBLE are always added, and the id travels in the HMENU slot, which for a
// child window is its control id. Example: RECT{10, 10, 210, 110} gives a 200-by-100 child at (10,
// 10) in the parent's client area.
HWND ControlTest::Create(const char* cls, const char* text, DWORD style, RECT r, int id, DWORD exStyle) {
    HWND h = CreateWindowExA(exStyle, cls, text, style | WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, m_parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                             nullptr);
    EXPECT_NE(h, nullptr) << "the class " << cls << " made no window";
    // Sibling order is creation order, as radio groups and the Tab order expect; showing a
    // new child must not lift it above the others.
    SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return h;
}

// This replaces any handler already installed, including one from RecordDrawnItems.
void ControlTest::AnswerCustomDrawByDefault() {
    AnswerNotices([](const NMHDR* header, LPARAM, LRESULT* result) {
        if (header->code != NM_CUSTOMDRAW)
            return false;
        *result = CDRF_DODEFAULT;
        return true;
    });
}

// The vector is captured by reference, so it must outlive every WM_DRAWITEM the parent gets until
// the handler is replaced or cleared.
void ControlTest::RecordDrawnItems(std::vector<ULONG_PTR>& drawn) {
    s_handler = [&drawn](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_DRAWITEM)
            return false;
        drawn.push_back(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->itemData);
        *result = TRUE;
        return true;
    };
}

// The && short-circuits: for anything but WM_NOTIFY, answer is never called and false sends the
// message on to ParentProc's usual recording.
void ControlTest::AnswerNotices(std::function<bool(const NMHDR*, LPARAM, LRESULT*)> answer) {
    s_handler = [answer = std::move(answer)](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        return msg == WM_NOTIFY && answer(reinterpret_cast<const NMHDR*>(lParam), lParam, result);
    };
}

// A return equal to the limit counts as a queue that never emptied.
void ControlTest::Pump() { EXPECT_LT(user::PumpPending(100000), 100000) << "the queue never drained"; }

// Both WM_COMMAND and WM_NOTIFY codes are returned, in the order they arrived.
std::vector<UINT> ControlTest::CodesFrom(int id) const {
    std::vector<UINT> codes;
    for (const Notice& n : s_notices)
        if (n.id == id)
            codes.push_back(n.code);
    return codes;
}

std::vector<UINT> ControlTest::CommandCodesFrom(int id) const {
    std::vector<UINT> codes;
    for (const Notice& n : s_notices)
        if (n.id == id && n.message == WM_COMMAND)
            codes.push_back(n.code);
    return codes;
}

std::string ControlTest::Text(HWND hwnd) const {
    // Text longer than 4095 characters comes back cut to fit the buffer.
    char buffer[4096] = {};
    GetWindowTextA(hwnd, buffer, sizeof(buffer));
    return buffer;
}

std::string ControlTest::ClipboardText() const {
    std::string text;
    // Empty both when the clipboard cannot be opened and when it holds no CF_TEXT.
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

void ControlTest::SetClipboardText(const std::string& text) const {
    // ASSERT_TRUE returns from this void function at once, so nothing is written when the
    // clipboard cannot be opened.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // One more byte for the terminating null, which memcpy copies along with the text.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

// Example: {10, 10, 210, 110} gives (110, 60); an odd span rounds toward zero.
POINT CentreOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

std::string ListItemText(HWND list, int index, int sub) {
    // Item text longer than 63 characters comes back cut to fit the buffer.
    char text[64] = {};
    LVITEM item{};
    item.iSubItem = sub;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(list, LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
}

RECT ListItemRect(HWND list, int index, int part) {
    RECT r{};
    // LVM_GETITEMRECT reads the LVIR_ part from left before writing the rectangle over it.
    r.left = part;
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
}

UINT ListItemState(HWND list, int index, UINT mask) {
    return static_cast<UINT>(SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask));
}

void InsertListColumn(HWND list, int at, int width, const char* text) {
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = width;
    column.pszText = const_cast<LPSTR>(text);
    SendMessageA(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&column));
}

void InsertListItem(HWND list, int at, const std::string& text, LPARAM param) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = at;
    item.pszText = const_cast<LPSTR>(text.c_str());
    item.lParam = param;
    SendMessageA(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
}

std::string TreeItemText(HWND tree, HTREEITEM item) {
    char text[300] = {};
    TVITEM query{};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = sizeof(text);
    SendMessageA(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query));
    return text;
}

RECT TreeItemRect(HWND tree, HTREEITEM item, bool textOnly) {
    // The item goes in where the rectangle comes back.
    RECT r{};
    // The handle's bytes fill the start of the RECT (left, and on 64-bit also top), which is where
    // TVM_GETITEMRECT reads the item.
    std::memcpy(&r, &item, sizeof(item));
    // textOnly goes in as wParam: true asks for the label's rectangle, false for the whole row.
    SendMessageA(tree, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&r));
    return r;
}

// With the default null item, relations such as TVGN_ROOT need no start item; the result is null
// when no item stands in that relation.
HTREEITEM TreeNext(HWND tree, UINT relation, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

RECT ToolbarItemRect(HWND bar, int index) {
    RECT r{};
    SendMessageA(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
}

RECT TabItemRect(HWND tabs, int index) {
    RECT r{};
    SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
}

COMBOBOXINFO ComboInfo(HWND combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    EXPECT_TRUE(SendMessageA(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
    return info;
}

// Every pixel is read once; a pixel adds 1 to a count only when it matches that colour exactly,
// and one matching neither is ignored. Example: a 10-by-5 area makes 50 reads, and the two counts
// sum to at most 50.
InkCount CountInk(HWND window, const RECT& area, COLORREF ink, COLORREF otherInk) {
    InkCount count;
    HDC dc = GetDC(window);
    for (int x = area.left; x < area.right; ++x)
        for (int y = area.top; y < area.bottom; ++y) {
            COLORREF c = GetPixel(dc, x, y);
            count.ink += c == ink;
            count.otherInk += c == otherInk;
        }
    ReleaseDC(window, dc);
    return count;
}

// The top-left pixel sets the phase: it must be the face or highlight colour. From there, pixels
// whose x and y offsets sum to an even number must equal it, and odd ones must be the other
// colour. Example: with face at (0,0), (1,0) must be highlight and (1,1) face. The loops stop at
// the first mismatch.
bool IsCheckered(HWND window, const RECT& area) {
    HDC dc = GetDC(window);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF first = GetPixel(dc, area.left, area.top);
    bool checkered = first == face || first == light;
    for (int x = area.left; checkered && x < area.right; ++x)
        for (int y = area.top; checkered && y < area.bottom; ++y) {
            const bool same = ((x - area.left + y - area.top) & 1) == 0;
            checkered = GetPixel(dc, x, y) == (same ? first : (first == face ? light : face));
        }
    ReleaseDC(window, dc);
    // An area one pixel wide returns false even when its pixels match.
    return checkered && area.right - area.left > 1;
}

}  // namespace corvale::controls::testing

