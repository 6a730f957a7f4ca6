/*
 * Holds a tree of elements read from simple markup, then edits, queries, writes and archives it.
 * XMLdocument walks the text once with a position index. ParseElement skips comments and reads a
 * start tag with its attributes; ParseContent then gathers character data and parses nested
 * elements, one level deeper each, until an end tag. Top-level elements go to m_arrElements.
 * ParseSome can stop after a given number of them so the caller can resume later, with
 * m_iCompleted marking the end of the last whole one. Children named "source" form the tree that
 * many queries walk, while other children carry named values read through LookupValue.
 */
#include "foundation/xml_element.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "foundation/char_references.h"
#include "foundation/file_handle.h"

namespace {

const char kNotFound[] = "<Not Found>";
const char kSource[] = "source";

struct SideFile {
    const char* key;
    const char* file;
};
// Element names whose removal also deletes a file of the given name from the element's share
// folder, in RemoveProperty.
const SideFile kSideFiles[] = {
    {"selected", "Select.txt"},       {"expand", "Expand.txt"},       {"checked", "Check.txt"},
    {"hide", "Hide.txt"},             {"color", "Color.txt"},         {"bk_color", "Bk_Color.txt"},
    {"bold", "Bold.txt"},             {"italic", "Italic.txt"},       {"underlined", "Underlined.txt"},
    {"strikeout", "Strikeout.txt"},   {"grayed", "Grayed.txt"},       {"highlighted", "Highlighted.txt"},
    {"readonly", "ReadOnly.txt"},
};

// The reader's character classes as one table: it asks for them at every byte of a name
// or of the space between tags.
enum : unsigned char { kSpaceClass = 1, kNameStartClass = 2, kNameClass = 4 };
struct CharClasses {
    unsigned char of[256] = {};
    // Spaces get the space class only. Letters, '_' and ':' may start or continue a name, while
    // digits, '-' and '.' may only continue one. So "a1" is a name and "1a" is not.
    constexpr CharClasses() {
        for (unsigned char c : std::string_view(" \t\n\v\f\r"))
            of[c] = kSpaceClass;
        for (int c = 0; c < 256; ++c) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            if (letter || c == '_' || c == ':')
                of[c] |= kNameStartClass | kNameClass;
            if ((c >= '0' && c <= '9') || c == '-' || c == '.')
                of[c] |= kNameClass;
        }
    }
};
constexpr CharClasses kCharClasses;
inline bool HasClass(char c, unsigned char charClass) {
    return (kCharClasses.of[static_cast<unsigned char>(c)] & charClass) != 0;
}
inline bool IsXmlSpace(char c) { return HasClass(c, kSpaceClass); }
inline bool IsNameStart(char c) { return HasClass(c, kNameStartClass); }
inline bool IsNameChar(char c) { return HasClass(c, kNameClass); }

bool HasParentStep(const CString& path) {
    // ".." as a whole component, with either separator.
    CString p = path;
    // "a\..\b" becomes "/a/../b/", which holds "/../". "a..b" becomes "/a..b/", which does not.
    p.Replace('\\', '/');
    p = "/" + p + "/";
    return p.Find("/../") >= 0;
}

// Deep structures are archived only as deep as they can be read back.
int g_archiveDepth = 0;

// Counts nested Serialize calls. The destructor undoes the count also when an exception leaves
// Serialize.
struct DepthGuard {
    DepthGuard() { ++g_archiveDepth; }
    ~DepthGuard() { --g_archiveDepth; }
};

}  // namespace

// ---- XMLattribute ----

XMLattribute* XMLattribute::Clone() const {
    XMLattribute* copy = new XMLattribute;
    copy->m_sName = m_sName;
    copy->m_sValue = m_sValue;
    return copy;
}

void XMLattribute::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Version byte 1. On loading the byte is read but not checked.
        ar << static_cast<BYTE>(1);
        ar << m_sName;
        ar << m_sValue;
    } else {
        BYTE version = 0;
        ar >> version;
        ar >> m_sName;
        ar >> m_sValue;
    }
}

// ---- XMLelement: access and edits ----

XMLelement::XMLelement() = default;

