// Colouring and fold levels for XML and HTML: tags, attributes, values, comments,
// CDATA sections, processing instructions and entities. The null lexer colours
// everything with style 0 and leaves every line at the base fold level.
#pragma once

#include "platform/editor/document.h"

namespace corvale::editor {

struct MarkupOptions {
    bool html = false;  // HTML: tag names without case, and void elements open no fold
    bool fold = true;   // compute fold levels from the nesting of elements
};

// Styles the lines [firstLine, lastLine] and sets their fold levels, carrying on from
// the state the line before firstLine ended in.
void LexMarkup(Document& document, int firstLine, int lastLine, const MarkupOptions& options);
void LexNull(Document& document, int firstLine, int lastLine);

}  // namespace corvale::editor
