/*
 * Lays out a tree of HTML nodes into boxes and per-line text runs, and draws that tree with GDI.
 * LayOutDocument drives a Flow over the root: text is broken into words and wrapped within a
 * column, block tags start and end lines, replaced elements take fixed sizes, and framesets are
 * split evenly, with each frame's size pushed to its inner document. Font widths are measured once
 * per TextStyle and cached for the life of the program, shared by layout and drawing. DrawNode
 * lays the document out before walking the boxes, and DrawTree derives styles the same way Flow
 * does, so text is drawn with the font it was measured in. HitTest reads the same boxes to find
 * the element under a point.
 */
#include "platform/web/layout.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/core/geometry.h"
#include "platform/gdi/api.h"
#include "platform/user/api.h"
#include "platform/web/html_document.h"

namespace corvale::web {

namespace {

// Page margin on every side: a window 800 pixels wide gives a column from 8 to 792.
constexpr int kMargin = 8;
// Height of single-line fields, selects and buttons.
constexpr int kFieldHeight = 22;

// How the elements around a text draw it: headings larger and bold, b and strong bold,
// em and i italic.
struct TextStyle {
    int height = 11;  // pixels, as the dialog font's
    bool bold = false;
    bool italic = false;
    // Ordering lets a style key the font cache.
    bool operator<(const TextStyle& other) const {
        return std::tie(height, bold, italic) < std::tie(other.height, other.bold, other.italic);
    }
};

TextStyle StyleWithin(const Node& element, TextStyle style) {
    const std::string& tag = element.tag;
    // Only "h1" to "h6" match; any other h tag falls through to the branches below.
    if (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6') {
        // The usual heading sizes, in steps from twice the text down to two thirds of it.
        static constexpr int kHeadingPercent[] = {200, 150, 117, 100, 83, 67};
        // h1 gives 11 * 200 / 100 = 22 pixels; h6 gives 11 * 67 / 100 = 7.
        style.height = TextStyle{}.height * kHeadingPercent[tag[1] - '1'] / 100;
        style.bold = true;
    } else if (tag == "b" || tag == "strong" || tag == "th") {
        style.bold = true;
    } else if (tag == "i" || tag == "em") {
        style.italic = true;
    }
    return style;
}

// The widths of one font of the page, measured once.
struct FontWidths {
    HFONT handle = nullptr;
    int widths[256] = {};
    int lineHeight = 16;
    // Starts from the default GUI font's description and overrides height, weight and italic; a
    // negative lfHeight asks for that character height.
    explicit FontWidths(const TextStyle& style) {
        LOGFONTA lf{};
        GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
        lf.lfHeight = -style.height;
        lf.lfWeight = style.bold ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = style.italic;
        handle = CreateFontIndirect(&lf);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, handle);
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        // Fallbacks keep line height and average width positive if the metrics come back zero.
        lineHeight = metrics.tmHeight > 0 ? metrics.tmHeight : 16;
        int average = metrics.tmAveCharWidth > 0 ? metrics.tmAveCharWidth : 6;
        // Printable ASCII is measured one character at a time. Bytes 0x80 to 0xBF keep width zero,
        // so a character spelled as a lead byte plus such bytes adds the average width once.
        for (int c = 0; c < 256; ++c) {
            if (c >= 32 && c < 127) {
                char text[1] = {static_cast<char>(c)};
                SIZE size{};
                GetTextExtentPoint32(dc, text, 1, &size);
                widths[c] = size.cx;
            } else if (c >= 0xC0 || c < 0x80) {
                widths[c] = average;  // the lead byte of a character stands for it
            }
        }
        // The memory DC is restored and freed; the font handle stays in `handle` for drawing.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // Sums byte widths over [from, to), with `to` clamped to the text's length; a `from` at or
    // past `to` gives 0.
    int Width(const std::string& text, std::size_t from = 0, std::size_t to = std::string::npos) const {
        int sum = 0;
        to = std::min(to, text.size());
        for (std::size_t i = from; i < to; ++i)
            sum += widths[static_cast<unsigned char>(text[i])];
        return sum;
    }
};

// The fonts stay for the life of the program: there are a few of them at most.
const FontWidths& Font(const TextStyle& style = TextStyle{}) {
    // The map is never freed, and std::map entries keep their address when others are inserted, so
    // returned references stay valid.
    static auto* fonts = new std::map<TextStyle, FontWidths>;
    auto it = fonts->find(style);
    if (it == fonts->end())
        it = fonts->emplace(style, FontWidths(style)).first;
    return it->second;
}

// A size the markup states, held to a sane range.
LONG NumberAttribute(const Node& node, const char* name, LONG fallback) {
    const std::string* value = node.Attribute(name);
    if (!value || value->empty())
        return fallback;
    char* end = nullptr;
    long number = std::strtol(value->c_str(), &end, 10);
    // "120px" gives 120 because strtol stops at 'p'; no digits or a negative number gives the
    // fallback, and anything above 100000 is capped there.
    return end == value->c_str() || number < 0 ? fallback : static_cast<LONG>(std::min(number, 100000L));
}

// Lowercased with white space removed, so "Display : None" still matches "display:none".
std::string StyleWithoutSpaces(const Node& node) {
    std::string style;
    for (char c : node.AttributeOr("style"))
        if (!std::isspace(static_cast<unsigned char>(c)))
            style += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return style;
}

// These elements take a size from ReplacedSize, are drawn by DrawImage or DrawField, and their
// children are not laid out as text.
bool IsReplaced(const Node& node) {
    return node.tag == "img" || node.tag == "input" || node.tag == "select" || node.tag == "textarea" ||
           node.tag == "button" || node.tag == "iframe";
}

// The size a replaced element takes.
SIZE ReplacedSize(const Node& node) {
    const FontWidths& font = Font();
    if (node.tag == "img") {
        // A decoded picture supplies its own size, and each attribute overrides one side; an
        // undecoded picture with no attributes takes 0 by 0.
        LONG width = node.image && node.image->decoded ? node.image->width : 0;
        LONG height = node.image && node.image->decoded ? node.image->height : 0;
        return SIZE{NumberAttribute(node, "width", width), NumberAttribute(node, "height", height)};
    }
    if (node.tag == "iframe")
        return SIZE{NumberAttribute(node, "width", 300), NumberAttribute(node, "height", 150)};
    // cols widths of 'x' plus 6 for the border: 20 columns with a 6-pixel 'x' give 126.
    if (node.tag == "textarea")
        return SIZE{NumberAttribute(node, "cols", 20) * font.widths[static_cast<unsigned char>('x')] + 6,
                    NumberAttribute(node, "rows", 2) * font.lineHeight + 6};
    if (node.tag == "select")
        return SIZE{120, kFieldHeight};
    if (node.tag == "button")
        return SIZE{font.Width(InnerText(node)) + 16, kFieldHeight};
    std::string type = InputType(node);
    if (type == "checkbox" || type == "radio")
        return SIZE{13, 13};
    if (type == "submit" || type == "reset" || type == "button") {
        std::string caption = ValueOf(node);
        if (caption.empty())
            caption = type == "reset" ? "Reset" : type == "submit" ? "Submit Query" : "";
        return SIZE{font.Width(caption) + 16, kFieldHeight};
    }
    if (type == "image")
        return SIZE{NumberAttribute(node, "width", 0), NumberAttribute(node, "height", 0)};
    LONG size = NumberAttribute(node, "size", 20);
    // size widths of 'x' plus the border, and 80 more for a file input's button.
    return SIZE{size * font.widths[static_cast<unsigned char>('x')] + 6 + (type == "file" ? 80 : 0), kFieldHeight};
}

// A cursor over one column from m_left to m_right. m_x and m_lineTop mark the place on the open
// line, m_lineHeight holds the tallest item on it, and m_y is the bottom of the closed lines.
// Callers use StartAt, then Content, then Finish.
class Flow {
public:
    Flow(HtmlDocument& document, int left, int width) : m_document(document), m_left(left), m_right(left + width) {}

