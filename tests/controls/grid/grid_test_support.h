// Shared pieces of the grid tests: a parent window that records what the grid tells it
// (WM_NOTIFY codes with their row and column, WM_COMMAND), answers chosen notifications,
// and a fixture that makes grids on it and leaves nothing behind.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/grid/grid_ctrl.h"

namespace corvale::grid_testing {

struct GridNotice {
    UINT message; // WM_NOTIFY or WM_COMMAND
    int id;
    int code;
    int row = -1;
    int col = -1;
    bool operator==(const GridNotice&) const = default;
};

std::string Describe(const std::vector<GridNotice>& notices);

// A display request (-150, with its cell) or a cache hint (-113, with its range) of a
// grid in virtual mode, in the order they came.
struct VirtualEvent {
    int code;
    int row;
    int col;
    CCellRange range;
};

class GridTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A grid on the parent, created at (10, 10) with the given client size.
    std::unique_ptr<CGridCtrl> MakeGrid(int rows, int cols, int fixedRows = 1, int fixedCols = 0,
                                        int width = 400, int height = 300);
    void Pump();
    // Fills every cell with "r<row>c<col>".
    static void FillTexts(CGridCtrl& grid);
    // The notifications of one code, in order.
    std::vector<GridNotice> NoticesOf(int code) const;
    std::vector<int> Codes() const;
    std::string ClipboardText() const;
    void SetClipboardText(const std::string& text) const;
    COLORREF PixelAt(CGridCtrl& grid, int x, int y);
    void Click(CGridCtrl& grid, CPoint client, unsigned modifiers = 0);
    // The middle of a cell in client coordinates.
    static CPoint CellCentre(CGridCtrl& grid, int row, int col);

    CWnd m_parentWnd;
    HWND m_parent = nullptr;

  public:
    static std::vector<GridNotice> s_notices;
    // Answers a WM_NOTIFY code (the result the parent returns); unset codes give 0.
    static std::function<LRESULT(const NMHDR*)> s_answer;
    static std::vector<VirtualEvent> s_virtualEvents;
};

constexpr int kGridId = 1234;

} // namespace corvale::grid_testing