XMLelement::~XMLelement() {
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i)
        delete m_arrChildren[i];
    for (INT_PTR i = 0; i < m_arrAttributes.GetSize(); ++i)
        delete m_arrAttributes[i];
}

bool XMLelement::IsSource() const { return m_sName.Compare(kSource) == 0; }

// An absent child reads as the text "<Not Found>", which callers compare against.
CString XMLelement::LookupValue(const CString& name) const {
    XMLelement* child = FindChild(name);
    return child ? child->m_sText : CString(kNotFound);
}

XMLelement* XMLelement::FindChild(const CString& name) const {
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i)
        if (m_arrChildren[i]->m_sName.Compare(name) == 0)
            return m_arrChildren[i];
    return nullptr;
}

// A missing child is added first, so the loop below always finds one. Without throughSources only
// the first child of that name is set. With it, every child of that name is set, and each "source"
// child is set the same way, adding the child there if needed.
void XMLelement::SetValue(const CString& name, const CString& text, bool throughSources) {
    if (!FindChild(name))
        AddChild(name, text, false);
    // Setting "source" itself through the sources would chase the children it sets.
    const bool recurse = throughSources && name.Compare(kSource) != 0;
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i) {
        XMLelement* child = m_arrChildren[i];
        if (child->m_sName.Compare(name) == 0) {
            child->m_sText = text;
            if (!throughSources)
                return;
        }
        if (recurse && child->IsSource())
            child->SetValue(name, text, true);
    }
}

// The child always goes to the end, even when one of that name exists. The result is always true.
bool XMLelement::AddChild(const CString& name, const CString& text, bool intoSources) {
    const INT_PTR existing = m_arrChildren.GetSize();
    XMLelement* child = new XMLelement;
    child->m_sName = name;
    child->m_sText = text;
    m_arrChildren.Add(child);
    if (intoSources) {
        // Only the sources that were there before: a new "source" child is not a target.
        for (INT_PTR i = 0; i < existing; ++i)
            if (m_arrChildren[i]->IsSource())
                m_arrChildren[i]->AddChild(name, text, true);
    }
    return true;
}

XMLelement* XMLelement::Clone() const {
    XMLelement* copy = new XMLelement;
    copy->m_bEmptyElement = m_bEmptyElement;
    copy->m_sName = m_sName;
    copy->m_sText = m_sText;
    for (INT_PTR i = 0; i < m_arrAttributes.GetSize(); ++i)
        copy->m_arrAttributes.Add(m_arrAttributes[i]->Clone());
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i)
        copy->m_arrChildren.Add(m_arrChildren[i]->Clone());
    return copy;
}

// Removes every child named key, then does the same in each remaining "source" child when
// throughSources is set.
void XMLelement::RemoveProperty(const CString& key, bool throughSources) {
    const char* sideFile = nullptr;
    for (const SideFile& entry : kSideFiles)
        if (key.Compare(entry.key) == 0)
            sideFile = entry.file;

    for (INT_PTR i = 0; i < m_arrChildren.GetSize();) {
        XMLelement* child = m_arrChildren[i];
        if (child->m_sName.Compare(key) != 0) {
            ++i;
            continue;
        }
        // i is not advanced, so the child that moves into this slot is checked next.
        m_arrChildren.RemoveAt(i);
        delete child;
        if (!sideFile)
            continue;
        // The side file is deleted only inside a share folder that really exists; the
        // folder comes from the data, so it may not climb out with "..".
        CString share = LookupValue("share_path");
        if (share.IsEmpty() || share.Compare(kNotFound) == 0 || HasParentStep(share))
            continue;
        DWORD attributes = GetFileAttributes(share);
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        char last = share[share.GetLength() - 1];
        if (last != '\\' && last != '/')
            share += "\\";
        DeleteFile(share + sideFile);
    }
    if (throughSources)
        for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i)
            if (m_arrChildren[i]->IsSource())
                m_arrChildren[i]->RemoveProperty(key, true);
}