    // Lays out the content of `node` from the current line; returns the bottom reached.
    void Content(Node& node) {
        for (auto& child : node.children)
            Place(*child);
    }
    // Closes the open line so the bottom returned includes it.
    int Finish() {
        EndLine();
        return m_y;
    }
    void StartAt(int y) {
        m_y = y;
        m_x = m_left;
        m_lineTop = y;
    }
    int Widest() const { return m_widest; }

private:
    void EndLine() {
        if (m_x > m_left || m_lineHeight > 0) {
            // The line is at least one text line tall when anything sits across it. A line with
            // nothing placed and no height leaves m_y where it was.
            m_y = m_lineTop + std::max(m_lineHeight, m_x > m_left ? Font(m_style).lineHeight : 0);
        }
        m_x = m_left;
        m_lineTop = m_y;
        m_lineHeight = 0;
        m_spaceBefore = false;
    }
    void Advance(int width, int height) {
        // Wraps only when the line already holds something, so an item wider than the column sits
        // alone and overflows rather than wrapping forever.
        if (m_x + width > m_right && m_x > m_left)
            EndLine();
        m_x += width;
        m_lineHeight = std::max(m_lineHeight, height);
        m_widest = std::max(m_widest, m_x);
    }
    void Text(Node& node) {
        node.runs.clear();
        const FontWidths& font = Font(m_style);
        const std::string& text = node.text;
        std::size_t i = 0;
        // Runs of two texts join as the markup joins them: a blank only where the
        // markup has white space ("Start Page</b>, then" keeps the comma close).
        bool pendingSpace = m_spaceBefore && m_x > m_left;
        Node::Run* run = nullptr;
        int left = m_x, top = m_lineTop, right = m_x, bottom = m_lineTop;
        bool any = false;
        while (i < text.size()) {
            // A run of white space collapses to one pending blank, and a blank at the start of a
            // line is dropped.
            if (std::isspace(static_cast<unsigned char>(text[i]))) {
                pendingSpace = m_x > m_left;
                m_spaceBefore = true;
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
                ++end;
            int width = font.Width(text, i, end);
            int space = pendingSpace ? font.widths[static_cast<unsigned char>(' ')] : 0;
            // A word that doesn't fit moves to a new line without its blank and starts a new run.
            if (m_x + space + width > m_right && m_x > m_left) {
                EndLine();
                space = 0;
                run = nullptr;
            }
            // A text node gets one run per line; a new run starts when there is none yet or the
            // line has moved.
            if (!run || run->y != m_lineTop) {
                node.runs.push_back(Node::Run{m_x + space, m_lineTop, {}});
                run = &node.runs.back();
            } else if (space) {
                run->text += ' ';
            }
            run->text.append(text, i, end - i);
            m_x += space + width;
            m_lineHeight = std::max(m_lineHeight, font.lineHeight);
            m_widest = std::max(m_widest, m_x);
            if (!any) {
                left = run->x;
                top = m_lineTop;
                any = true;
            }
            // The node's box is the union of its runs: from the first run's line top to the last
            // line's bottom.
            left = std::min(left, run->x);
            right = std::max(right, m_x);
            bottom = m_lineTop + font.lineHeight;
            pendingSpace = false;
            m_spaceBefore = false;
            i = end;
        }
        // A text with no words gets an empty box at the cursor, which PlaceElement's union and
        // DrawTree's culling both pass over.
        node.box = any ? RECT{left, top, right, bottom} : RECT{m_x, m_lineTop, m_x, m_lineTop};
    }
    void Place(Node& node) {
        if (node.kind == NodeKind::Text) {
            Text(node);
            return;
        }
        if (node.kind != NodeKind::Element)
            return;
        if (IsHiddenElement(node)) {
            Clear(node);
            return;
        }
        // The element's style applies only within its subtree; the outer style is restored after
        // it.
        const TextStyle outer = m_style;
        m_style = StyleWithin(node, outer);
        PlaceElement(node);
        m_style = outer;
    }
    void PlaceElement(Node& node) {
        if (node.tag == "br") {
            // On an empty line, a br still gives the line the font's height, so two br in a row
            // leave a blank line.
            node.box = RECT{m_x, m_lineTop, m_x, m_lineTop + Font(m_style).lineHeight};
            if (m_x == m_left)
                m_lineHeight = std::max(m_lineHeight, Font(m_style).lineHeight);
            EndLine();
            return;
        }
        if (IsReplaced(node)) {
            SIZE size = ReplacedSize(node);
            // Wrapping happens before the box is set, so the box lands on the new line; Advance
            // then finds m_x at m_left and does not wrap again.
            if (m_x + size.cx > m_right && m_x > m_left)
                EndLine();
            node.box = RECT{m_x, m_lineTop, m_x + size.cx, m_lineTop + size.cy};
            Advance(size.cx, size.cy);
            // Text right after a field sits against it unless the markup has white space there.
            m_spaceBefore = false;
            // What a field holds is drawn by the field, not laid out as page text.
            for (auto& child : node.children)
                Clear(*child);
            if (node.tag == "iframe")
                SizeFrame(node);
            return;
        }
        if (node.tag == "frameset") {
            EndLine();
            // A frameset fills the rest of the client height below the cursor, or nothing if the
            // cursor is already past it.
            Frameset(node, RECT{m_left, m_y, m_right, m_y + std::max<LONG>(m_document.ClientSize().cy - m_y, 0)});
            m_y = node.box.bottom;
            m_lineTop = m_y;
            return;
        }
        if (IsBlockTag(node.tag)) {
            EndLine();
            int top = m_y;
            Content(node);
            EndLine();
            int bottom = m_y;
            // Paragraphs, lists, forms, tables and headings leave half a default line below them:
            // 8 pixels when the line is 16.
            if (node.tag == "p" || node.tag == "ul" || node.tag == "ol" || node.tag == "form" ||
                node.tag == "table" || (node.tag.size() == 2 && node.tag[0] == 'h' && std::isdigit(static_cast<unsigned char>(node.tag[1])))) {
                m_y += Font().lineHeight / 2;
                m_lineTop = m_y;
            }
            // A rule is 2 pixels tall with 4 pixels of space below it.
            if (node.tag == "hr") {
                bottom = top + 2;
                m_y = bottom + 4;
                m_lineTop = m_y;
            }
            // Block boxes span the whole column, whatever their content's width.
            node.box = RECT{m_left, top, m_right, bottom};
            return;
        }
        // Table cells on one line stand apart as words do.
        if (node.tag == "td" || node.tag == "th")
            m_spaceBefore = true;
        // An inline element spans what it holds.
        int startX = m_x, startTop = m_lineTop;
        Content(node);
        // Without visible children, the box is an empty-width box one line tall at the start
        // position.
        RECT box{startX, startTop, startX, startTop + Font(m_style).lineHeight};
        bool any = false;
        for (auto& child : node.children) {
            const RECT& r = child->box;
            // Only children empty in both directions are skipped; a br, which has zero width but a
            // height, still counts.
            if (r.right <= r.left && r.bottom <= r.top)
                continue;
            if (!any) {
                box = r;
                any = true;
            } else {
                box.left = std::min(box.left, r.left);
                box.top = std::min(box.top, r.top);
                box.right = std::max(box.right, r.right);
                box.bottom = std::max(box.bottom, r.bottom);
            }
        }
        node.box = box;
    }
    void Frameset(Node& node, RECT area) {
        node.box = area;
        std::vector<Node*> parts;
        for (auto& child : node.children)
            if (child->kind == NodeKind::Element && (child->tag == "frame" || child->tag == "frameset"))
                parts.push_back(child.get());
        // Only the presence of cols matters: parts split the area evenly across or down. A width
        // of 600 with 3 parts gives 0-200, 200-400 and 400-600, and the last part ends exactly at
        // the area's edge.
        bool byColumns = node.HasAttribute("cols");
        // With no frame children the loop is skipped and the frameset keeps only its area.
        LONG count = static_cast<LONG>(parts.size());
        for (LONG i = 0; i < count; ++i) {
            RECT part = area;
            if (byColumns) {
                LONG width = area.right - area.left;
                part.left = area.left + width * i / count;
                part.right = area.left + width * (i + 1) / count;
            } else {
                LONG height = area.bottom - area.top;
                part.top = area.top + height * i / count;
                part.bottom = area.top + height * (i + 1) / count;
            }
            if (parts[i]->tag == "frameset") {
                Frameset(*parts[i], part);
            } else {
                parts[i]->box = part;
                SizeFrame(*parts[i]);
            }
        }
    }
    // Hands the laid-out box size to the frame's inner document; a node with no frame is left
    // alone.
    void SizeFrame(Node& node) {
        IWebBrowser2* frame = m_document.FrameOf(&node);
        if (!frame)
            return;
        IDispatch* dispatch = nullptr;
        if (SUCCEEDED(frame->get_Document(&dispatch)) && dispatch) {
            IHTMLDocument2* inner = nullptr;
            if (SUCCEEDED(dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&inner)))) {
                static_cast<HtmlDocument*>(inner)->SetClientSize(node.box.right - node.box.left,
                                                                 node.box.bottom - node.box.top);
                inner->Release();
            }
            dispatch->Release();
        }
    }
    // Hidden subtrees end with empty boxes and no runs, so HitTest and DrawTree pass over them.
    static void Clear(Node& node) {
        node.box = RECT{0, 0, 0, 0};
        node.runs.clear();
        for (auto& child : node.children)
            Clear(*child);
    }

