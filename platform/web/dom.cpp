/*
 * Builds the page's own node tree from the gumbo parser's output and turns trees back into markup
 * and text. ParseDocument and ParseFragment copy the parser's nodes with CopyChildren, which caps
 * nesting at kMaxTreeDepth. FitsBeneath checks a subtree against the same cap before it is
 * attached. Node's destructor, HeightOf, WriteMarkup and TextContent walk the tree with explicit
 * stacks rather than recursion. InnerText folds whitespace and breaks lines around block tags,
 * while OuterHtml and InnerHtml escape text and attribute values except inside raw-text elements.
 */
#include "platform/web/dom.h"

#include <gumbo.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace corvale::web {

namespace {


std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Known tags take gumbo's normalized name. Unknown tags take the name trimmed from the original
// source text, lowered, so custom elements keep their own name.
std::string TagNameOf(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    return Lower(std::string(piece.data ? piece.data : "", piece.length));
}

// Only document, element and template nodes have children; for any other node this returns null,
// which ends the descent in CopyChildren.
const GumboVector* ChildrenOf(const GumboNode* node) {
    if (node->type == GUMBO_NODE_DOCUMENT)
        return &node->v.document.children;
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
        return &node->v.element.children;
    return nullptr;
}

// Attribute names are lowered and values kept as they are. Every node type not named here (text,
// whitespace, CDATA) becomes Text, and only Text records its start line.
std::unique_ptr<Node> MakeNode(const GumboNode* source) {
    auto node = std::make_unique<Node>();
    switch (source->type) {
    case GUMBO_NODE_DOCUMENT:
        node->kind = NodeKind::Document;
        break;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
        node->kind = NodeKind::Element;
        node->tag = TagNameOf(source->v.element);
        const GumboVector& attributes = source->v.element.attributes;
        for (unsigned i = 0; i < attributes.length; ++i) {
            auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
            node->attributes.emplace_back(Lower(attribute->name), attribute->value);
        }
        break;
    }
    case GUMBO_NODE_COMMENT:
        node->kind = NodeKind::Comment;
        node->text = source->v.text.text;
        break;
    default:
        node->kind = NodeKind::Text;
        node->text = source->v.text.text;
        node->line = source->v.text.start_pos.line;
        break;
    }
    return node;
}

// Copies the parser's children of `source` beneath `target`, without recursion.
void CopyChildren(const GumboNode* source, Node* target, int depth) {
    struct Step {
        const GumboNode* source;
        Node* target;
        int depth;
    };
    std::vector<Step> pending{{source, target, depth}};
    while (!pending.empty()) {
        Step step = pending.back();
        pending.pop_back();
        const GumboVector* children = ChildrenOf(step.source);
        if (!children)
            continue;
        std::vector<Step> next;
        for (unsigned i = 0; i < children->length; ++i) {
            auto* child = static_cast<const GumboNode*>(children->data[i]);
            // Markup nested past the limit is kept at the deepest level.
            if (step.depth >= kMaxTreeDepth) {
                next.push_back({child, step.target, step.depth});
                continue;
            }
            Node* made = step.target->AppendChild(MakeNode(child));
            // When the new node would reach the limit, its children go beside it under the same
            // target instead of beneath it.
            if (step.depth + 1 < kMaxTreeDepth)
                next.push_back({child, made, step.depth + 1});
            else
                next.push_back({child, step.target, step.depth});
        }
        // Steps are pushed in reverse so they pop in document order, which keeps flattened nodes
        // in source order.
        for (auto it = next.rbegin(); it != next.rend(); ++it)
            pending.push_back(*it);
    }
}

// Each whitespace run becomes one space, and no space is written at the start of the output or
// right after a line end.
void AppendFolded(std::string& out, const std::string& text) {
    for (char c : text) {
        bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
        if (space) {
            if (!out.empty() && out.back() != ' ' && out.back() != '\n')
                out += ' ';
        } else {
            out += c;
        }
    }
}

// Trailing spaces are dropped, then one newline is added unless the output is empty or already
// ends in one, so back-to-back blocks give no blank lines.
void EndLine(std::string& out) {
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (!out.empty() && out.back() != '\n')
        out += '\n';
}

// Text children of these elements are written out unescaped by WriteMarkup.
bool IsRawTextTag(const std::string& tag) {
    return tag == "script" || tag == "style" || tag == "xmp" || tag == "iframe" || tag == "noembed" ||
           tag == "noframes" || tag == "plaintext";
}

