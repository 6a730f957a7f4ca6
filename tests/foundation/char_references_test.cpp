/*
 * Checks that DecodeCharacterReferences turns named, decimal and hexadecimal references into UTF-8
 * and keeps malformed ones as written, and that EscapeMarkupText output decodes back to the
 * original.
 */
#include <gtest/gtest.h>

#include "foundation/char_references.h"

TEST(CharReferences, DecodeAndEscapeRoundTrip) {
    struct Case {
        const char* raw;
        const char* decoded;
    };
    // &#1114112; is one past the highest Unicode code point, so it stays literal like the
    // digitless and stray-letter references; an unterminated &amp also stays.
    const Case cases[] = {
        {"a&amp;b", "a&b"},
        {"&lt;x&gt;", "<x>"},
        {"&#233;&#xE9;", "\xC3\xA9\xC3\xA9"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&amp", "&amp"},
        {"&#;&#x;&#12a;", "&#;&#x;&#12a;"},
        {"&#1114112;", "&#1114112;"},
        {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.decoded, DecodeCharacterReferences(c.raw)) << c.raw;
    const char* text = "a < b && c > \"d\"";
    EXPECT_STREQ("a &lt; b &amp;&amp; c &gt; \"d\"", EscapeMarkupText(text));
    // Quotes become &quot; only when the second argument is true; the call above without it leaves
    // them.
    EXPECT_STREQ("&quot;", EscapeMarkupText("\"", true));
    EXPECT_STREQ(text, DecodeCharacterReferences(EscapeMarkupText(text, true)));
}