    HtmlDocument& m_document;
    int m_left, m_right;
    int m_x = 0, m_y = 0, m_lineTop = 0, m_lineHeight = 0, m_widest = 0;
    TextStyle m_style;
    bool m_spaceBefore = false;  // white space since the last word placed on the line
};

void FillBox(HDC dc, const RECT& box, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
}

void FrameBox(HDC dc, const RECT& box, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, &box, brush);
    DeleteObject(brush);
}

// The negative height makes the rows top-down, so the first row of pixels is the top; the picture
// is stretched to the box, so a 100 by 50 picture in a 200 by 100 box doubles.
void DrawImage(HDC dc, const ImageState& image, const RECT& box) {
    if (!image.decoded || image.pixels.empty() || box.right <= box.left || box.bottom <= box.top)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, 0, 0, image.width, image.height,
                  image.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

void DrawField(HDC dc, const Node& node, const RECT& box) {
    // Non-input fields use their tag name as the type.
    std::string type = node.tag == "input" ? InputType(node) : node.tag;
    if (type == "checkbox" || type == "radio") {
        FillBox(dc, box, RGB(255, 255, 255));
        FrameBox(dc, box, RGB(64, 64, 64));
        if (IsChecked(node)) {
            RECT mark{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
            FillBox(dc, mark, RGB(0, 0, 0));
        }
        return;
    }
    bool button = node.tag == "button" || type == "submit" || type == "reset" || type == "button";
    FillBox(dc, box, button ? GetSysColor(COLOR_BTNFACE) : RGB(255, 255, 255));
    FrameBox(dc, box, RGB(128, 128, 128));
    std::string text;
    if (node.tag == "button")
        text = InnerText(node);
    else if (node.tag == "select")
        for (Node* option : OptionsOf(const_cast<Node&>(node)))
            if (IsSelected(*option)) {
                text = InnerText(*option);
                break;
            }
    if (node.tag != "button" && node.tag != "select")
        text = ValueOf(node);
    if (type == "password")
        text.assign(text.size(), '*');
    if (button && text.empty())
        text = type == "reset" ? "Reset" : type == "submit" ? "Submit Query" : "";
    RECT inside{box.left + 3, box.top + 2, box.right - 3, box.bottom - 2};
    // A textarea wraps words; every other field draws one line, centred vertically.
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &inside,
             (button ? DT_CENTER : DT_LEFT) | (node.tag == "textarea" ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER) |
                 DT_NOPREFIX);
}

// Overlap is strict: boxes that only touch at an edge don't meet.
bool Meets(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Draws what of the node falls within `visible` (device coordinates).
void DrawTree(HDC dc, HtmlDocument& document, Node& node, POINT offset, const RECT& visible,
              const TextStyle& style = TextStyle{}) {
    if (node.kind == NodeKind::Text) {
        const FontWidths& font = Font(style);
        const int lineHeight = font.lineHeight;
        if (!node.runs.empty())
            SelectObject(dc, font.handle);
        for (auto& run : node.runs) {
            int x = run.x + offset.x, y = run.y + offset.y;
            // A run is skipped when its line is outside the visible band or it starts right of it;
            // runs starting to the left are still drawn.
            if (y < visible.bottom && y + lineHeight > visible.top && x < visible.right)
                TextOut(dc, x, y, run.text.c_str(), static_cast<int>(run.text.size()));
        }
        return;
    }
    if (node.kind != NodeKind::Element && node.kind != NodeKind::Document)
        return;
    if (node.kind == NodeKind::Element && IsHiddenElement(node))
        return;
    RECT box = node.box;
    OffsetRect(&box, offset.x, offset.y);
    // What an element holds lies within its box; a box out of sight is skipped whole.
    if (node.kind == NodeKind::Element && box.right > box.left && box.bottom > box.top && !Meets(box, visible))
        return;
    if (node.tag == "img") {
        if (node.image)
            DrawImage(dc, *node.image, box);
        return;
    }
    if (node.tag == "hr") {
        FillBox(dc, box, RGB(128, 128, 128));
        return;
    }
    if (node.tag == "frame" || node.tag == "iframe") {
        FrameBox(dc, box, RGB(128, 128, 128));
        IWebBrowser2* frame = document.FrameOf(&node);
        IDispatch* dispatch = nullptr;
        if (frame && SUCCEEDED(frame->get_Document(&dispatch)) && dispatch) {
            IHTMLDocument2* inner = nullptr;
            if (SUCCEEDED(dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&inner)))) {
                auto* innerDocument = static_cast<HtmlDocument*>(inner);
                // The inner document is laid out, then drawn at the frame's origin with clipping
                // narrowed to the frame's box; RestoreDC undoes the narrowed clip.
                innerDocument->Layout();
                int saved = SaveDC(dc);
                IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
                RECT inside = box;
                IntersectRect(&inside, &inside, &visible);
                DrawTree(dc, *innerDocument, innerDocument->Root(), POINT{box.left, box.top}, inside);
                RestoreDC(dc, saved);
                inner->Release();
            }
            dispatch->Release();
        }
        return;
    }
    if (IsReplaced(node)) {
        // Fields draw in the default font, matching the widths ReplacedSize used.
        SelectObject(dc, Font().handle);
        DrawField(dc, node, box);
        return;
    }
    // The style is derived as Flow derived it, so the font selected matches the one the runs were
    // measured in.
    const TextStyle within = node.kind == NodeKind::Element ? StyleWithin(node, style) : style;
    for (auto& child : node.children)
        DrawTree(dc, document, *child, offset, visible, within);
}

}  // namespace

