// Whether a text is made of the characters an XML 1.0 document may hold, in UTF-8: the
// check tests and fuzz targets make of text the program writes as XML, without a tool
// from outside. Decodes each character to its code point and tests the code point
// against the Char production (tab, line feed, carriage return, U+0020-U+D7FF,
// U+E000-U+FFFD, U+10000-U+10FFFF).
#pragma once

#include <cstddef>
#include <string_view>

namespace corvale::test {

// The offset of the first byte that is not part of such a character, or npos.
inline std::size_t FirstByteNotInXml(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            return i;
        }
        if (i + length > text.size())
            return i;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (next & 0x3F);
        }
        // The shortest form only.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length])
            return i;
        const bool isChar = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                            (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (!isChar)
            return i;
        i += length;
    }
    return std::string_view::npos;
}

}  // namespace corvale::test
