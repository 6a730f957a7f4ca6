/*
 * Tests GUID text conversion. StringFromGUID2 writes the braced upper-case form, CLSIDFromString
 * and IIDFromString parse it back or refuse malformed text with their own error codes, and
 * GuidToText renders well-known interface IDs.
 */
#include "platform/com/guid.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/com/unknown.h"

namespace {

// The interface-support probe the browser pages ask for.
const GUID kProbe = {0x342D1EA0, 0xAE25, 0x11D1, {0x89, 0xC5, 0x00, 0x60, 0x08, 0xC3, 0xFB, 0xFC}};

TEST(Guid, TextRoundTrip) {
    OLECHAR text[40];
    // 39 is the 38 characters of the braced form plus the terminating zero.
    ASSERT_EQ(StringFromGUID2(kProbe, text, 40), 39);
    EXPECT_EQ(std::u16string(text), u"{342D1EA0-AE25-11D1-89C5-006008C3FBFC}");
    CLSID parsed;
    ASSERT_EQ(CLSIDFromString(text, &parsed), S_OK);
    EXPECT_TRUE(IsEqualGUID(parsed, kProbe));
}

TEST(Guid, LowerCaseHexParses) {
    CLSID parsed;
    ASSERT_EQ(CLSIDFromString(u"{342d1ea0-ae25-11d1-89c5-006008c3fbfc}", &parsed), S_OK);
    EXPECT_EQ(parsed, kProbe);
}

TEST(Guid, MalformedTextsAreRefused) {
    // Each text differs from the valid form in one way: braces, length, a separator, a digit, or
    // nothing at all.
    const char16_t* bad[] = {
        u"342D1EA0-AE25-11D1-89C5-006008C3FBFC",    // no braces
        u"{342D1EA0-AE25-11D1-89C5-006008C3FBF}",   // short
        u"{342D1EA0-AE25-11D1-89C5-006008C3FBFCA}", // long
        u"{342D1EA0AAE25-11D1-89C5-006008C3FBFC}",  // separator missing
        u"{342D1EG0-AE25-11D1-89C5-006008C3FBFC}",  // not hex
        u"",
    };
    for (size_t i = 0; i < sizeof(bad) / sizeof(bad[0]); ++i) {
        const char16_t* text = bad[i];
        CLSID parsed;
        EXPECT_EQ(CLSIDFromString(text, &parsed), CO_E_CLASSSTRING) << "case " << i;
        IID iid;
        // The same bad text gives E_INVALIDARG from IIDFromString but CO_E_CLASSSTRING from
        // CLSIDFromString.
        EXPECT_EQ(IIDFromString(text, &iid), E_INVALIDARG);
    }
}

TEST(Guid, BufferTooSmallWritesNothing) {
    OLECHAR text[38] = {u'x'};
    // A buffer of 38 leaves no room for the zero, so the call returns 0 and the first character is
    // left untouched.
    EXPECT_EQ(StringFromGUID2(kProbe, text, 38), 0);
    EXPECT_EQ(text[0], u'x');
}

TEST(Guid, WellKnownInterfaceIds) {
    EXPECT_EQ(corvale::com::GuidToText(IID_IUnknown), "{00000000-0000-0000-C000-000000000046}");
    EXPECT_EQ(corvale::com::GuidToText(IID_IDispatch), "{00020400-0000-0000-C000-000000000046}");
    EXPECT_EQ(corvale::com::GuidToText(IID_IMalloc), "{00000002-0000-0000-C000-000000000046}");
    EXPECT_NE(IID_IUnknown, IID_IDispatch);
}

}  // namespace