// Hidden means a tag in a fixed list, a hidden attribute, an input of type hidden, or an inline
// style containing display:none.
bool IsHiddenElement(const Node& node) {
    static const char* const kNeverShown[] = {"head", "script", "style", "title", "meta", "link", "base",
                                              "noscript", "template", "option", "param", "area", "map"};
    for (const char* tag : kNeverShown)
        if (node.tag == tag)
            return true;
    if (node.HasAttribute("hidden"))
        return true;
    if (node.tag == "input" && InputType(node) == "hidden")
        return true;
    std::string style = StyleWithoutSpaces(node);
    return style.find("display:none") != std::string::npos;
}

void LayOutDocument(HtmlDocument& document, int width, int height, PageLayout& layout) {
    (void)height;
    Node& root = document.Root();
    // The column is at least 1 pixel wide: a window 10 pixels wide still lays out.
    Flow flow(document, kMargin, std::max(width - 2 * kMargin, 1));
    flow.StartAt(kMargin);
    flow.Content(root);
    int bottom = flow.Finish();
    layout.lineHeight = Font().lineHeight;
    // Widest already includes the left margin, so only the right margin is added.
    layout.contentWidth = flow.Widest() + kMargin;
    layout.contentHeight = bottom + kMargin;
    // The page's own elements span the page.
    for (auto& top : root.children) {
        if (top->IsElement("html")) {
            // html and body span at least the window, so DrawNode's white fill covers the window
            // even for a short page.
            top->box = RECT{0, 0, std::max(layout.contentWidth, width), std::max(layout.contentHeight, height)};
            for (auto& child : top->children)
                if (child->IsElement("body"))
                    child->box = RECT{0, 0, top->box.right, top->box.bottom};
        }
    }
}

