// Character references in markup text: "&amp;", "&lt;", "&gt;", "&quot;", "&apos;",
// "&#NN;" and "&#xHH;".
#pragma once

#include "afx.h"

#include <cstddef>
#include <string>

// Decodes the references above (numeric ones as UTF-8); anything else stays as written.
CString DecodeCharacterReferences(const CString& text);

// Writes "&", "<" and ">" (and, for attribute values, the double quote) as references.
CString EscapeMarkupText(const CString& text, bool attributeValue = false);

// The same, appended to `out`: runs without such characters are copied whole.
void AppendEscapedMarkup(std::string& out, const char* text, std::size_t length, bool attributeValue = false);
