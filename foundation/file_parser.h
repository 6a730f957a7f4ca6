// The program's own HTML scanner. It walks a page held in memory as one
// NUL-terminated 8-bit text with small primitives, each of which looks at one position
// and either consumes a known construct (returning the position behind it) or refuses
// (returning null). It never builds a document tree.
#pragma once

#include "afx.h"
#include "afxtempl.h"

typedef CArray<CString, CString> CStringList_t;

class CFileParser {
public:
    CFileParser();
    virtual ~CFileParser();

    // Position behind `pattern` when the text at `pos` begins with it; null otherwise.
    static LPCTSTR MatchPrefix(LPCTSTR pos, LPCTSTR pattern);
    // The next position when the character at `pos` is a blank (space, tab, LF, CR).
    static LPCTSTR SkipBlank(LPCTSTR pos);

    // Position behind the comment that starts at `pos`; an unterminated comment
    // swallows the rest of the text.
    LPCTSTR SkipComment(LPCTSTR pos);
    // Position behind a run of blanks and comments; null when `pos` is at neither.
    LPCTSTR SkipBlanks(LPCTSTR pos);
    // Reads one word (appended to `word` when given); null at a blank, a comment or a
    // delimiter; the same position at the end of the text.
    LPCTSTR ReadWord(LPCTSTR pos, CString* word);
    // One attribute: a name, optionally "=" and a value. A bare name gets an empty value.
    LPCTSTR ParseAttribute(LPCTSTR pos, CStringList_t* names, CStringList_t* values);
    // A whole tag at `pos`: "<", name, attributes, ">". Position behind the ">".
    LPCTSTR ParseTag(LPCTSTR pos, CString& tagName, CStringList_t& names, CStringList_t& values);
    // A link tag (<a ... href=...>) at `pos`: its decoded href goes to `link`.
    LPCTSTR GetNextLink(LPCTSTR pos, CString* link);
    // Every link target of a page, in document order, duplicates and empty ones kept.
    void GetLinks(const CString& text, CStringList_t& links);

    // Decodes the character references of an attribute value: the five named ones
    // and decimal or hexadecimal numeric references (as UTF-8). Others stay as written.
    static CString DecodeCharacterReferences(const CString& value);

    // ---- Readers and text cleaners beside the link extractor ---------------------------
    // They collect into a caller's array without emptying it first.

    // Value of the first attribute named exactly `name`; `defaultValue` when none is.
    static CString GetAttributeValue(const CStringList_t& names, const CStringList_t& values, LPCTSTR name,
                                     LPCTSTR defaultValue);
    // `output` receives the text up to the first `pattern`; position behind the pattern.
    static LPCTSTR ReadUntil(LPCTSTR pos, LPCTSTR pattern, CString& output);
    // A link tag "<a" at `pos` with its visible text up to "</a>"; position behind it.
    LPCTSTR GetLinkWithText(LPCTSTR pos, CString& link, CString& text);
    // The words of the page's first "keywords" or "keyphrases" meta tag.
    void GetMetaKeywords(CString text, CStringList_t& keywords);
    static void SplitKeywords(CString text, CStringList_t& keywords);
    void GetImageAlts(CString text, CStringList_t& alts);
    void GetTitleAttributes(CString text, CStringList_t& titles);
    // The cleaned contents of every "<name>...</name>" (name in lower case).
    void GetElementTexts(CString text, LPCTSTR name, CStringList_t& texts);
    // The values of the wanted attributes of the tag `tagName` at `pos`; null unless the
    // output then holds one value per wanted name.
    LPCTSTR GetTagAttributes(LPCTSTR pos, LPCTSTR tagName, const CStringList_t* wanted, CStringList_t* output);
    LPCTSTR ReadElement(LPCTSTR pos, LPCTSTR name, CString& output);
    static bool IsPageUrl(const CString& url);
    // The link as an absolute address when it stays on the site; empty otherwise.
    static CString ResolveLink(const CString& siteHost, const CString& pageUrl, const CString& link);
    // The page-type links of the page that stay on the site, resolved.
    void GetPageLinks(CString text, const CString& siteHost, const CString& pageUrl, CStringList_t& links);

