// Searching the text: plain text with or without case, whole words, and regular
// expressions (ECMAScript grammar, matched within one line at a time, with "\0".."\9"
// in a replacement standing for the match and its groups).
#pragma once

#include <string>
#include <vector>

#include "platform/editor/document.h"

namespace corvale::editor {

struct SearchResult {
    Sci_Position start = -1;
    Sci_Position end = -1;
    std::vector<std::string> groups;  // the whole match, then the groups (regular expressions)
};

// Searches [from, to) forwards, or (to, from] backwards when from > to, for the first
// (or, backwards, the last) match. False when nothing matches or the expression is bad.
bool FindText(Document& document, const std::string& pattern, int flags, Sci_Position from, Sci_Position to,
              SearchResult* result);

// The replacement text with "\0".."\9" replaced by the groups of the last match and
// "\\" by one backslash.
std::string ExpandReplacement(const std::string& replacement, const std::vector<std::string>& groups);

// Letters, digits, '_' and every byte of a multi-byte character make words.
bool IsWordByte(char c);

}  // namespace corvale::editor