// A selection sort among the "source" children only. Other children keep their slots, and the
// sources are reordered within the slots they held. Names compare case-sensitively. With sources
// at slots 0, 2 and 3 named c, a and b, the first pass swaps slots 0 and 2, giving a, c, b. The
// pass at slot 2 swaps 2 and 3, giving a, b, c.
void XMLelement::SortSourcesByName() {
    const INT_PTR count = m_arrChildren.GetSize();
    for (INT_PTR i = 0; i < count; ++i) {
        if (!m_arrChildren[i]->IsSource())
            continue;
        INT_PTR smallest = -1;
        CString smallestName = m_arrChildren[i]->LookupValue("name");
        for (INT_PTR j = i + 1; j < count; ++j) {
            if (!m_arrChildren[j]->IsSource())
                continue;
            CString name = m_arrChildren[j]->LookupValue("name");
            if (name.Compare(smallestName) < 0) {
                smallest = j;
                smallestName = name;
            }
        }
        if (smallest >= 0) {
            XMLelement* swap = m_arrChildren[i];
            m_arrChildren[i] = m_arrChildren[smallest];
            m_arrChildren[smallest] = swap;
        }
    }
}

// Called with "1." on an element named Root, the name becomes "1. Root". Its second "source" child
// is numbered "1.2." and named "1.2. Child". Its children get "1.2.1." and on.
void XMLelement::NumberSources(const CString& number) {
    SetValue("name", number + " " + LookupValue("name"), false);
    int k = 0;
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i) {
        if (!m_arrChildren[i]->IsSource())
            continue;
        CString childNumber;
        childNumber.Format("%s%d.", static_cast<LPCTSTR>(number), ++k);
        m_arrChildren[i]->NumberSources(childNumber);
    }
}

// ---- XMLelement: queries ----

XMLelement* XMLelement::FindSourceById(int id) {
    // atoi reads "<Not Found>" as 0, so with id 0 an element without an "id" child matches. Only
    // "source" children are searched below this element.
    if (std::atoi(LookupValue("id")) == id)
        return this;
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i)
        if (m_arrChildren[i]->IsSource())
            if (XMLelement* hit = m_arrChildren[i]->FindSourceById(id))
                return hit;
    return nullptr;
}

// count is added to, not reset, so the caller starts it at zero. This element and every descendant
// count, not only sources. The result is the same total.
int XMLelement::CountByName(const CString& name, int& count) const {
    if (m_sName.Compare(name) == 0)
        ++count;
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i)
        m_arrChildren[i]->CountByName(name, count);
    return count;
}

int XMLelement::CountByNameAndText(const CString& name, const CString& text, int& count) const {
    if (m_sName.Compare(name) == 0 && m_sText.Compare(text) == 0)
        ++count;
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i)
        m_arrChildren[i]->CountByNameAndText(name, text, count);
    return count;
}

int XMLelement::CountByNameWithOtherText(const CString& name, const CString& text, int& count) const {
    if (m_sName.Compare(name) == 0 && m_sText.Compare(text) != 0)
        ++count;
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i)
        m_arrChildren[i]->CountByNameWithOtherText(name, text, count);
    return count;
}

// Counts "source" descendants reached only through "source" children, not this element itself.
int XMLelement::CountSources(int& count) const {
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i)
        if (m_arrChildren[i]->IsSource()) {
            ++count;
            m_arrChildren[i]->CountSources(count);
        }
    return count;
}

bool XMLelement::IsInSourceTree(const XMLelement* target) const {
    if (target == this)
        return true;
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i)
        if (m_arrChildren[i]->IsSource() && m_arrChildren[i]->IsInSourceTree(target))
            return true;
    return false;
}

// The path is filled from the target up: target first, this element last. Nothing is added when
// the target is not under this element.
bool XMLelement::GetPathTo(XMLelementArray& path, const XMLelement* target) {
    if (target == this) {
        path.Add(this);
        return true;
    }
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i)
        if (m_arrChildren[i]->IsSource() && m_arrChildren[i]->GetPathTo(path, target)) {
            path.Add(this);
            return true;
        }
    return false;
}

// The prefix takes every ancestor's name, this element's included even when it is not a source. A
// non-source root "R" holding source "A", which holds source "B", gives the paths "R/A" and
// "R/A/B".
void XMLelement::CollectSources(XMLelementArray& result, CStringArray* paths, const CString& prefix) {
    const CString name = LookupValue("name");
    if (IsSource()) {
        result.Add(this);
        if (paths)
            paths->Add(prefix + name);
    }
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i)
        if (m_arrChildren[i]->IsSource())
            m_arrChildren[i]->CollectSources(result, paths, prefix + name + "/");
}

