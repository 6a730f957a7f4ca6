/*
 * Checks CString, a byte string, and CStringW, its UTF-16 counterpart, against Windows-style
 * string rules: construction, indexing, searching, editing, trimming, case, comparison, raw buffer
 * access, formatting and loading text by resource id. Most results are read back through Bytes,
 * which copies the stored length rather than stopping at a NUL, so embedded zero bytes and high
 * bytes stay visible in every comparison. The string resource loader is process-wide:
 * LoadStringThroughTheInstalledLoader expects none at its start, installs TestLoader and sets it
 * back to null at its end. The last test sits outside the anonymous namespace and checks that a
 * freed long block is handed to the next long text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/cstring.h"
#include "platform/core/exceptions.h"

namespace {

// Builds the std::string from GetString and GetLength together, so a text of a, NUL, b compares as
// three bytes; a conversion through const char* alone would end at the NUL.
std::string Bytes(const CString& s) { return std::string(s.GetString(), static_cast<std::size_t>(s.GetLength())); }

TEST(CString, EmbeddedNulAndHighBytesAreOrdinary) {
    const char raw[] = {'a', '\0', 'b', '\xE9', '\xFF'};
    // The length constructor takes all five bytes, NUL included, so GetLength is 5 rather than the
    // 1 a NUL-terminated read would give.
    CString s(raw, 5);
    EXPECT_EQ(5, s.GetLength());
    EXPECT_EQ('\0', s[1]);
    EXPECT_EQ('\xE9', s.GetAt(3));
    // Find returns 4 for the 0xFF byte and 2 for 'b': the search runs past the NUL at index 1 and
    // treats high bytes like any other value.
    EXPECT_EQ(4, s.Find('\xFF'));
    EXPECT_EQ(2, s.Find('b'));
    CString copy = s;
    // Appending makes the copy 6 bytes long; the expected value is built from raw with an explicit
    // length so its NUL survives into the comparison.
    copy += 'x';
    EXPECT_EQ(6, copy.GetLength());
    EXPECT_EQ(std::string(raw, 5) + "x", Bytes(copy));
    EXPECT_EQ(5, s.GetLength()) << "a copy must not share its text";
    // A byte above 0x7F sorts after every ASCII byte.
    EXPECT_LT(CString("z").Compare("\xC3\xA9"), 0);
}

TEST(CString, ConstructorsAndEmpty) {
    EXPECT_TRUE(CString().IsEmpty());
    // The cast picks the char-pointer constructor, and a null pointer yields an empty text rather
    // than a failure.
    EXPECT_TRUE(CString(static_cast<LPCSTR>(nullptr)).IsEmpty());
    // The character-and-count constructor repeats the character, and a count of 0 gives an empty
    // text.
    EXPECT_EQ("---", Bytes(CString('-', 3)));
    EXPECT_TRUE(CString('-', 0).IsEmpty());
    // With a length, only the first 2 of the 3 bytes are copied.
    EXPECT_EQ("ab", Bytes(CString("abc", 2)));
    // A UTF-16 argument is converted to UTF-8 bytes.
    EXPECT_EQ("caf\xC3\xA9", Bytes(CString(u"caf\u00e9")));
    // The four-byte UTF-8 sequence becomes a surrogate pair in the UTF-16 text, and converting
    // back gives the original bytes, so the round trip loses nothing for characters outside the
    // 16-bit range.
    CStringW wide("caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(std::u16string(u"caf\u00e9 \U0001F600"), wide.str());
    EXPECT_EQ("caf\xC3\xA9 \xF0\x9F\x98\x80", Bytes(CString(wide)));
    CString s("x");
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    // afxEmptyString reads as a zero-length C string.
    EXPECT_STREQ("", afxEmptyString.GetString());
}

TEST(CString, GetAtOutOfRangeThrowsInvalidArgument) {
    CString s("ab");
    // Index 2 equals the length and is already out of range: valid indices run from 0 to
    // GetLength() - 1, and both negative and far indices throw.
    for (int index : {-1, 2, 100}) {
        try {
            s.GetAt(index);
            ADD_FAILURE() << "GetAt(" << index << ") must throw";
        } catch (CException* e) {
            // The exception arrives as a pointer to a CException subclass; IsKindOf confirms the
            // exact class and Delete releases it, once per loop pass.
            EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CInvalidArgException)));
            e->Delete();
        }
    }
    // SetAt at an index inside the range replaces the byte in place.
    s.SetAt(1, 'z');
    EXPECT_EQ("az", Bytes(s));
}

TEST(CString, LeftMidRightClamp) {
    CString s("abcdef");
    // Each case runs its call while the array is built and keeps a label for the failure message.
    struct Case {
        const char* what;
        CString got;
        const char* expected;
    };
    // Counts are clamped to 0 and to the length: negative counts give an empty text, counts past
    // the end give the whole text. A negative start in Mid moves to 0 without shortening the
    // count, so Mid(-2,3) is "abc", not "a".
    const Case cases[] = {
        {"Left(3)", s.Left(3), "abc"},
        {"Left(-1)", s.Left(-1), ""},
        {"Left(99)", s.Left(99), "abcdef"},
        {"Right(2)", s.Right(2), "ef"},
        {"Right(-5)", s.Right(-5), ""},
        {"Right(99)", s.Right(99), "abcdef"},
        {"Mid(2)", s.Mid(2), "cdef"},
        {"Mid(-3)", s.Mid(-3), "abcdef"},
        {"Mid(6)", s.Mid(6), ""},
        {"Mid(99)", s.Mid(99), ""},
        {"Mid(1,2)", s.Mid(1, 2), "bc"},
        {"Mid(4,99)", s.Mid(4, 99), "ef"},
        {"Mid(1,-1)", s.Mid(1, -1), ""},
        {"Mid(-2,3)", s.Mid(-2, 3), "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.expected), Bytes(c.got)) << c.what;
}

TEST(CString, FindFromPositions) {
    CString s("abcabc");
    struct Case {
        const char* what;
        int got;
        int expected;
    };
    // A start past the end gives -1 and a negative start is treated as 0. An empty search text
    // matches at the start position, so Find("",3) is 3 and an empty text's Find("") is 0, while
    // FindOneOf with an empty set finds nothing.
    const Case cases[] = {
        {"Find('b')", s.Find('b'), 1},
        {"Find('b',2)", s.Find('b', 2), 4},
        {"Find('b',5)", s.Find('b', 5), -1},
        {"Find('a',6) at the end", s.Find('a', 6), -1},
        {"Find('a',100) past the end", s.Find('a', 100), -1},
        {"Find('a',-4)", s.Find('a', -4), 0},
        {"Find(\"ca\")", s.Find("ca"), 2},
        {"Find(\"bc\",2)", s.Find("bc", 2), 4},
        {"Find(\"bc\",5)", s.Find("bc", 5), -1},
        {"Find(\"bc\",100) past the end", s.Find("bc", 100), -1},
        {"Find(\"\",3)", s.Find("", 3), 3},
        {"Find(\"zz\")", s.Find("zz"), -1},
        {"ReverseFind('a')", s.ReverseFind('a'), 3},
        {"ReverseFind('z')", s.ReverseFind('z'), -1},
        {"FindOneOf(\"xc\")", s.FindOneOf("xc"), 2},
        {"FindOneOf(\"xyz\")", s.FindOneOf("xyz"), -1},
        {"FindOneOf(\"\")", s.FindOneOf(""), -1},
        {"empty Find('a')", CString().Find('a'), -1},
        {"empty Find(\"\")", CString().Find(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.got) << c.what;
}

TEST(CString, SpansAndTokens) {
    CString s("123abc456");
    // SpanIncluding returns the leading run of characters from the set; the text starts with '1',
    // which "abc" does not hold, so that span is empty.
    EXPECT_EQ("123", Bytes(s.SpanIncluding("0123456789")));
    EXPECT_EQ("", Bytes(s.SpanIncluding("abc")));
    // SpanExcluding returns everything before the first character from the set, or the whole text
    // when no such character occurs.
    EXPECT_EQ("123", Bytes(s.SpanExcluding("abc")));
    EXPECT_EQ("123abc456", Bytes(s.SpanExcluding(",")));

    CString line(";;one;two;;three;");
    int pos = 0;
    std::string collected;
    // The loop tests pos after each call: Tokenize skips leading and repeated ';' to give one, two
    // and three, and the call after that sets pos to -1 and returns an empty token that is never
    // collected.
    for (CString token = line.Tokenize(";", pos); pos != -1; token = line.Tokenize(";", pos))
        collected += Bytes(token) + "|";
    EXPECT_EQ("one|two|three|", collected);
    EXPECT_EQ(-1, pos);

    int start = 2;
    // An empty delimiter set returns the rest of the text from the start position: "hello" from 2
    // is "llo".
    EXPECT_EQ("llo", Bytes(CString("hello").Tokenize("", start)));
    int none = 0;
    // A text made only of delimiters gives an empty token and -1 straight away.
    EXPECT_TRUE(CString(";;;").Tokenize(";", none).IsEmpty());
    EXPECT_EQ(-1, none);
}

TEST(CString, ReplaceRemoveInsertDelete) {
    CString s("a.b.c");
    // Replace returns the number of replacements, here the two dots.
    EXPECT_EQ(2, s.Replace('.', '/'));
    EXPECT_EQ("a/b/c", Bytes(s));
    // Replacing a character with itself reports 0, even though "a/b/c" holds two slashes.
    EXPECT_EQ(0, s.Replace('/', '/'));

    CString t("aaaa");
    // Matching resumes after each match: "aaaa" matches at 0 and 2, giving "bb".
    EXPECT_EQ(2, t.Replace("aa", "b")) << "matches do not overlap";
    EXPECT_EQ("bb", Bytes(t));
    CString u("x--y--z");
    EXPECT_EQ(2, u.Replace("--", ""));
    EXPECT_EQ("xyz", Bytes(u));
    // An empty search text replaces nothing and returns 0.
    EXPECT_EQ(0, u.Replace("", "q"));
    // A null replacement removes "x". The three calls touch different characters, so the sum is 3
    // and "xyz" becomes "yy&z" in whatever order C++ evaluates the operands.
    EXPECT_EQ(3, u.Replace("x", nullptr) + u.Replace("y", "yy") + u.Replace("z", "&z"));
    EXPECT_EQ("yy&z", Bytes(u));

    CString r("banana");
    // Remove returns how many bytes it dropped: "banana" holds three 'a'.
    EXPECT_EQ(3, r.Remove('a'));
    EXPECT_EQ("bnn", Bytes(r));

    CString i("ac");
    // Insert returns the new length; an index past the end appends and a negative index inserts at
    // the front, so "ac" grows to "abc" (3), "abcde" (5) and ">abcde" (6).
    EXPECT_EQ(3, i.Insert(1, 'b'));
    EXPECT_EQ(5, i.Insert(99, "de"));
    EXPECT_EQ(6, i.Insert(-4, '>'));
    EXPECT_EQ(">abcde", Bytes(i));

    CString d("abcdef");
    // Delete also returns the new length: removing 2 bytes at 1 leaves "adef" (4), a start past
    // the end changes nothing, a count past the end stops at the end ("ad", 2), and Delete(-1)
    // removes one byte at index 0 ("d", 1).
    EXPECT_EQ(4, d.Delete(1, 2));
    EXPECT_EQ("adef", Bytes(d));
    EXPECT_EQ(4, d.Delete(10, 2));
    EXPECT_EQ(2, d.Delete(2, 99));
    EXPECT_EQ(1, d.Delete(-1));
    EXPECT_EQ("d", Bytes(d));
}

TEST(CString, Trimming) {
    struct Case {
        const char* input;
        const char* left;
        const char* right;
        const char* both;
    };
    // The first input shows the default white-space set: space, tab, carriage return, line feed,
    // vertical tab and form feed are all removed from the trimmed side, while the inner space
    // stays.
    const Case cases[] = {
        {" \t\r\n x y \v\f", "x y \v\f", " \t\r\n x y", "x y"},
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"xy", "xy", "xy", "xy"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(c.left), Bytes(CString(c.input).TrimLeft())) << c.input;
        EXPECT_EQ(std::string(c.right), Bytes(CString(c.input).TrimRight())) << c.input;
        EXPECT_EQ(std::string(c.both), Bytes(CString(c.input).Trim())) << c.input;
    }
    // Given a character, Trim removes only that character from both ends.
    EXPECT_EQ("abc", Bytes(CString("xxabcxx").Trim('x')));
    // A string argument is a set: TrimLeft("+-") drops '+' and '-' in any order, and
    // TrimRight("-") drops both trailing dashes.
    EXPECT_EQ("abc--", Bytes(CString("+-abc--").TrimLeft("+-")));
    EXPECT_EQ("+-abc", Bytes(CString("+-abc--").TrimRight("-")));
    EXPECT_EQ("\xC3\xA9", Bytes(CString(" \xC3\xA9 ").Trim())) << "high bytes are not white space";
}

TEST(CString, CaseAndReverse) {
    // MakeLower and MakeUpper change only ASCII letters; the two high bytes keep their values.
    EXPECT_EQ("abc\xC3\x89", Bytes(CString("AbC\xC3\x89").MakeLower())) << "case mapping is ASCII only";
    EXPECT_EQ("ABC\xC3\xA9", Bytes(CString("aBc\xC3\xA9").MakeUpper()));
    EXPECT_EQ("cba", Bytes(CString("abc").MakeReverse()));
    // MakeReverse reverses characters, not bytes: a valid UTF-8 sequence of two or four bytes
    // moves as one unit, and a UTF-16 surrogate pair likewise stays in order.
    EXPECT_EQ("b\xC3\xA9" "a", Bytes(CString("a\xC3\xA9" "b").MakeReverse())) << "a multi-byte character stays whole";
    EXPECT_EQ("\xF0\x9F\x98\x80x", Bytes(CString("x\xF0\x9F\x98\x80").MakeReverse()));
    EXPECT_EQ(std::u16string(u"\U0001F600a"), CStringW(u"a\U0001F600").MakeReverse().str());
    // Bytes that do not form a valid sequence, such as continuation bytes with no lead byte or a
    // lead byte followed by 'z', are reversed one by one.
    EXPECT_EQ("\x80\x80" "a", Bytes(CString("a\x80\x80").MakeReverse())) << "stray bytes are reversed as bytes";
    EXPECT_EQ("\xA9z\xC3", Bytes(CString("\xC3z\xA9").MakeReverse()));
    // A run of 100000 such bytes reverses to itself, which checks that a long invalid run
    // completes with every byte kept.
    std::string manyStray(100000, '\x80');
    EXPECT_EQ(manyStray, Bytes(CString(manyStray.c_str()).MakeReverse()));
}

TEST(CString, CompareIsByteWise) {
    // Sorting "b","A","a","B" by Compare gives "A","B","a","b".
    EXPECT_LT(CString("A").Compare("B"), 0);
    // Comparison uses byte values, so every ASCII capital sorts before every lower-case letter.
    EXPECT_LT(CString("B").Compare("a"), 0);
    EXPECT_LT(CString("a").Compare("b"), 0);
    EXPECT_EQ(0, CString("abc").Compare("abc"));
    EXPECT_GT(CString("abc").Compare("ab"), 0);
    // A prefix sorts before the longer text, and the empty text before any other.
    EXPECT_LT(CString("").Compare("a"), 0);
    EXPECT_EQ(0, CString("ABC").CompareNoCase("abc"));
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    // Case folds to lower case, so '_' (between the two cases) sorts before every letter.
    EXPECT_LT(CString("_").CompareNoCase("A"), 0);
    EXPECT_LT(CString("_").CompareNoCase("a"), 0);
    // Collate is checked only for equality and for the order of "a" and "b".
    EXPECT_EQ(0, CString("same").Collate("same"));
    EXPECT_LT(CString("a").Collate("b"), 0);
}

TEST(CString, OperatorsWithTextsAndCharacters) {
    CString s("ab");
    EXPECT_TRUE(s == "ab");
    EXPECT_TRUE("ab" == s);
    EXPECT_TRUE(s != "abc");
    EXPECT_TRUE(s == CString("ab"));
    // A single character compares as a one-character text, on either side.
    EXPECT_TRUE(CString("a") == 'a');
    EXPECT_TRUE(s < "b");
    EXPECT_TRUE("aa" < s);
    EXPECT_TRUE(s >= "ab");
    EXPECT_TRUE(s <= CString("ac"));
    // "ab" is greater than 'a' because the one-character text is its prefix.
    EXPECT_TRUE(s > 'a');
    // Concatenation accepts texts and single characters on the left or right of a CString.
    EXPECT_EQ("abcd", Bytes(s + "c" + 'd'));
    EXPECT_EQ("xab", Bytes("x" + s));
    EXPECT_EQ("yab", Bytes('y' + s));
    EXPECT_EQ("abab", Bytes(s + s));
    // CString converts implicitly to a const char* pointing at its NUL-terminated bytes.
    const char* p = s;
    EXPECT_STREQ("ab", p);
    CString a("q");
    a += CString("r");
    a += "s";
    a += 't';
    EXPECT_EQ("qrst", Bytes(a));
}

TEST(CString, BufferAccess) {
    CString s("abc");
    // GetBuffer(10) hands out room for at least 10 characters; ReleaseBuffer with no length scans
    // for the first NUL, giving "hello" of length 5.
    char* buffer = s.GetBuffer(10);
    std::strcpy(buffer, "hello");
    s.ReleaseBuffer();
    EXPECT_EQ("hello", Bytes(s));

    buffer = s.GetBuffer(20);
    std::memcpy(buffer, "xy\0z", 4);
    s.ReleaseBuffer(4);
    EXPECT_EQ(std::string("xy\0z", 4), Bytes(s)) << "an explicit length keeps embedded NULs";

    // GetBufferSetLength(3) sets the length to 3 over x, y and NUL; after buffer[0] becomes 'Q',
    // ReleaseBuffer with no length stops at that NUL, so the text is "Qy" of length 2.
    buffer = s.GetBufferSetLength(3);
    EXPECT_EQ(3, s.GetLength());
    buffer[0] = 'Q';
    s.ReleaseBuffer();
    EXPECT_EQ("Qy", Bytes(s));

    CString empty;
    // An empty text can hand out a zero-sized buffer and stays empty after release.
    empty.GetBuffer(0);
    empty.ReleaseBuffer();
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(CString, EmbeddedNulsTakePartInComparisons) {
    CString a("a\0b", 3), b("a\0c", 3);
    // Comparison covers every byte: the texts differ only at index 2, after the NUL, where 'b' is
    // less than 'c'.
    EXPECT_FALSE(a == b);
    EXPECT_LT(a.Compare(b), 0);
    EXPECT_FALSE(a == "a") << "the whole length counts";
    // Against the C string "a", the first bytes are equal and a is longer, so it is greater.
    EXPECT_GT(a.Compare("a"), 0);
}

TEST(CString, StorageThatCannotGrowRaisesTheMemoryException) {
    corvale::text::MemoryExceptionAllocator<char> allocator;
    try {
        // One element more than max_size cannot be met, so allocate throws; the allocator reports
        // it as a CMemoryException pointer that the catcher must Delete.
        allocator.allocate(allocator.max_size() + 1);
        ADD_FAILURE() << "an impossible size must throw";
    } catch (CMemoryException* e) {
        e->Delete();
    }
}

TEST(CStringW, SameOperationsOnUtf16) {
    CStringW s(u"  Men\u00fc Datei  ");
    // Trim on the UTF-16 text removes the two spaces at each end.
    s.Trim();
    EXPECT_EQ(std::u16string(u"Men\u00fc Datei"), s.str());
    // Positions count UTF-16 units: the non-ASCII letter is at 3 and "Datei" starts at 5, so a
    // search from 6 finds nothing.
    EXPECT_EQ(3, s.Find(u'\u00fc'));
    EXPECT_EQ(5, s.Find(u"Datei"));
    EXPECT_EQ(-1, s.Find(u"Datei", 6));
    EXPECT_EQ(1, s.Replace(u"Datei", u"File"));
    // A copy is upper-cased so s keeps its mixed case for the checks that follow; the non-ASCII
    // letter is left as it is.
    EXPECT_EQ(std::u16string(u"MEN\u00fc FILE"), CStringW(s).MakeUpper().str()) << "ASCII case mapping";
    EXPECT_EQ(0, s.CompareNoCase(u"men\u00fc file"));
    EXPECT_TRUE(s == u"Men\u00fc File");
    EXPECT_EQ(std::u16string(u"Men"), s.Left(3).str());
    // Narrowing gives UTF-8 bytes, and assigning them back to a CStringW gives a text equal to s.
    CString narrow(s);
    EXPECT_EQ("Men\xC3\xBC File", Bytes(narrow));
    CStringW back;
    back = narrow;
    EXPECT_TRUE(back == s);
    WCHAR* buffer = back.GetBuffer(3);
    // Writing a terminator at index 3 and releasing without a length makes ReleaseBuffer stop
    // there, leaving 3 units.
    buffer[3] = 0;
    back.ReleaseBuffer();
    EXPECT_EQ(3, back.GetLength());
}

TEST(CString, ThrownAndCaughtByValue) {
    try {
        // CString is thrown and caught by value, unlike the platform exceptions, which travel as
        // pointers.
        throw CString("Error");
    } catch (CString text) {
        EXPECT_EQ("Error", Bytes(text));
    }
}

// Answers only id 42 and leaves text untouched for any other id.
BOOL TestLoader(UINT id, CString& text) {
    if (id != 42)
        return FALSE;
    text = "Forty-two %d";
    return TRUE;
}

TEST(CString, LoadStringThroughTheInstalledLoader) {
    CString s("unchanged");
    // Before a loader is installed, LoadString fails and leaves the text as it was.
    EXPECT_FALSE(s.LoadString(42)) << "no resource layer yet";
    EXPECT_EQ("unchanged", Bytes(s));
    SetStringResourceLoader(TestLoader);
    EXPECT_TRUE(s.LoadString(42));
    EXPECT_EQ("Forty-two %d", Bytes(s));
    EXPECT_FALSE(s.LoadString(43));
    // MAKEINTRESOURCE(42) passed to the constructor loads the text for that id through the same
    // loader.
    EXPECT_EQ("Forty-two %d", Bytes(CString(MAKEINTRESOURCE(42))));
    CString f;
    // With an unsigned id as first argument, Format loads "Forty-two %d" and fills %d with 7.
    f.Format(42u, 7);
    EXPECT_EQ("Forty-two 7", Bytes(f));
    CStringW w;
    EXPECT_TRUE(w.LoadString(42));
    EXPECT_EQ(std::u16string(u"Forty-two %d"), w.str());
    // Resets the process-wide loader so later tests start without one.
    SetStringResourceLoader(nullptr);
}

TEST(CString, FormatTakesCStringsDirectlyOrCast) {
    CString name("site");
    CString s;
    // A CString can be passed straight to %s or cast to LPCTSTR; both print the same text.
    s.Format("%s=%s;%d", name, static_cast<LPCTSTR>(name), 5);
    EXPECT_EQ("site=site;5", Bytes(s));
    // %S takes a CStringW and writes it as narrow text, after the %c character.
    s.AppendFormat(" %c%S", 'x', CStringW(u"w"));
    EXPECT_EQ("site=site;5 xw", Bytes(s));
    struct Named : CString {
        using CString::CString;
    };
    // A class derived from CString is accepted for %s just as CString is.
    s.Format("<%s>", Named("derived"));
    EXPECT_EQ("<derived>", Bytes(s));
    char array[] = "arr";
    s.Format("%s", array);
    EXPECT_EQ("arr", Bytes(s));
}

TEST(CString, FormatOfLongTexts) {
    std::string big(10000, 'x');
    big[5000] = '\xE9';
    CString s;
    // A 10000-byte argument with a high byte in the middle is copied whole between the brackets.
    s.Format("[%s]", big.c_str());
    EXPECT_EQ("[" + big + "]", Bytes(s));
    // Left-justified in a width of 6000, the 1 is followed by 5999 spaces and then '|', so the
    // length is 6001.
    s.Format("%-6000d|", 1);
    EXPECT_EQ(6001, s.GetLength());
    EXPECT_EQ('1', s[0]);
    EXPECT_EQ('|', s[6000]);
}

TEST(CString, AppendsAndTruncates) {
    CString s;
    s.Append("ab");
    // Append with a count takes only the first 2 bytes, "cd".
    s.Append("cdef", 2);
    s.AppendChar('e');
    s.Append(CString("f"));
    EXPECT_EQ("abcdef", Bytes(s));
    // Truncate(2) keeps the first two bytes.
    s.Truncate(2);
    EXPECT_EQ("ab", Bytes(s));
    // SetString with a length replaces the whole text with its first 2 bytes.
    s.SetString("xyz", 2);
    EXPECT_EQ("xy", Bytes(s));
}

}  // namespace

TEST(CString, ALongTextsBlockServesTheNextTextOfAboutItsSize) {
    // Each long text made anew would be fresh pages the system must clear first.
    constexpr int kLong = 24 << 20;
    const void* block = nullptr;
    {
        CString text;
        text.Preallocate(kLong);
        text.Append("first");
        // Only the address is kept; text is destroyed at the closing brace, before next asks for
        // storage.
        block = text.GetString();
    }
    {
        CString next;
        next.Preallocate(kLong - 1000);
        EXPECT_EQ(block, static_cast<const void*>(next.GetString())) << "the freed block is used again";
        next.Append("second");
        EXPECT_STREQ("second", next);
    }
    // A text of much less does not hold on to the long one's block.
    CString shorter;
    // kLong / 4 is 6291456 bytes, a quarter of the freed block's size.
    shorter.Preallocate(kLong / 4);
    EXPECT_NE(block, static_cast<const void*>(shorter.GetString()));
}
