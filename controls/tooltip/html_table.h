// The layout records of tables in the tooltip markup, kept from the measuring pass of an
// output to its drawing pass.
#pragma once

#include <vector>

struct HtmlTableCell {
    int nColSpan = 1;  // -1: covered by the span of another cell
    int nRowSpan = 1;
    int nContentWidth = 0;
    int nContentHeight = 0;
    int nCellWidth = 0;
    int nCellHeight = 0;
};

struct HtmlTableLayout {
    std::vector<std::vector<HtmlTableCell>> cells;  // rows of columns
    std::vector<int> columnWidths;
    std::vector<int> rowHeights;
};