void XMLelement::AdoptChildren(XMLelementArray& pool, int parentId) {
    // Walks backward so that RemoveAt does not shift a not-yet-seen entry into an index already
    // passed.
    for (INT_PTR i = pool.GetSize() - 1; i >= 0; --i) {
        XMLelement* candidate = pool[i];
        // An element that holds this one would make the tree a loop.
        if (candidate->IsInSourceTree(this))
            continue;
        // Any element whose "parent_id" equals parentId moves from the pool into this element.
        // Each "source" child then adopts its own children by its "id", so one call on the root
        // builds the whole tree.
        if (std::atoi(candidate->LookupValue("parent_id")) == parentId) {
            pool.RemoveAt(i);
            m_arrChildren.Add(candidate);
        }
    }
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i)
        if (m_arrChildren[i]->IsSource())
            m_arrChildren[i]->AdoptChildren(pool, std::atoi(m_arrChildren[i]->LookupValue("id")));
}

// This element is tested whether or not it is a source, and only "source" children are searched
// below it. The paths use "\" between names, and marks, when given, get one entry per hit.
void XMLelement::FindByName(const XMLsearchOptions& options, XMLelementArray& result, CStringArray& paths,
                            const CString& prefix, CUIntArray* marks) {
    const CString name = LookupValue("name");
    if (options.m_bSearch && !options.m_sText.IsEmpty()) {
        CString value = name;
        // Only the element's name is lowered. options.m_sText is used as given, so for a search
        // that ignores case it must already be lowercase.
        if (!options.m_bMatchCase)
            value.MakeLower();
        bool match = value.Find(options.m_sText) >= 0 && (!options.m_bWholeValue || value == options.m_sText);
        if (match) {
            result.Add(this);
            paths.Add(prefix + name);
            if (marks)
                marks->Add(static_cast<UINT>(-1));
        }
    }
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i)
        if (m_arrChildren[i]->IsSource())
            m_arrChildren[i]->FindByName(options, result, paths, prefix + name + "\\", marks);
}

// ---- XMLelement: output ----

CString XMLelement::EscapeText(const CString& text) { return EscapeMarkupText(text); }

// One line buffer is reused for every element to keep its allocation. Only the name and text are
// written: attributes are not, and an element with no children is written as an open and close
// pair on one line. With indent "\t" and depth 1, a leaf a holding x gives "\t  <a>x</a>\n".
template <typename Sink>
void XMLelement::WriteLines(Sink& sink, std::string& line, const CString& indent, int depth) const {
    auto start = [&] {
        line.assign(indent, static_cast<std::size_t>(indent.GetLength()));
        line.append(static_cast<std::size_t>(depth) * 2, ' ');
    };
    auto name = [&] { line.append(m_sName, static_cast<std::size_t>(m_sName.GetLength())); };
    start();
    line += '<';
    name();
    line += '>';
    AppendEscapedMarkup(line, m_sText, static_cast<std::size_t>(m_sText.GetLength()));
    if (m_arrChildren.GetSize() == 0) {
        line += "</";
        name();
        line += ">\n";
        sink(line);
        return;
    }
    line += '\n';
    sink(line);
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i)
        m_arrChildren[i]->WriteLines(sink, line, indent, depth + 1);
    start();
    line += "</";
    name();
    line += ">\n";
    sink(line);
}

void XMLelement::Write(CFileHandle& file, const CString& indent) const {
    std::string line;
    auto sink = [&](const std::string& text) { file.WriteText(text.data(), static_cast<DWORD>(text.size())); };
    WriteLines(sink, line, indent, 0);
}

void XMLelement::WriteToTextFile(CStdioFile& file, const CString& indent) const {
    std::string line;
    auto sink = [&](const std::string& text) { file.WriteString(text.c_str()); };
    WriteLines(sink, line, indent, 0);
}

void XMLelement::WriteOutline(CStdioFile& file, const CString& indent) const {
    file.WriteString(indent + LookupValue("name") + "\n");
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i)
        if (m_arrChildren[i]->IsSource())
            m_arrChildren[i]->WriteOutline(file, indent + "  ");
}

