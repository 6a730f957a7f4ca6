// A small XML object model: elements with attributes, a reader that turns a text into
// a list of element trees, an indented writer, an archive format, and queries and edits
// over outlines whose nodes are elements named "source".
#pragma once

#include "afx.h"
#include "afxtempl.h"

#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class CFileHandle;

class XMLattribute {
public:
    XMLattribute* Clone() const;
    void Serialize(CArchive& ar);

    CString m_sName;
    CString m_sValue;
};

class XMLelement;
typedef CArray<XMLelement*, XMLelement*> XMLelementArray;

// The search options of FindByName.
struct XMLsearchOptions {
    CString m_sText;
    bool m_bMatchCase = false;
    bool m_bWholeValue = false;
    bool m_bReserved = false;
    bool m_bSearch = false;
};

class XMLelement {
public:
    XMLelement();
    ~XMLelement();
    XMLelement(const XMLelement&) = delete;
    XMLelement& operator=(const XMLelement&) = delete;

    // Access and edits.
    CString LookupValue(const CString& name) const;
    XMLelement* FindChild(const CString& name) const;
    void SetValue(const CString& name, const CString& text, bool throughSources);
    bool AddChild(const CString& name, const CString& text, bool intoSources);
    XMLelement* Clone() const;
    void RemoveProperty(const CString& key, bool throughSources);
    void SortSourcesByName();
    void NumberSources(const CString& number);

    // Queries.
    XMLelement* FindSourceById(int id);
    int CountByName(const CString& name, int& count) const;
    int CountByNameAndText(const CString& name, const CString& text, int& count) const;
    int CountByNameWithOtherText(const CString& name, const CString& text, int& count) const;
    int CountSources(int& count) const;
    bool IsInSourceTree(const XMLelement* target) const;
    bool GetPathTo(XMLelementArray& path, const XMLelement* target);
    void CollectSources(XMLelementArray& result, CStringArray* paths, const CString& prefix);
    void AdoptChildren(XMLelementArray& pool, int parentId);
    void FindByName(const XMLsearchOptions& options, XMLelementArray& result, CStringArray& paths,
                    const CString& prefix, CUIntArray* marks);

    // Output.
    void Write(CFileHandle& file, const CString& indent) const;
    void WriteToTextFile(CStdioFile& file, const CString& indent) const;
    void WriteOutline(CStdioFile& file, const CString& indent) const;
    void Serialize(CArchive& ar);

    // The text with "&", "<" and ">" written as references, as the writer puts it.
    static CString EscapeText(const CString& text);

    int m_bEmptyElement = 0;
    CString m_sName;
    CString m_sText;
    XMLelementArray m_arrChildren;
    CArray<XMLattribute*, XMLattribute*> m_arrAttributes;

private:
    // Each line is built in `line` (reused, so no line costs a new string) and handed
    // to the sink whole; `depth` steps of two blanks follow the caller's indent.
    template <typename Sink>
    void WriteLines(Sink& sink, std::string& line, const CString& indent, int depth) const;
    bool IsSource() const;
};

// The reader. It does not copy the text: the text must stay valid while parsing.
class XMLdocument {
public:
    // Positions are counted in int: a text longer than INT_MAX reads as empty.
    XMLdocument(const char* text, std::size_t length);
    ~XMLdocument();
    XMLdocument(const XMLdocument&) = delete;
    XMLdocument& operator=(const XMLdocument&) = delete;

    // Reads the whole text into the top-level list: true when the text was consumed to
    // its end. On false the elements completed before stay, and GetPosition tells
    // where reading stopped.
    bool Parse();
    // Parse's work in steps of at most `count` top-level elements, so that a caller can
    // take the elements read so far and serve its window between steps: Parse's result
    // once the text is read to its end or to a fault, nothing while more is left.
    std::optional<bool> ParseSome(int count);
    int GetPosition() const { return m_iPosition; }
    // Where the last complete top-level element ends: the part of the text that was read.
    int GetCompletedLength() const { return m_iCompleted; }
    // Takes back an element tree the caller has done with (one of m_arrElements, taken
    // out of the list): the elements read next reuse it. A text read in steps then does
    // not free one step's elements only to allocate as many again for the next, which
    // leaves the heap in pieces that make every later allocation slow.
    void Recycle(XMLelement* element);

    // Deeper nesting than this fails the parse instead of exhausting the stack.
    static constexpr int kMaxDepth = 256;

    XMLelementArray m_arrElements;

private:
    bool AtEnd() const { return m_iPosition >= m_iLength; }
    char Peek(int ahead = 0) const {
        const int at = m_iPosition + ahead;
        return at < m_iLength ? m_pText[at] : '\0';
    }
    template <std::size_t N>
    bool StartsWith(const char (&text)[N]) const {
        constexpr int n = static_cast<int>(N - 1);
        return m_iPosition + n <= m_iLength &&
               std::char_traits<char>::compare(m_pText + m_iPosition, text, static_cast<std::size_t>(n)) == 0;
    }
    void SkipWhiteSpace();
    bool SkipComment();
    bool SkipName();
    bool ReadName(CString& name);
    bool ReadQuotedValue(CString& value);
    bool ParseAttributes(XMLelement* element);
    bool ParseStartTag(XMLelement* element, bool& empty);
    bool ParseContent(XMLelement* element, int depth);
    bool ParseEndTag();
    XMLelement* ParseElement(int depth);
    XMLelement* NewElement();

    int m_iPosition = 0;
    int m_iCompleted = 0;
    int m_iLength = 0;
    const char* m_pText = nullptr;
    std::vector<XMLelement*> m_recycled;
};
