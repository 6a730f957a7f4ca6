// Character references in markup text: "&amp;", "&lt;", "&gt;", "&quot;", "&apos;",
// "&#NN;" and "&#xHH;".
#pragma once

#include "afx.h"

// Decodes the references above (numeric ones as UTF-8); anything else stays as written.
CString DecodeCharacterReferences(const CString& text);

// Writes "&", "<" and ">" (and, for attribute values, the double quote) as references.
CString EscapeMarkupText(const CString& text, bool attributeValue = false);