// Each nested call raises g_archiveDepth. More than kMaxDepth levels throws an archive exception,
// so loading cannot nest more deeply than the parser accepts.
void XMLelement::Serialize(CArchive& ar) {
    DepthGuard depth;
    if (g_archiveDepth > XMLdocument::kMaxDepth)
        AfxThrowArchiveException(CArchiveException::badIndex);
    if (ar.IsStoring()) {
        // Version 2. The record is: name, text, empty flag, a reserved zero, the attribute count,
        // the attributes, the child count and the children.
        ar << static_cast<BYTE>(2);
        ar << m_sName;
        ar << m_sText;
        ar << static_cast<LONG>(m_bEmptyElement);
        ar << static_cast<LONG>(0);
        ar << static_cast<LONG>(m_arrAttributes.GetSize());
        for (INT_PTR i = 0; i < m_arrAttributes.GetSize(); ++i)
            m_arrAttributes[i]->Serialize(ar);
        ar << static_cast<LONG>(m_arrChildren.GetSize());
        for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i)
            m_arrChildren[i]->Serialize(ar);
        return;
    }
    BYTE version = 0;
    LONG flag = 0;
    LONG reserved = 0;
    LONG count = 0;
    ar >> version;
    ar >> m_sName;
    ar >> m_sText;
    ar >> flag;
    m_bEmptyElement = flag;
    ar >> reserved;
    // Loaded attributes and children are added to what the element already holds.
    ar >> count;
    // Every record takes bytes, so a damaged count ends at the archive's end.
    for (LONG i = 0; i < count; ++i) {
        XMLattribute* attribute = new XMLattribute;
        // A record that fails to load is deleted here before the exception goes on, since no array
        // owns it yet.
        try {
            attribute->Serialize(ar);
        } catch (...) {
            delete attribute;
            throw;
        }
        m_arrAttributes.Add(attribute);
    }
    ar >> count;
    for (LONG i = 0; i < count; ++i) {
        XMLelement* child = new XMLelement;
        try {
            child->Serialize(ar);
        } catch (...) {
            delete child;
            throw;
        }
        m_arrChildren.Add(child);
    }
}

// ---- XMLdocument ----

XMLdocument::XMLdocument(const char* text, std::size_t length)
    : m_iLength(length > static_cast<std::size_t>(INT_MAX) ? 0 : static_cast<int>(length)), m_pText(text) {}

XMLdocument::~XMLdocument() {
    for (INT_PTR i = 0; i < m_arrElements.GetSize(); ++i)
        delete m_arrElements[i];
    for (XMLelement* element : m_recycled)
        delete element;
}

// Each element of the subtree goes to the pool, children first. The attributes are deleted, not
// pooled.
void XMLdocument::Recycle(XMLelement* element) {
    if (!element)
        return;
    // Emptied in place: the arrays and texts keep their blocks for the next use.
    for (INT_PTR i = 0; i < element->m_arrChildren.GetSize(); ++i)
        Recycle(element->m_arrChildren[i]);
    // RemoveAt rather than RemoveAll, so the arrays keep their allocations for the next use.
    element->m_arrChildren.RemoveAt(0, element->m_arrChildren.GetSize());
    for (INT_PTR i = 0; i < element->m_arrAttributes.GetSize(); ++i)
        delete element->m_arrAttributes[i];
    element->m_arrAttributes.RemoveAt(0, element->m_arrAttributes.GetSize());
    element->m_bEmptyElement = 0;
    element->m_sName.Empty();
    element->m_sText.Empty();
    m_recycled.push_back(element);
}

// A recycled element comes back empty from Recycle, so it behaves like a new one.
XMLelement* XMLdocument::NewElement() {
    if (m_recycled.empty())
        return new XMLelement;
    XMLelement* element = m_recycled.back();
    m_recycled.pop_back();
    return element;
}

void XMLdocument::SkipWhiteSpace() {
    while (!AtEnd() && IsXmlSpace(m_pText[m_iPosition]))
        ++m_iPosition;
}

