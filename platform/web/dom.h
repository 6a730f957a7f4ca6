// The page's node tree, built from its bytes by the HTML parser and owned by one
// document. Element names are kept in lower case, attributes in their order; the
// state a user changes (typed values, checks, choices) is kept beside the markup so
// that a reset can restore the markup's defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/wintypes.h"

namespace corvale::web {

class HtmlElement;
struct ImageState;

enum class NodeKind { Document, Element, Text, Comment, Doctype };

// No node lies deeper than this beneath the root of its tree (a page's or one a script
// built apart): walks over a tree stay within a small stack whatever a page does.
constexpr int kMaxTreeDepth = 256;

struct Node {
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // Frees the subtree without recursion.
    ~Node();

    NodeKind kind = NodeKind::Element;
    std::string tag;  // lower case; empty for other kinds
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;  // of a text or comment node; the doctype's name
    unsigned line = 0;  // where a text node starts in the page's markup (from 1); 0 when made later
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    // What the user changed; unset: the markup's default holds.
    bool valueChanged = false;
    std::string value;
    bool checkedChanged = false;
    bool checked = false;
    bool selectedChanged = false;
    bool selected = false;

    // The element's automation object, made on first use and owned by the document.
    HtmlElement* object = nullptr;
    // Where layout placed the element (document coordinates); empty when not shown.
    RECT box{0, 0, 0, 0};
    // Lines of text this text node was laid out as.
    struct Run {
        int x, y;
        std::string text;
    };
    std::vector<Run> runs;
    std::shared_ptr<ImageState> image;

    bool IsElement(const char* name) const { return kind == NodeKind::Element && tag == name; }
    // The attribute's value, or nullptr; `exactCase` false compares names without case.
    const std::string* Attribute(const std::string& name, bool exactCase = false) const;
    std::string AttributeOr(const std::string& name, const std::string& fallback = {}) const;
    bool HasAttribute(const std::string& name) const { return Attribute(name) != nullptr; }
    void SetAttribute(const std::string& name, const std::string& value);
    bool RemoveAttribute(const std::string& name, bool exactCase = false);
    Node* AppendChild(std::unique_ptr<Node> child);
};

// How many nodes lie above `node` in its tree.
int DepthOf(const Node& node);
// How many levels the subtree of `node` spans (1 for a node without children).
int HeightOf(const Node& node);
// True when `subtree` may go beneath `parent` without a node passing kMaxTreeDepth.
bool FitsBeneath(const Node& parent, const Node& subtree);

// Parses a whole page; the result is a Document node.
std::unique_ptr<Node> ParseDocument(const std::string& html);
// Parses markup as the content of an element of `contextTag` that lies `contextDepth`
// levels deep; markup nested past kMaxTreeDepth is kept at that depth, as in a page.
// The nodes come back without a parent.
std::vector<std::unique_ptr<Node>> ParseFragment(const std::string& html, const std::string& contextTag,
                                                 int contextDepth = 0);

// The markup of a node and of its content.
std::string OuterHtml(const Node& node);
std::string InnerHtml(const Node& node);
// The text a reader sees: blocks on lines of their own, white space folded, scripts
// and styles left out.
std::string InnerText(const Node& node);
// Every character of the text nodes beneath, as they are.
std::string TextContent(const Node& node);
// The text escaped for markup.
std::string EscapeText(const std::string& text);

// True for the elements that start a line of their own.
bool IsBlockTag(const std::string& tag);
// True for the elements written without an end tag.
bool IsVoidTag(const std::string& tag);

// Calls visit for each element beneath root (root first when it is one), in document order.
template <class Visit>
void ForEachElement(Node& root, Visit&& visit) {
    std::vector<Node*> stack{&root};
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        if (node->kind == NodeKind::Element)
            visit(node);
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            stack.push_back(it->get());
    }
}

}  // namespace corvale::web
