#include "platform/web/dom.h"

#include <gumbo.h>
#include <strings.h>

#include <cctype>
#include <cstring>

namespace corvale::web {

namespace {

// Markup nested deeper than this is kept at this depth, so that every walk over the
// tree stays within a small stack whatever the page's bytes.
constexpr int kMaxDepth = 256;

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string TagNameOf(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    return Lower(std::string(piece.data ? piece.data : "", piece.length));
}

const GumboVector* ChildrenOf(const GumboNode* node) {
    if (node->type == GUMBO_NODE_DOCUMENT)
        return &node->v.document.children;
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
        return &node->v.element.children;
    return nullptr;
}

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
            Node* made = step.target->AppendChild(MakeNode(child));
            if (step.depth < kMaxDepth)
                next.push_back({child, made, step.depth + 1});
            else
                next.push_back({child, step.target, step.depth});
        }
        for (auto it = next.rbegin(); it != next.rend(); ++it)
            pending.push_back(*it);
    }
}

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

void EndLine(std::string& out) {
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (!out.empty() && out.back() != '\n')
        out += '\n';
}

bool IsRawTextTag(const std::string& tag) {
    return tag == "script" || tag == "style" || tag == "xmp" || tag == "iframe" || tag == "noembed" ||
           tag == "noframes" || tag == "plaintext";
}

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
    if (tag == "br") {
        EndLine(out);
        if (out.empty())
            out += '\n';
        return;
    }
    bool block = IsBlockTag(tag);
    if (block)
        EndLine(out);
    for (auto& child : node.children)
        WriteInnerText(*child, out);
    if (block)
        EndLine(out);
}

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

void WriteOuter(const Node& node, std::string& out);

void WriteInner(const Node& node, std::string& out) {
    bool raw = node.kind == NodeKind::Element && IsRawTextTag(node.tag);
    for (auto& child : node.children) {
        if (raw && child->kind == NodeKind::Text)
            out += child->text;
        else
            WriteOuter(*child, out);
    }
}

void WriteOuter(const Node& node, std::string& out) {
    switch (node.kind) {
    case NodeKind::Text:
        out += EscapeText(node.text);
        return;
    case NodeKind::Comment:
        out += "<!--" + node.text + "-->";
        return;
    case NodeKind::Doctype:
        out += "<!DOCTYPE " + node.text + ">";
        return;
    case NodeKind::Document:
        WriteInner(node, out);
        return;
    case NodeKind::Element:
        break;
    }
    out += '<';
    out += node.tag;
    for (auto& [name, value] : node.attributes)
        out += " " + name + "=\"" + EscapeAttribute(value) + "\"";
    out += '>';
    if (IsVoidTag(node.tag))
        return;
    if (node.tag == "textarea" && node.valueChanged)
        out += EscapeText(node.value);
    else
        WriteInner(node, out);
    out += "</" + node.tag + ">";
}

}  // namespace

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

void Node::SetAttribute(const std::string& name, const std::string& value) {
    for (auto& attribute : attributes) {
        if (strcasecmp(attribute.first.c_str(), name.c_str()) == 0) {
            attribute.second = value;
            return;
        }
    }
    attributes.emplace_back(Lower(name), value);
}

bool Node::RemoveAttribute(const std::string& name, bool exactCase) {
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        if (exactCase ? it->first == name : strcasecmp(it->first.c_str(), name.c_str()) == 0) {
            attributes.erase(it);
            return true;
        }
    }
    return false;
}

Node* Node::AppendChild(std::unique_ptr<Node> child) {
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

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
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return document;
}

std::vector<std::unique_ptr<Node>> ParseFragment(const std::string& html, const std::string& contextTag) {
    GumboOptions options = kGumboDefaultOptions;
    GumboTag context = gumbo_tag_enum(contextTag.c_str());
    options.fragment_context = context == GUMBO_TAG_UNKNOWN ? GUMBO_TAG_DIV : context;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    Node holder;
    holder.kind = NodeKind::Document;
    CopyChildren(output->root, &holder, 1);
    gumbo_destroy_output(&options, output);
    std::vector<std::unique_ptr<Node>> nodes = std::move(holder.children);
    for (auto& node : nodes)
        node->parent = nullptr;
    return nodes;
}

std::string OuterHtml(const Node& node) {
    std::string out;
    WriteOuter(node, out);
    return out;
}

std::string InnerHtml(const Node& node) {
    std::string out;
    WriteInner(node, out);
    return out;
}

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

std::string TextContent(const Node& node) {
    if (node.kind == NodeKind::Text)
        return node.text;
    std::string out;
    for (auto& child : node.children)
        out += TextContent(*child);
    return out;
}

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
