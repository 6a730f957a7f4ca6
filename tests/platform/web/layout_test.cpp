#include "platform/web/layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/web/dom.h"
#include "platform/web/html_document.h"

namespace corvale::web {
namespace {

// The text node that holds `text` (the first, in document order).
Node* TextNode(Node& node, const std::string& text) {
    if (node.kind == NodeKind::Text && node.text == text)
        return &node;
    for (auto& child : node.children)
        if (Node* found = TextNode(*child, text))
            return found;
    return nullptr;
}

class LayoutTest : public ::testing::Test {
protected:
    void Lay(const std::string& html) {
        m_document = new HtmlDocument(nullptr, "about:blank", ParseDocument(html));
        PageLayout layout;
        LayOutDocument(*m_document, 600, 400, layout);
    }
    void TearDown() override {
        if (m_document)
            m_document->Release();
    }
    RECT Box(const std::string& text) {
        Node* node = TextNode(m_document->Root(), text);
        EXPECT_NE(node, nullptr) << text;
        return node ? node->box : RECT{};
    }
    HtmlDocument* m_document = nullptr;
};

// Texts of neighbouring elements join as the markup joins them: a blank only where
// the markup has white space.
TEST_F(LayoutTest, InlineRunsJoinWithoutAnAddedBlank) {
    Lay("<p>Click <b>Start Page</b>, then <i>Go</i> now.</p>");
    const RECT bold = Box("Start Page");
    const RECT after = Box(", then ");
    EXPECT_EQ(after.left, bold.right) << "no blank before the comma";
    EXPECT_EQ(after.top, bold.top) << "on the same line";
    const RECT italic = Box("Go");
    EXPECT_GT(italic.left, after.right - 1) << "the blank the markup has stays";
    Node* node = TextNode(m_document->Root(), ", then ");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->runs.size(), 1u);
    EXPECT_EQ(node->runs[0].text, ", then");
}

// Cells of a table row stand apart, though the markup has no blank between them.
TEST_F(LayoutTest, TableCellsOnALineStandApart) {
    Lay("<table><tr><td>Ctrl+N</td><td>New document</td></tr></table>");
    EXPECT_GT(Box("New document").left, Box("Ctrl+N").right);
}

// Headings are larger and bold, b and strong bold: the same word takes more room.
TEST_F(LayoutTest, HeadingsAndBoldTakeTheirFonts) {
    Lay("<h1>Word</h1><h3>Word</h3><p>Word <b>Word</b> <strong>Word</strong> <em>Word</em></p>");
    Node& root = m_document->Root();
    std::vector<RECT> boxes;
    std::function<void(Node&)> collect = [&](Node& node) {
        if (node.kind == NodeKind::Text && node.text.rfind("Word", 0) == 0)
            boxes.push_back(node.box);
        for (auto& child : node.children)
            collect(*child);
    };
    collect(root);
    ASSERT_EQ(boxes.size(), 6u);
    const RECT &h1 = boxes[0], &h3 = boxes[1], &plain = boxes[2], &bold = boxes[3], &strong = boxes[4];
    auto width = [](const RECT& r) { return r.right - r.left; };
    auto height = [](const RECT& r) { return r.bottom - r.top; };
    EXPECT_GT(height(h1), height(h3));
    EXPECT_GT(height(h3), height(plain));
    EXPECT_GT(width(h1), width(h3));
    EXPECT_GT(width(bold), width(plain)) << "bold is wider";
    EXPECT_EQ(width(strong), width(bold));
}

}  // namespace
}  // namespace corvale::web