Node* HitTest(Node& root, POINT point) {
    Node* found = nullptr;
    // Every element is visited; empty boxes and hidden elements are skipped, and the last match in
    // visiting order wins.
    ForEachElement(root, [&](Node* node) {
        const RECT& box = node->box;
        if (box.right > box.left && box.bottom > box.top && point.x >= box.left && point.x < box.right &&
            point.y >= box.top && point.y < box.bottom && !IsHiddenElement(*node)) {
            // Later elements in document order are deeper or drawn over earlier ones.
            found = node;
        }
    });
    return found;
}

void DrawNode(HDC dc, HtmlDocument& document, Node& node, POINT origin) {
    // Layout comes first so the boxes read below are current.
    document.Layout();
    int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    // The offset moves the node's top-left corner to `origin`: a box left of 8 with an origin x of
    // 100 gives an offset of 92.
    POINT offset{origin.x - node.box.left, origin.y - node.box.top};
    // Only the document, html and body get a white background; other nodes draw over what is
    // already there.
    if (node.kind == NodeKind::Document || node.tag == "html" || node.tag == "body") {
        RECT area{origin.x, origin.y, origin.x + node.box.right - node.box.left, origin.y + node.box.bottom - node.box.top};
        FillBox(dc, area, RGB(255, 255, 255));
    }
    RECT visible{};
    // Without a clip box, the whole 16-bit range counts as visible, so nothing is culled.
    if (GetClipBox(dc, &visible) == ERROR)
        visible = RECT{-32768, -32768, 32767, 32767};
    DrawTree(dc, document, node, offset, visible);
    RestoreDC(dc, saved);
}

}  // namespace corvale::web
