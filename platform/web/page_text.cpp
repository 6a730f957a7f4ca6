/*
 * Turns an HTML document into its title and readable plain text. ExtractPageText parses the markup
 * with gumbo and hands the tree to Walk. Walk recurses through the elements, folds each text
 * node's whitespace into the growing text with AppendFolded, and ends lines around block elements
 * with EndLine. The title comes from the first title element met, scripts, styles and noscript are
 * skipped, and the head is searched for the title alone.
 */
#include <gumbo.h>

#include <cstring>

#include "platform/web/blank_browser.h"

namespace corvale::web {

namespace {

bool IsBlock(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_P: case GUMBO_TAG_DIV: case GUMBO_TAG_BR: case GUMBO_TAG_LI: case GUMBO_TAG_TR:
    case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5:
    case GUMBO_TAG_H6: case GUMBO_TAG_UL: case GUMBO_TAG_OL: case GUMBO_TAG_TABLE: case GUMBO_TAG_PRE:
    case GUMBO_TAG_BLOCKQUOTE: case GUMBO_TAG_HR: case GUMBO_TAG_FORM: case GUMBO_TAG_BODY:
        return true;
    default:
        return false;
    }
}

// Collapses each run of whitespace into one space and drops it at the start of the output or of a
// line: with out empty, "  a \n b" appends "a b".
void AppendFolded(std::string& out, const char* text) {
    for (const char* p = text; *p; ++p) {
        bool space = *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f';
        if (space) {
            if (!out.empty() && out.back() != ' ' && out.back() != '\n')
                out += ' ';
        } else {
            out += *p;
        }
    }
}

// Trailing spaces are trimmed before the newline, and no newline is added to empty output or after
// one, so nested or adjacent blocks never leave blank lines.
void EndLine(std::string& out) {
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (!out.empty() && out.back() != '\n')
        out += '\n';
}

void Walk(const GumboNode* node, std::string& title, std::string& text) {
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA) {
        AppendFolded(text, node->v.text.text);
        return;
    }
    // Comments and whitespace-only nodes end here, so they add nothing to the text.
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT && node->type != GUMBO_NODE_TEMPLATE)
        return;
    const GumboVector* children =
        node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children : &node->v.element.children;
    if (node->type != GUMBO_NODE_DOCUMENT) {
        GumboTag tag = node->v.element.tag;
        if (tag == GUMBO_TAG_TITLE) {
            std::string raw;
            // Only the title's direct text children count; its trailing space is trimmed, and a
            // later title never replaces the first.
            for (unsigned i = 0; i < children->length; ++i) {
                auto* child = static_cast<const GumboNode*>(children->data[i]);
                if (child->type == GUMBO_NODE_TEXT)
                    AppendFolded(raw, child->v.text.text);
            }
            while (!raw.empty() && raw.back() == ' ')
                raw.pop_back();
            if (title.empty())
                title = raw;
            return;
        }
        if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_HEAD || tag == GUMBO_TAG_NOSCRIPT) {
            // The head holds the title; look into it for that only.
            if (tag == GUMBO_TAG_HEAD) {
                std::string ignored;
                for (unsigned i = 0; i < children->length; ++i)
                    Walk(static_cast<const GumboNode*>(children->data[i]), title, ignored);
            }
            return;
        }
        if (IsBlock(tag))
            EndLine(text);
    }
    for (unsigned i = 0; i < children->length; ++i)
        Walk(static_cast<const GumboNode*>(children->data[i]), title, text);
    if (node->type != GUMBO_NODE_DOCUMENT && IsBlock(node->v.element.tag))
        EndLine(text);
}

}  // namespace

void ExtractPageText(const std::string& html, std::string& title, std::string& text) {
    title.clear();
    text.clear();
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    Walk(output->document, title, text);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    // Strips the newline the last block leaves and any trailing space.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
}

}  // namespace corvale::web
