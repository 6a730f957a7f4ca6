#include "sitemap/xml_chars.h"

std::size_t SitemapCharLength(const char* p, const char* end) {
    const auto lead = static_cast<unsigned char>(*p);
    if (lead < 0x80)
        return lead >= 0x20 && lead != 0x7F ? 1 : 0;
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4                                 ? 4
                                                                                              : 0;
    if (length == 0 || static_cast<std::size_t>(end - p) < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(p[k]) & 0xC0) != 0x80)
            return 0;
    const auto second = static_cast<unsigned char>(p[1]);
    // Overlong forms, surrogates, and code points past U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    // U+FFFE and U+FFFF.
    if (lead == 0xEF && second == 0xBF && static_cast<unsigned char>(p[2]) >= 0xBE)
        return 0;
    return length;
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