// Called at "<!--": the four bytes are stepped over before the search for "-->". The loop bound
// keeps the three-byte compare inside the text. An unclosed comment consumes the rest and gives
// false.
bool XMLdocument::SkipComment() {
    m_iPosition += 4;
    while (m_iPosition + 3 <= m_iLength) {
        if (std::memcmp(m_pText + m_iPosition, "-->", 3) == 0) {
            m_iPosition += 3;
            return true;
        }
        ++m_iPosition;
    }
    m_iPosition = m_iLength;
    return false;
}

bool XMLdocument::SkipName() {
    if (AtEnd() || !IsNameStart(Peek()))
        return false;
    ++m_iPosition;
    while (!AtEnd() && IsNameChar(m_pText[m_iPosition]))
        ++m_iPosition;
    return true;
}

// SetString reuses the name's buffer when a recycled element is filled.
bool XMLdocument::ReadName(CString& name) {
    const int start = m_iPosition;
    if (!SkipName())
        return false;
    name.SetString(m_pText + start, m_iPosition - start);
    return true;
}

// Either quote may open the value, and only the same quote closes it, so 'a"b' gives a"b. An
// unclosed value gives false. The value is trimmed before references are decoded.
bool XMLdocument::ReadQuotedValue(CString& value) {
    SkipWhiteSpace();
    char quote = Peek();
    if (AtEnd() || (quote != '"' && quote != '\''))
        return false;
    int start = ++m_iPosition;
    while (!AtEnd() && Peek() != quote)
        ++m_iPosition;
    if (AtEnd())
        return false;
    value = CString(m_pText + start, m_iPosition - start);
    ++m_iPosition;
    value.Trim();
    value = DecodeCharacterReferences(value);
    return true;
}

// Ends with true at any byte that cannot start a name, such as '>' or '/'. Each attribute needs
// '=' and a quoted value: "<a b>" fails. The attribute is read into a local, and a copy is added
// only once it is whole.
bool XMLdocument::ParseAttributes(XMLelement* element) {
    for (;;) {
        SkipWhiteSpace();
        if (AtEnd() || !IsNameStart(Peek()))
            return true;
        XMLattribute attribute;
        ReadName(attribute.m_sName);
        SkipWhiteSpace();
        if (Peek() != '=')
            return false;
        ++m_iPosition;
        if (!ReadQuotedValue(attribute.m_sValue))
            return false;
        element->m_arrAttributes.Add(attribute.Clone());
    }
}

bool XMLdocument::ParseStartTag(XMLelement* element, bool& empty) {
    if (Peek() != '<')
        return false;
    ++m_iPosition;
    // The name must follow '<' at once, so "< a>" fails.
    if (!ReadName(element->m_sName))
        return false;
    if (!ParseAttributes(element))
        return false;
    SkipWhiteSpace();
    if (StartsWith("/>")) {
        m_iPosition += 2;
        empty = true;
        return true;
    }
    if (Peek() == '>' && !AtEnd()) {
        ++m_iPosition;
        empty = false;
        return true;
    }
    return false;
}

bool XMLdocument::ParseEndTag() {
    if (!StartsWith("</"))
        return false;
    m_iPosition += 2;
    SkipWhiteSpace();
    // The name is not held against the start tag's, so it is passed over, not copied.
    if (!SkipName())
        return false;
    SkipWhiteSpace();
    if (AtEnd() || Peek() != '>')
        return false;
    ++m_iPosition;
    return true;
}

namespace {

bool IsAllSpace(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsXmlSpace);
}

// An element's text from one run of the markup: trimmed, its references decoded.
void SetTrimmedText(XMLelement& element, std::string_view run) {
    while (!run.empty() && IsXmlSpace(run.front()))
        run.remove_prefix(1);
    while (!run.empty() && IsXmlSpace(run.back()))
        run.remove_suffix(1);
    element.m_sText.SetString(run.data(), static_cast<int>(run.size()));
    if (run.find('&') != std::string_view::npos)
        element.m_sText = DecodeCharacterReferences(element.m_sText);
}

}  // namespace