    static CString CleanText(CString text);
    static CString StripTagsAndReferences(const CString& text);
    // "&#NNN;" at `pos`: the character with that code (modulo 256); never character 0.
    static LPCTSTR ReadCharReference(LPCTSTR pos, char& character);
    static CString TrimSpaces(CString text);
    static CString TrimAndStripBrackets(CString text);
    static CString Unquote(CString text);
    static void StripScripts(CString& text);
    static void StripStyles(CString& text);
    static void StripComments(CString& text);
    static void StripOptions(CString& text);
    static void StripTags(CString& text);
    static void StripEntities(CString& text);
    static void CollapseSpaces(CString& text);
    static void PunctuationToSpaces(CString& text);
    // The first position of text behind the next tag (and the tags that follow it).
    static LPCTSTR SkipToText(LPCTSTR pos);

    // ---- Percent encoding, query strings and list splitting ----------------------------
    static CString ByteToHex(BYTE byte);
    static CString HexEncode(const CString& text);
    static CString CharToPercent(char character);
    static CString PercentEncodeAll(const CString& text);
    // Query-string form: "%" first, "+" and the reserved characters as codes, blanks as "+".
    static CString UrlEncode(const CString& text);
    static int HexDigitValue(char character);
    // The byte of the two digits behind the "%" at `pos`.
    static BYTE HexPairToByte(LPCTSTR pos);
    static CString PercentTripletToChar(const CString& triplet);
    // Every percent code decoded once, left to right; a lone "%" or a bad code goes.
    static CString DecodePercent(const CString& text);
    static LPCTSTR ReadQueryPair(LPCTSTR pos, CString& name, CString& value);
    static void SplitQuery(const CString& query, CStringList_t& names, CStringList_t& values);
    // Address parts before and behind the first "." and the query's names and values.
    void SplitUrl(const CString& url);
    CString GetQueryValue(const CString& name) const;
    // The two-letter codes that ReadKnownCode accepts; the caller fills them.
    CStringList_t& GetKnownCodes() { return m_arrFourth; }
    LPCTSTR ReadKnownCode(LPCTSTR pos, CString& code) const;
    static bool ArrayContains(const CString& text, const CStringList_t& list);
    static void CountDuplicates(CStringList_t& list, CArray<int, int>* counts);
    static void SortByCount(CStringList_t& list, CArray<int, int>& counts);
    static bool IsAllDigits(const CString& text);
    static bool IsGreater(const CString& first, const CString& second);
    // Keeps every other byte of 16-bit ASCII text, ending it at half the length.
    static void NarrowInPlace(char* buffer, int length);
    static bool HasNoNul(const void* block, size_t size);

    static void SplitLines(const CString& text, CStringList_t& lines);
    static void SplitList(CString text, CStringList_t& items);
    // False when a line longer than the line bound was left out.
    static bool SplitTrimmedLines(CString text, CStringList_t& lines);
    static void SplitFields(const CString& text, CStringList_t& fields);
    static void SplitSearchWords(const CString& text, CStringList_t& wanted, CStringList_t& unwanted);
    static void SplitWords(const CString& text, CStringList_t& words);
    static void SplitRecords(const CString& text, CStringList_t& records);
    static void SplitLinesLf(CString text, CStringList_t& lines);
    static void SplitAt(const CString& text, CStringList_t& pieces, char separator);

