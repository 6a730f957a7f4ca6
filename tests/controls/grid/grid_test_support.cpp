/*
 * Implements the grid test fixture around a parent window class. Its procedure logs each control's
 * WM_COMMAND and each WM_NOTIFY into static vectors. It answers virtual-mode display requests
 * itself and passes notifications to the optional s_answer hook. SetUp resets the clock and input,
 * registers the class once, clears the shared logs and creates the parent. Tests then make grids
 * with MakeGrid, drive them with Click and Pump, and read the logs. TearDown destroys the parent,
 * empties the clipboard and drains the queue, so nothing carries into the next test.
 */
#include "tests/controls/grid/grid_test_support.h"

#include <cstring>

#include "platform/controls/common_controls.h"
#include "platform/core/clock.h"
#include "platform/core/global_memory.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/system_params.h"

namespace corvale::grid_testing {

std::vector<GridNotice> GridTest::s_notices;
std::function<LRESULT(const NMHDR*)> GridTest::s_answer;
std::vector<VirtualEvent> GridTest::s_virtualEvents;

namespace {

constexpr const char* kParentClass = "CorvaleGridTestParent";

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A non-zero lParam marks a command sent by a child control. Commands with lParam 0 are not
    // logged and go to the default handling.
    if (msg == WM_COMMAND && lParam) {
        GridTest::s_notices.push_back(GridNotice{WM_COMMAND, LOWORD(wParam), HIWORD(wParam)});
        return 0;
    }
    if (msg == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        GridNotice notice{WM_NOTIFY, static_cast<int>(header->idFrom), static_cast<int>(header->code)};
        int code = notice.code;
        // Display requests and cache hints go only to s_virtualEvents, never to s_notices, so the
        // order of ordinary notifications stays readable. Every other code is read as an
        // NM_GRIDVIEW for its row and column.
        if (code == static_cast<int>(GVN_GETDISPINFO)) {
            GV_DISPINFO* info = reinterpret_cast<GV_DISPINFO*>(lParam);
            GridTest::s_virtualEvents.push_back(
                VirtualEvent{code, info->item.row, info->item.col, CCellRange()});
            // The parent supplies the text itself, so the cell at row 2, column 3 shows "v2.3"
            // without any test code.
            info->item.strText.Format("v%d.%d", info->item.row, info->item.col);
        } else if (code == static_cast<int>(GVN_ODCACHEHINT)) {
            const GV_CACHEHINT* hint = reinterpret_cast<const GV_CACHEHINT*>(lParam);
            GridTest::s_virtualEvents.push_back(VirtualEvent{code, -1, -1, hint->range});
        } else {
            const NM_GRIDVIEW* view = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
            notice.row = view->iRow;
            notice.col = view->iColumn;
        }
        if (code != static_cast<int>(GVN_GETDISPINFO) && code != static_cast<int>(GVN_ODCACHEHINT))
            GridTest::s_notices.push_back(notice);
        // Every WM_NOTIFY, display requests included, is passed to s_answer when it is set.
        // Without it the parent returns 0.
        return GridTest::s_answer ? GridTest::s_answer(header) : 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

std::string Describe(const std::vector<GridNotice>& notices) {
    std::string out;
    for (const GridNotice& n : notices)
        out += (n.message == WM_COMMAND ? "cmd(" : "notify(") + std::to_string(n.id) + ", " +
               std::to_string(n.code) + ", " + std::to_string(n.row) + ", " + std::to_string(n.col) + ") ";
    return out;
}

void GridTest::SetUp() {
    clock::UseVirtualClock(true);
    user::ResetSystemParameters();
    user::ResetInputState();
    // The standard controls, as the program's start registers them (the in-place edit).
    controls::RegisterAllControls();
    // The static flag registers the class only once per process, because the class outlives each
    // test.
    static bool registered = false;
    if (!registered) {
        registered = true;
        WNDCLASSA wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = kParentClass;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        RegisterClassA(&wc);
    }
    // The logs and the hook are static, so they are cleared here; otherwise an earlier test's
    // notices and answer would reach this one.
    s_notices.clear();
    s_virtualEvents.clear();
    s_answer = nullptr;
    m_parent =
        CreateWindowExA(0, kParentClass, "Grid parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                        50, 50, 700, 520, nullptr, nullptr, nullptr, nullptr);
    // Attaching wraps the raw parent handle so a grid can be created with a CWnd parent. TearDown
    // detaches before destroying the window.
    m_parentWnd.Attach(m_parent);
    SetActiveWindow(m_parent);
    Pump();
}

void GridTest::TearDown() {
    m_parentWnd.Detach();
    if (IsWindow(m_parent))
        DestroyWindow(m_parent);
    // Emptying the clipboard keeps copy and paste tests from seeing text left by an earlier test.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    s_answer = nullptr;
    MSG msg;
    // Messages still queued after the windows are gone are removed, so none reach the next test.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

std::unique_ptr<CGridCtrl> GridTest::MakeGrid(int rows, int cols, int fixedRows, int fixedCols, int width,
                                              int height) {
    auto grid = std::make_unique<CGridCtrl>(rows, cols, fixedRows, fixedCols);
    // EXPECT rather than ASSERT, so a failed Create still returns the grid and the test goes on to
    // report its own checks.
    EXPECT_TRUE(
        grid->Create(CRect(10, 10, 10 + width, 10 + height), &m_parentWnd, kGridId, WS_CHILD | WS_VISIBLE))
        << "the grid window was not made";
    Pump();
    return grid;
}

void GridTest::Pump() {
    user::PumpPending(100000);
}

void GridTest::FillTexts(CGridCtrl& grid) {
    for (int row = 0; row < grid.GetRowCount(); row++)
        for (int col = 0; col < grid.GetColumnCount(); col++) {
            CString text;
            text.Format("r%dc%d", row, col);
            grid.SetItemText(row, col, text);
        }
}

std::vector<GridNotice> GridTest::NoticesOf(int code) const {
    std::vector<GridNotice> out;
    for (const GridNotice& n : s_notices)
        if (n.message == WM_NOTIFY && n.code == code)
            out.push_back(n);
    return out;
}

std::vector<int> GridTest::Codes() const {
    std::vector<int> out;
    for (const GridNotice& n : s_notices)
        out.push_back(n.message == WM_COMMAND ? 0 : n.code);
    return out;
}

std::string GridTest::ClipboardText() const {
    std::string text;
    // Returns an empty string when the clipboard cannot be opened or holds no CF_TEXT.
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(h))) {
            text = p;
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return text;
}

void GridTest::SetClipboardText(const std::string& text) const {
    COleDataSource::FlushClipboard();
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    // Adding 1 to size() copies the terminating NUL too. After SetClipboardData the clipboard owns
    // the memory, so it is not freed here.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
}

COLORREF GridTest::PixelAt(CGridCtrl& grid, int x, int y) {
    // Invalidating and updating first makes the grid paint at once, so the pixel read reflects its
    // current state.
    grid.Invalidate();
    grid.UpdateWindow();
    HDC dc = ::GetDC(grid.m_hWnd);
    COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(grid.m_hWnd, dc);
    return colour;
}

void GridTest::Click(CGridCtrl& grid, CPoint client, unsigned modifiers) {
    using namespace corvale::user;
    // Modifiers go down before the click and come up in reverse order after it, so the grid sees
    // them held during the press.
    if (modifiers & kCtrl)
        InjectKey(VK_CONTROL, true);
    if (modifiers & kShift)
        InjectKey(VK_SHIFT, true);
    ClickAt(grid.m_hWnd, client);
    clock::Advance(1000); // the next click is a click of its own, not a double click
    if (modifiers & kShift)
        InjectKey(VK_SHIFT, false);
    if (modifiers & kCtrl)
        InjectKey(VK_CONTROL, false);
    Pump();
}

CPoint GridTest::CellCentre(CGridCtrl& grid, int row, int col) {
    CRect rect;
    // When the cell has no rectangle, the current test is marked failed but a point is still
    // returned.
    EXPECT_TRUE(grid.GetCellRect(row, col, rect)) << "cell " << row << "," << col << " has no rectangle";
    return rect.CenterPoint();
}

} // namespace corvale::grid_testing