// This walk recurses, unlike the other walks here. Comment and doctype nodes add nothing.
void WriteInnerText(const Node& node, std::string& out) {
    if (node.kind == NodeKind::Text) {
        AppendFolded(out, node.text);
        return;
    }
    if (node.kind != NodeKind::Element && node.kind != NodeKind::Document)
        return;
    const std::string& tag = node.tag;
    if (tag == "script" || tag == "style" || tag == "head" || tag == "title" || tag == "noscript")
        return;
    // When the output is still empty, a br writes a lone newline; InnerText trims it again from
    // the start.
    if (tag == "br") {
        EndLine(out);
        if (out.empty())
            out += '\n';
        return;
    }
    // Block elements begin and end on their own line.
    bool block = IsBlockTag(tag);
    if (block)
        EndLine(out);
    for (auto& child : node.children)
        WriteInnerText(*child, out);
    if (block)
        EndLine(out);
}

// Only & and " are escaped, since values are written inside double quotes; < and > stay as they
// are.
std::string EscapeAttribute(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// Every attribute is written quoted, so an empty one comes out as name="".
void WriteStartTag(const Node& node, std::string& out) {
    out += '<';
    out += node.tag;
    for (auto& [name, value] : node.attributes)
        out += " " + name + "=\"" + EscapeAttribute(value) + "\"";
    out += '>';
}

// Writes the markup of `node`'s children (and of `node` itself when `outer`) with a
// stack of its own: a tree a script grew deep never runs out the thread's stack.
void WriteMarkup(const Node& root, bool outer, std::string& out) {
    // A node to write, or (closing set) the end tag of an element whose content is written.
    struct Step {
        const Node* node;
        bool closing;
        bool raw;  // a text child of a raw-text element, written as it is
    };
    std::vector<Step> pending;
    // Pushed in reverse so they pop in document order.
    auto pushChildren = [&](const Node& node) {
        const bool raw = node.kind == NodeKind::Element && IsRawTextTag(node.tag);
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
            pending.push_back({it->get(), false, raw && (*it)->kind == NodeKind::Text});
    };
    // The outer form writes root's own tags; the inner form writes only its children.
    if (outer)
        pending.push_back({&root, false, false});
    else
        pushChildren(root);
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        const Node& node = *step.node;
        if (step.closing) {
            out += "</" + node.tag + ">";
            continue;
        }
        switch (node.kind) {
        case NodeKind::Text:
            out += step.raw ? node.text : EscapeText(node.text);
            continue;
        case NodeKind::Comment:
            out += "<!--" + node.text + "-->";
            continue;
        case NodeKind::Doctype:
            out += "<!DOCTYPE " + node.text + ">";
            continue;
        // A document has no tags of its own; only its children are written.
        case NodeKind::Document:
            pushChildren(node);
            continue;
        case NodeKind::Element:
            break;
        }
        WriteStartTag(node, out);
        // Void elements get no end tag, and any children they hold are not written.
        if (IsVoidTag(node.tag))
            continue;
        // The closing step is pushed before the children so it pops after all of them.
        pending.push_back({&node, true, false});
        // A textarea whose value was changed writes that value in place of its children.
        if (node.tag == "textarea" && node.valueChanged)
            out += EscapeText(node.value);
        else
            pushChildren(node);
    }
}

}  // namespace

// Each popped node has its children moved out before it is destroyed, so no Node destructor ever
// finds children to destroy recursively.
Node::~Node() {
    // Children are taken out before they go, so no destructor runs a level deeper.
    std::vector<std::unique_ptr<Node>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<Node> next = std::move(pending.back());
        pending.pop_back();
        for (auto& child : next->children)
            pending.push_back(std::move(child));
        next->children.clear();
    }
}

// Counts ancestors, so a node without a parent has depth 0.
int DepthOf(const Node& node) {
    int depth = 0;
    for (const Node* up = node.parent; up; up = up->parent)
        ++depth;
    return depth;
}

// A single node has height 1.
int HeightOf(const Node& node) {
    int height = 0;
    std::vector<std::pair<const Node*, int>> pending{{&node, 1}};
    while (!pending.empty()) {
        auto [next, level] = pending.back();
        pending.pop_back();
        height = std::max(height, level);
        for (auto& child : next->children)
            pending.emplace_back(child.get(), level + 1);
    }
    return height;
}

// Example: a parent at depth 3 and a subtree of height 2 put the deepest new node at depth 5,
// which must not exceed kMaxTreeDepth.
bool FitsBeneath(const Node& parent, const Node& subtree) {
    return DepthOf(parent) + HeightOf(subtree) <= kMaxTreeDepth;
}

// The returned pointer points into attributes and is invalidated when SetAttribute appends or
// RemoveAttribute erases.
const std::string* Node::Attribute(const std::string& name, bool exactCase) const {
    for (auto& attribute : attributes) {
        if (exactCase ? attribute.first == name : strcasecmp(attribute.first.c_str(), name.c_str()) == 0)
            return &attribute.second;
    }
    return nullptr;
}

std::string Node::AttributeOr(const std::string& name, const std::string& fallback) const {
    const std::string* value = Attribute(name);
    return value ? *value : fallback;
}

