// The characters a sitemap may carry: XML 1.0 text in UTF-8, without the control
// characters no address may hold. The reader keeps addresses to it and the writer
// writes every field by it.
#pragma once

#include <cstddef>
#include <string_view>

// The length of the character that starts at `p` (before `end`) when a sitemap may carry
// it as it stands; 0 when the byte at `p` starts no such character: a control character
// (below 0x20, tab and line ends included, or 0x7F), a byte that begins no well-formed
// UTF-8 sequence (overlong forms, surrogates and code points past U+10FFFF included), or
// U+FFFE or U+FFFF, which XML does not allow.
std::size_t SitemapCharLength(const char* p, const char* end);

// True when every character of `text` is one SitemapCharLength accepts.
bool IsSitemapText(std::string_view text);