    // ---- Quote, commodity and access-log readers ----------------------------------------
    // The whole file in a new NUL-terminated block from malloc (the caller frees it), or
    // null. The file is opened for reading only and others may go on using it.
    static char* ReadWholeFile(LPCTSTR path);
    static LPCTSTR ReadDigit(LPCTSTR pos, DWORD& value);
    static LPCTSTR ReadUInt(LPCTSTR pos, DWORD& value);
    static LPCTSTR ReadDate8(LPCTSTR pos, DWORD& value);
    // A decimal number in thousandths: "12.5" is 12500.
    static LPCTSTR ReadMilli(LPCTSTR pos, DWORD& value);
    static LPCTSTR ReadNumberWithCommas(LPCTSTR pos, int& value);
    static LPCTSTR ReadNumberWithNbsp(LPCTSTR pos, int& value);
    static LPCTSTR ReadBoldNumber(LPCTSTR pos, int& value);
    static LPCTSTR ReadBoldNumberWithNbsp(LPCTSTR pos, int& value);
    static LPCTSTR SkipHeaderLine(LPCTSTR pos);
    // Date, open, high, low, close, volume, open interest: one value appended to each.
    static LPCTSTR ParseQuoteLine(LPCTSTR pos, CDWordArray& dates, CDWordArray& opens, CDWordArray& highs,
                                  CDWordArray& lows, CDWordArray& closes, CDWordArray& volumes,
                                  CDWordArray& openInterests);
    static bool ReadQuotesFile(LPCTSTR path, CDWordArray& dates, CDWordArray& opens, CDWordArray& highs,
                               CDWordArray& lows, CDWordArray& closes, CDWordArray& volumes,
                               CDWordArray& openInterests);
    LPCTSTR ReadQuoteRow(LPCTSTR pos, CString& text1, CString& text2, CString& text3, CString& text4, int& number1,
                         int& number2, float& price1, float& price2, int& number3);
    void ReadQuoteTable(const CString& page, CStringList_t& texts1, CStringList_t& texts2, CStringList_t& texts3,
                        CStringList_t& texts4, CArray<int, int>& numbers1, CArray<int, int>& numbers2,
                        CArray<float, float>& prices1, CArray<float, float>& prices2, CArray<int, int>& numbers3);
    LPCTSTR ReadSectionTag(LPCTSTR pos, CString* name);
    LPCTSTR ReadCommodityTag(LPCTSTR pos, CString* name, CString* exchange, CString* symbol);
    LPCTSTR MatchSectionEnd(LPCTSTR pos);
    // All four arrays, or none for a trial read.
    LPCTSTR ReadSection(LPCTSTR pos, CStringList_t* sections, CStringList_t* names, CStringList_t* exchanges,
                        CStringList_t* symbols);
    bool ReadCommodityFile(LPCTSTR path, CStringList_t& sections, CStringList_t& names, CStringList_t& exchanges,
                           CStringList_t& symbols);
    static LPCTSTR ReadUntilChar(LPCTSTR pos, char character, CString& output);
    static LPCTSTR ReadIPv4(LPCTSTR pos, DWORD& address);
    // The parts of an access-log time stamp such as "[10/Oct/2000:13:55:36 -0700]";
    // month 1-12, 0 for a name that is no month.
    struct LogTimestamp {
        int day = 0;
        int month = 0;
        int year = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
    };
    static LPCTSTR ReadLogTimestamp(LPCTSTR pos, LogTimestamp& timestamp);
    static LPCTSTR ReadRequest(LPCTSTR pos, CString& path);
    static LPCTSTR ReadQuoted(LPCTSTR pos, CString& text);
    // One line of the combined access-log format; the size stays untouched when it is "-".
    static LPCTSTR ParseLogLine(LPCTSTR pos, DWORD& address, LogTimestamp& timestamp, CString& path, DWORD& status,
                                DWORD& size, CString& referrer);

protected:
    // Used by the URL splitter and the code reader of the parser's other readers.
    CString m_sFirst;
    CString m_sSecond;
    CStringList_t m_arrFirst;
    CStringList_t m_arrSecond;
    CStringList_t m_arrThird;
    CStringList_t m_arrFourth;
};

// Characters that start and end a tag; shared with the tag-stripping text cleaners.
extern const char kTagOpen;
extern const char kTagClose;
