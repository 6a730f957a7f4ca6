// The plain flow layout of a page: blocks stacked, text wrapped at word ends, images
// and form fields as boxes of their own sizes. It gives the elements' offsets and
// sizes, the body's scroll extent, hit-tests and the drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"
#include "platform/web/dom.h"

namespace corvale::web {

class HtmlDocument;

// An image element's picture, as fetched.
struct ImageState {
    bool complete = false;
    bool decoded = false;
    int width = 0;  // of the decoded picture
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, rows top-down
    std::size_t fileSize = 0;
    std::string createdDate;   // "MM/DD/YYYY"
    std::string modifiedDate;  // "MM/DD/YYYY"
};

struct PageLayout {
    int contentWidth = 0;
    int contentHeight = 0;
    int lineHeight = 16;
};

// Places every element of the document for a client area `width` wide.
void LayOutDocument(HtmlDocument& document, int width, int height, PageLayout& layout);
// True when the element is not shown (display:none, hidden, or a head element).
bool IsHiddenElement(const Node& node);
// The deepest shown element whose box holds the point (document coordinates).
Node* HitTest(Node& root, POINT point);
// Draws `node` and what it holds, its box's top left corner at `origin` in the context.
void DrawNode(HDC dc, HtmlDocument& document, Node& node, POINT origin);

}  // namespace corvale::web
