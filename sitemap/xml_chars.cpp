#include "sitemap/xml_chars.h"

#include "platform/core/codepage.h"

std::size_t SitemapCharLength(const char* p, const char* end) {
    char32_t codePoint = 0;
    const int length = corvale::text::DecodeUtf8(p, static_cast<std::size_t>(end - p), codePoint);
    // The decoder gives an ill-formed byte as one byte of U+FFFD; a real U+FFFD is three.
    if (length <= 0 || (length == 1 && static_cast<unsigned char>(*p) >= 0x80))
        return 0;
    if (codePoint < 0x20 || codePoint == 0x7F || codePoint == 0xFFFE || codePoint == 0xFFFF)
        return 0;
    return static_cast<std::size_t>(length);
}

bool IsSitemapText(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end) {
        const std::size_t length = SitemapCharLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}
