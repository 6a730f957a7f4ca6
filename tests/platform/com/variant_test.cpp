/*
 * Tests the VARIANT helpers VariantInit, VariantCopy, VariantClear and VariantChangeType, covering
 * string ownership, interface reference counts and a table of conversions. Text and Int build
 * variants that the caller must clear; Text allocates a BSTR, which VariantClear frees.
 */
#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"

namespace {

VARIANT Text(const char16_t* text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    return v;
}

VARIANT Int(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

TEST(Variant, InitGivesEmpty) {
    VARIANT v;
    v.vt = VT_I4;
    VariantInit(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST(Variant, CopyDuplicatesTextAndClearFreesIt) {
    VARIANT source = Text(u"https://example.org/a b");
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    EXPECT_EQ(copy.vt, VT_BSTR);
    EXPECT_NE(copy.bstrVal, source.bstrVal) << "a copy owns its own string";
    EXPECT_EQ(std::u16string(copy.bstrVal), u"https://example.org/a b");
    // Clearing the source frees only its own string; the copy still reads the same text.
    EXPECT_EQ(VariantClear(&source), S_OK);
    EXPECT_EQ(source.vt, VT_EMPTY);
    EXPECT_EQ(std::u16string(copy.bstrVal), u"https://example.org/a b");
    VariantClear(&copy);
}

TEST(Variant, CopyAndClearCountInterfaceReferences) {
    auto* object = new corvale::com::NameTableDispatch();
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = object;  // the variant takes the creation reference
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
    // 3 is the variant's reference, the copy's, and this AddRef.
    EXPECT_EQ(object->AddRef(), 3u);
    object->Release();
    VariantClear(&v);
    EXPECT_EQ(object->AddRef(), 2u) << "the copy still holds its reference";
    object->Release();
    VariantClear(&copy);
}

// One row of the conversion table. make builds a fresh source for each run because the loop clears
// it, and the expected value sits in text or in number depending on the target.
struct ChangeCase {
    const char* name;
    VARIANT (*make)();
    VARTYPE target;
    USHORT flags;
    HRESULT expected;
    std::u16string text;  // for VT_BSTR targets
    double number;        // for numeric targets
};

TEST(Variant, ChangeTypeTable) {
    // Worked cases: " 42 " loses its spaces; "2.5" to I4 rounds half to even, giving 2; 40000 is
    // past the I2 maximum 32767; 256 is past the UI1 maximum 255; true converts to -1; empty
    // converts to 0 or to an empty string.
    const ChangeCase cases[] = {
        {"text to I4", [] { return Text(u" 42 "); }, VT_I4, 0, S_OK, u"", 42},
        {"negative text to I4", [] { return Text(u"-17"); }, VT_I4, 0, S_OK, u"", -17},
        {"text to R8 with C decimal point", [] { return Text(u"2.5"); }, VT_R8, 0, S_OK, u"", 2.5},
        {"text half rounds to even", [] { return Text(u"2.5"); }, VT_I4, 0, S_OK, u"", 2},
        {"word is no number", [] { return Text(u"twelve"); }, VT_I4, 0, DISP_E_TYPEMISMATCH, u"", 0},
        {"empty text is no number", [] { return Text(u""); }, VT_I4, 0, DISP_E_TYPEMISMATCH, u"", 0},
        {"text over I2 range", [] { return Text(u"40000"); }, VT_I2, 0, DISP_E_OVERFLOW, u"", 0},
        {"I4 over UI1 range", [] { return Int(256); }, VT_UI1, 0, DISP_E_OVERFLOW, u"", 0},
        {"negative to UI4", [] { return Int(-1); }, VT_UI4, 0, DISP_E_OVERFLOW, u"", 0},
        {"I4 to text", [] { return Int(-2048); }, VT_BSTR, 0, S_OK, u"-2048", 0},
        {"I4 to bool", [] { return Int(5); }, VT_BOOL, 0, S_OK, u"", -1},
        {"true text to bool", [] { return Text(u"True"); }, VT_BOOL, 0, S_OK, u"", -1},
        {"false text to bool", [] { return Text(u"false"); }, VT_BOOL, 0, S_OK, u"", 0},
        {"bool to text", [] { VARIANT v; VariantInit(&v); v.vt = VT_BOOL; v.boolVal = VARIANT_TRUE; return v; },
         VT_BSTR, 0, S_OK, u"-1", 0},
        {"bool to alpha text", [] { VARIANT v; VariantInit(&v); v.vt = VT_BOOL; v.boolVal = VARIANT_TRUE; return v; },
         VT_BSTR, VARIANT_ALPHABOOL, S_OK, u"True", 0},
        {"R8 to text", [] { VARIANT v; VariantInit(&v); v.vt = VT_R8; v.dblVal = 0.1; return v; },
         VT_BSTR, 0, S_OK, u"0.1", 0},
        {"empty to I4", [] { VARIANT v; VariantInit(&v); return v; }, VT_I4, 0, S_OK, u"", 0},
        {"empty to text", [] { VARIANT v; VariantInit(&v); return v; }, VT_BSTR, 0, S_OK, u"", 0},
        {"null to I4", [] { VARIANT v; VariantInit(&v); v.vt = VT_NULL; return v; }, VT_I4, 0, DISP_E_TYPEMISMATCH,
         u"", 0},
        {"INT from I4", [] { return Int(7); }, VT_INT, 0, S_OK, u"", 7},
    };
    for (const ChangeCase& c : cases) {
        VARIANT source = c.make();
        VARIANT result;
        VariantInit(&result);
        HRESULT hr = VariantChangeType(&result, &source, c.flags, c.target);
        EXPECT_EQ(hr, c.expected) << c.name;
        if (hr == S_OK) {
            EXPECT_EQ(result.vt, c.target) << c.name;
            if (c.target == VT_BSTR) {
                // An empty result string may come back as a null BSTR, which is read as empty.
                EXPECT_EQ(std::u16string(result.bstrVal ? result.bstrVal : u""), c.text) << c.name;
            } else {
                VARIANT asDouble;
                VariantInit(&asDouble);
                // Each numeric result, bool included, is read back as a double, so one number
                // column serves every target type; VARIANT_TRUE reads as -1.
                ASSERT_EQ(VariantChangeType(&asDouble, &result, 0, VT_R8), S_OK) << c.name;
                EXPECT_DOUBLE_EQ(asDouble.dblVal, c.number) << c.name;
            }
        } else {
            EXPECT_EQ(result.vt, VT_EMPTY) << c.name << ": a failed conversion leaves the destination alone";
        }
        VariantClear(&result);
        // Clearing the source frees the BSTR made by Text.
        VariantClear(&source);
    }
}

TEST(Variant, ChangeTypeInPlaceFreesTheOldText) {
    VARIANT v = Text(u"123");
    // Source and destination are the same variant, so the old text has to be released as the
    // number replaces it.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 123);
}

TEST(Variant, RoundTripThroughText) {
    // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit a
    // LONG. Writing -2147483648 would give a wider type, which is not allowed in this braced list.
    for (LONG value : {0, 1, -1, 2147483647, -2147483647 - 1}) {
        VARIANT v = Int(value);
        ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
        ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
        EXPECT_EQ(v.lVal, value);
    }
}

TEST(Variant, UnknownTypeIsRefused) {
    VARIANT v;
    VariantInit(&v);
    v.vt = 0x0FF0;
    VARIANT copy;
    VariantInit(&copy);
    EXPECT_EQ(VariantCopy(&copy, &v), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
}

}  // namespace