// Runs of text between comments, CDATA sections and child elements are joined, so the children
// leave no mark in the text. Reaching the end without an end tag fails the element.
bool XMLdocument::ParseContent(XMLelement* element, int depth) {
    // The element's own character data, verbatim, across any children between. A CDATA
    // section's text is taken as it stands: references are decoded only outside it.
    CString text;
    CString before;  // the text up to the last CDATA section, its references decoded
    bool hasCdata = false;
    for (;;) {
        const int start = m_iPosition;
        // memchr finds the next '<' in one pass. The run before it is the next piece of text.
        const void* open = std::memchr(m_pText + start, '<', static_cast<std::size_t>(m_iLength - start));
        m_iPosition = open ? static_cast<int>(static_cast<const char*>(open) - m_pText) : m_iLength;
        if (AtEnd())
            return false;
        const std::string_view run(m_pText + start, static_cast<std::size_t>(m_iPosition - start));
        const bool first = text.IsEmpty() && !hasCdata;
        if (first && StartsWith("</")) {
            // The whole text in one run (a leaf's, most often): taken straight from the
            // markup, trimmed, with no text gathered first.
            SetTrimmedText(*element, run);
            return true;
        }
        // Space before any text is trimmed away in the end: it is not gathered.
        if (!first || !IsAllSpace(run))
            text.Append(run.data(), static_cast<int>(run.size()));
        if (StartsWith("<!--")) {
            if (!SkipComment())
                return false;
            continue;
        }
        if (StartsWith("<![CDATA[")) {
            const int dataStart = m_iPosition + 9;
            const std::size_t dataLength =
                std::string_view(m_pText + dataStart, static_cast<std::size_t>(m_iLength - dataStart)).find("]]>");
            if (dataLength == std::string_view::npos)
                return false;
            // For "<a> x &amp; <![CDATA[&lt;]]> </a>", before becomes " x & " followed by "&lt;".
            // At the end tag the last run " " is added and the whole is trimmed, giving "x &
            // &lt;".
            before += DecodeCharacterReferences(text) + CString(m_pText + dataStart, static_cast<int>(dataLength));
            text.Empty();
            hasCdata = true;
            m_iPosition = dataStart + static_cast<int>(dataLength) + 3;
            continue;
        }
        if (StartsWith("</")) {
            if (hasCdata) {
                before += DecodeCharacterReferences(text);
                element->m_sText = before.Trim();
                return true;
            }
            text.Trim();
            // Most texts hold no reference: they are kept as read, not copied.
            if (text.Find('&') < 0)
                element->m_sText = std::move(text);
            else
                element->m_sText = DecodeCharacterReferences(text);
            return true;
        }
        // Anything else starting with '<' is read as a child element one level deeper.
        XMLelement* child = ParseElement(depth + 1);
        if (!child)
            return false;
        element->m_arrChildren.Add(child);
    }
}

// depth counts from 0 at the top level. An element at kMaxDepth fails, and so does each element
// above it.
XMLelement* XMLdocument::ParseElement(int depth) {
    if (depth >= kMaxDepth)
        return nullptr;
    for (;;) {
        SkipWhiteSpace();
        if (!StartsWith("<!--"))
            break;
        if (!SkipComment())
            return nullptr;
    }
    XMLelement* element = NewElement();
    bool empty = false;
    bool ok = ParseStartTag(element, empty);
    if (ok && empty)
        element->m_bEmptyElement = 1;
    else if (ok)
        ok = ParseContent(element, depth) && ParseEndTag();
    // A failed element is deleted with any children already added, not recycled.
    if (!ok) {
        delete element;
        return nullptr;
    }
    return element;
}

// ParseSome gives no answer only after INT_MAX elements without reaching the end, so the loop then
// goes on parsing.
bool XMLdocument::Parse() {
    for (;;) {
        if (const std::optional<bool> result = ParseSome(INT_MAX))
            return *result;
    }
}

// Parses up to count top-level elements. The answer is true when the text ends after a whole
// element, false when an element fails, and empty when count elements were read with text still
// left. m_iCompleted is set only after a whole element, so on failure it marks the end of the last
// good one.
std::optional<bool> XMLdocument::ParseSome(int count) {
    for (int i = 0; i < count; ++i) {
        XMLelement* element = ParseElement(0);
        if (!element)
            return false;
        m_arrElements.Add(element);
        m_iCompleted = m_iPosition;
        SkipWhiteSpace();
        if (AtEnd())
            return true;
    }
    return std::nullopt;
}