// An existing name, found without regard to case, keeps its spelling and position; a new name is
// lowered and appended at the end.
void Node::SetAttribute(const std::string& name, const std::string& value) {
    for (auto& attribute : attributes) {
        if (strcasecmp(attribute.first.c_str(), name.c_str()) == 0) {
            attribute.second = value;
            return;
        }
    }
    attributes.emplace_back(Lower(name), value);
}

// Only the first match is removed.
bool Node::RemoveAttribute(const std::string& name, bool exactCase) {
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        if (exactCase ? it->first == name : strcasecmp(it->first.c_str(), name.c_str()) == 0) {
            attributes.erase(it);
            return true;
        }
    }
    return false;
}

// The returned pointer stays valid while this node owns the child, since the vector holds
// unique_ptrs.
Node* Node::AppendChild(std::unique_ptr<Node> child) {
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

// Gumbo keeps the doctype in the document's fields rather than among its children, so it is added
// here as the first child.
std::unique_ptr<Node> ParseDocument(const std::string& html) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    auto document = std::make_unique<Node>();
    document->kind = NodeKind::Document;
    if (output->document->v.document.has_doctype) {
        auto doctype = std::make_unique<Node>();
        doctype->kind = NodeKind::Doctype;
        doctype->text = output->document->v.document.name;
        document->AppendChild(std::move(doctype));
    }
    CopyChildren(output->document, document.get(), 0);
    // The output is freed only after CopyChildren has copied every string it needs into the new
    // nodes.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return document;
}

std::vector<std::unique_ptr<Node>> ParseFragment(const std::string& html, const std::string& contextTag,
                                                 int contextDepth) {
    GumboOptions options = kGumboDefaultOptions;
    GumboTag context = gumbo_tag_enum(contextTag.c_str());
    // An unknown context tag is parsed as if it were a div.
    options.fragment_context = context == GUMBO_TAG_UNKNOWN ? GUMBO_TAG_DIV : context;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    Node holder;
    holder.kind = NodeKind::Document;
    // The parsed root stands for the context element, its children go one level below.
    CopyChildren(output->root, &holder, contextDepth);
    gumbo_destroy_output(&options, output);
    // The parent links are cleared because holder is destroyed when this returns.
    std::vector<std::unique_ptr<Node>> nodes = std::move(holder.children);
    for (auto& node : nodes)
        node->parent = nullptr;
    return nodes;
}

std::string OuterHtml(const Node& node) {
    std::string out;
    WriteMarkup(node, true, out);
    return out;
}

std::string InnerHtml(const Node& node) {
    std::string out;
    WriteMarkup(node, false, out);
    return out;
}

// A Text node is returned as it is; otherwise spaces and newlines are trimmed from both ends of
// the folded text.
std::string InnerText(const Node& node) {
    std::string out;
    if (node.kind == NodeKind::Text)
        return node.text;
    for (auto& child : node.children)
        WriteInnerText(*child, out);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    std::size_t start = 0;
    while (start < out.size() && (out[start] == ' ' || out[start] == '\n'))
        ++start;
    return out.substr(start);
}

// Joins all descendant text in document order without folding, including script and style text,
// which InnerText leaves out; comments add nothing.
std::string TextContent(const Node& node) {
    if (node.kind == NodeKind::Text)
        return node.text;
    std::string out;
    std::vector<const Node*> pending{&node};
    while (!pending.empty()) {
        const Node* next = pending.back();
        pending.pop_back();
        if (next->kind == NodeKind::Text)
            out += next->text;
        for (auto it = next->children.rbegin(); it != next->children.rend(); ++it)
            pending.push_back(it->get());
    }
    return out;
}

// Quotes are not escaped, so this suits element content, not attribute values.
std::string EscapeText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Tags that WriteInnerText puts on lines of their own.
bool IsBlockTag(const std::string& tag) {
    static const char* const kBlocks[] = {"p",    "div",  "li",    "tr",  "h1",         "h2",     "h3",
                                          "h4",   "h5",   "h6",    "ul",  "ol",         "table",  "pre",
                                          "form", "body", "html",  "hr",  "blockquote", "dl",     "dt",
                                          "dd",   "center", "address", "fieldset", "frameset", "frame", "tbody",
                                          "thead", "tfoot", "caption", "section", "article", "header", "footer",
                                          "nav",  "main", "aside", "menu", "dir"};
    for (const char* block : kBlocks)
        if (tag == block)
            return true;
    return false;
}

// Tags WriteMarkup writes with no end tag and no content.
bool IsVoidTag(const std::string& tag) {
    static const char* const kVoids[] = {"area", "base",  "br",   "col",   "embed",  "hr",    "img",   "input",
                                         "link", "meta",  "param", "source", "track", "wbr",  "frame", "basefont",
                                         "keygen", "isindex", "bgsound"};
    for (const char* name : kVoids)
        if (tag == name)
            return true;
    return false;
}

}  // namespace corvale::web
