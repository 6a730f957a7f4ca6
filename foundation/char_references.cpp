/*
 * Decodes and writes character references in narrow CString and std::string text. Decoding walks
 * the text and, at each "&", lets DecodeOne try the five named references and then a decimal or
 * hex numeric one, encoding the code point as UTF-8. Anything DecodeOne does not take is copied
 * byte by byte. Escaping copies runs of ordinary characters whole and writes a reference for each
 * special one.
 */
#include "foundation/char_references.h"

#include <cstring>
#include <string>

namespace {

// Standard UTF-8: one byte below 0x80, two below 0x800, three below 0x10000, four above. For
// example, 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// -1 for a character that is no digit in the base, which ends the digit loop in DecodeOne.
int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The reference at `p` (which holds "&", with `end` the end of the text): how many
// bytes it takes, with its text appended to `out`; 0 when it is no reference we know.
std::size_t DecodeOne(const char* p, const char* end, std::string& out) {
    static const struct {
        const char* name;
        char value;
    } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    // Each named form includes its ";", so memcmp of the full length requires the terminator.
    const std::size_t available = static_cast<std::size_t>(end - p);
    for (const auto& named : kNamed) {
        std::size_t n = std::strlen(named.name);
        if (n <= available && std::memcmp(p, named.name, n) == 0) {
            out += named.value;
            return n;
        }
    }
    // The shortest numeric reference, "&#N;", is four bytes.
    if (available < 4 || p[1] != '#')
        return 0;
    const bool hex = p[2] == 'x' || p[2] == 'X';
    // For example, "&#x41;" is hex, its digits start at p + 3, code becomes 0x41, q stops on ";",
    // and the call returns 6.
    const char* digits = p + (hex ? 3 : 2);
    const char* q = digits;
    unsigned long code = 0;
    // Eight digits are more than any character needs; longer runs are no reference.
    while (q < end && q - digits < 8) {
        int digit = DigitValue(*q, hex);
        if (digit < 0)
            break;
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
        ++q;
    }
    // Code points that are no characters (NUL, surrogates, beyond Unicode) stay as written.
    if (q == digits || q >= end || *q != ';' || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    AppendUtf8(out, code);
    return static_cast<std::size_t>(q + 1 - p);
}

}  // namespace

CString DecodeCharacterReferences(const CString& text) {
    const char* p = text;
    const char* end = p + text.GetLength();
    // Text without "&" is returned as it is, with no copy into a std::string.
    if (!std::memchr(p, '&', static_cast<std::size_t>(text.GetLength())))
        return text;
    std::string out;
    out.reserve(static_cast<std::size_t>(text.GetLength()));
    while (p < end) {
        if (*p == '&') {
            if (std::size_t used = DecodeOne(p, end, out)) {
                p += used;
                continue;
            }
        }
        out += *p++;
    }
    // The length is passed along with the data, so the result holds exactly the decoded bytes.
    return CString(out.data(), static_cast<int>(out.size()));
}

// run marks where the unescaped stretch starts. For "a<b": at i = 1 the code appends "a" and then
// "&lt;" and sets run to 2; the tail "b" is appended after the loop. The single quote is never
// escaped.
void AppendEscapedMarkup(std::string& out, const char* text, std::size_t length, bool attributeValue) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char* reference = nullptr;
        switch (text[i]) {
        case '&': reference = "&amp;"; break;
        case '<': reference = "&lt;"; break;
        case '>': reference = "&gt;"; break;
        case '"':
            if (attributeValue)
                reference = "&quot;";
            break;
        default: break;
        }
        if (reference) {
            out.append(text + run, i - run);
            out.append(reference);
            run = i + 1;
        }
    }
    out.append(text + run, length - run);
}

CString EscapeMarkupText(const CString& text, bool attributeValue) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.GetLength()));
    AppendEscapedMarkup(out, text, static_cast<std::size_t>(text.GetLength()), attributeValue);
    return CString(out.data(), static_cast<int>(out.size()));
}
