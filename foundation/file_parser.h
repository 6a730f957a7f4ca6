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
    void GetLinks(CString text, CStringList_t& links);

    // Decodes the character references of an attribute value: the five named ones
    // and decimal or hexadecimal numeric references (as UTF-8). Others stay as written.
    static CString DecodeCharacterReferences(const CString& value);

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
