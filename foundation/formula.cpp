/*
 * Parses, holds, edits and rebuilds a formula text: a dotted name kept as a list of parts, and a
 * query kept as two parallel lists of keys and values, where index i of one matches index i of the
 * other. Parse fills the three lists from a text, and ToString joins them back, re-encoding each
 * key and value with CFileParser::UrlEncode. The getters and setters read and change the lists in
 * place. PartAt and ValueAt hand out references for writing, and m_spare takes writes made with a
 * negative index or an empty key.
 */
#include "foundation/formula.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "foundation/file_parser.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The bytes of a text with each "%" and two hexadecimal digits turned into its byte.
std::string DecodeBytes(const CString& text) {
    std::string out;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        // The byte is decoded only when both following characters are hex digits, so a "%"
        // followed by fewer than two hex digits is copied as it is. For example, "%4a" gives 4 *
        // 16 + 10 = 74.
        if (text[i] == '%' && i + 2 < length && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

CFormula::CFormula() = default;

CFormula::CFormula(const CString& text) {
    Parse(text);
}

CFormula::CFormula(const CFormula& other) {
    Assign(other);
}

CFormula::~CFormula() = default;

CFormula& CFormula::operator=(const CString& text) {
    Parse(text);
    return *this;
}

CFormula& CFormula::operator=(const CFormula& other) {
    if (this != &other)
        Assign(other);
    return *this;
}

void CFormula::Assign(const CFormula& other) {
    m_parts.Copy(other.m_parts);
    m_keys.Copy(other.m_keys);
    m_values.Copy(other.m_values);
}

void CFormula::Parse(const CString& text) {
    m_parts.RemoveAll();
    m_keys.RemoveAll();
    m_values.RemoveAll();
    // Only the first "?" splits the text, so a later "?" stays inside the query.
    const int question = text.Find('?');
    const CString name = question >= 0 ? text.Left(question) : text;
    int start = 0;
    while (start <= name.GetLength()) {
        int dot = name.Find('.', start);
        if (dot < 0)
            dot = name.GetLength();
        // Empty parts are skipped, so "a..b" and ".a.b." both give the parts a and b.
        if (dot > start)
            m_parts.Add(name.Mid(start, dot - start));
        start = dot + 1;
    }
    if (question < 0)
        return;
    const CString query = text.Mid(question + 1);
    int position = 0;
    while (position <= query.GetLength()) {
        const int equals = query.Find('=', position);
        if (equals < 0)
            break;
        int ampersand = query.Find('&', equals + 1);
        const int valueEnd = ampersand < 0 ? query.GetLength() : ampersand;
        CString key = query.Mid(position, equals - position);
        CString value = query.Mid(equals + 1, valueEnd - equals - 1);
        // The plus signs become blanks before percent-decoding, so an encoded "%2B" still gives a
        // plus sign.
        key.Replace('+', ' ');
        value.Replace('+', ' ');
        key = PercentDecode(key);
        value = PercentDecode(value);
        // A pair with an empty key is dropped, but its value is still decoded first.
        if (!key.IsEmpty()) {
            m_keys.Add(key);
            m_values.Add(value);
        }
        if (ampersand < 0)
            break;
        position = ampersand + 1;
    }
}

CString CFormula::ToString() const {
    CString text = GetName();
    if (m_keys.GetSize() == 0)
        return text;
    text += '?';
    for (INT_PTR i = 0; i < m_keys.GetSize(); ++i) {
        if (i > 0)
            text += '&';
        text += CFileParser::UrlEncode(m_keys[i]) + "=" + CFileParser::UrlEncode(m_values[i]);
    }
    return text;
}

CString CFormula::GetName() const {
    CString name;
    for (INT_PTR i = 0; i < m_parts.GetSize(); ++i) {
        if (i > 0)
            name += '.';
        name += m_parts[i];
    }
    return name;
}

CString CFormula::GetPart(int index) const {
    if (index < 0 || index >= m_parts.GetSize())
        return CString();
    return m_parts[index];
}

// Writes through the returned reference for a negative index go to m_spare and never reach the
// parts. For an index past the end, empty parts are added first: with one part, index 3 adds
// three. Parse drops empty parts, so they do not survive a round trip through the text.
CString& CFormula::PartAt(int index) {
    if (index < 0) {
        m_spare.Empty();
        return m_spare;
    }
    while (m_parts.GetSize() <= index)
        m_parts.Add(CString());
    return m_parts[index];
}

CString CFormula::GetValue(const CString& key, int occurrence) const {
    for (INT_PTR i = 0; i < m_keys.GetSize(); ++i) {
        // The occurrence counts down on each matching key, so occurrence 1 returns the second
        // value of the key. A negative occurrence never reaches zero and gives an empty text.
        if (m_keys[i] == key && occurrence-- == 0)
            return m_values[i];
    }
    return CString();
}

// The key is looked up first. When it is missing, it is appended with an empty value, and the new
// last slot of m_values is returned, which matches the new key.
CString& CFormula::ValueAt(const CString& key) {
    if (key.IsEmpty()) {
        m_spare.Empty();
        return m_spare;
    }
    for (INT_PTR i = 0; i < m_keys.GetSize(); ++i) {
        if (m_keys[i] == key)
            return m_values[i];
    }
    m_keys.Add(key);
    return m_values[m_values.Add(CString())];
}

void CFormula::GetValues(const CString& key, CStringArray& values) const {
    values.RemoveAll();
    for (INT_PTR i = 0; i < m_keys.GetSize(); ++i) {
        if (m_keys[i] == key)
            values.Add(m_values[i]);
    }
}

void CFormula::GetIntValues(const CString& key, CArray<int, int>& values) const {
    values.RemoveAll();
    for (INT_PTR i = 0; i < m_keys.GetSize(); ++i) {
        if (m_keys[i] == key)
            values.Add(std::atoi(m_values[i]));
    }
}

void CFormula::AddValue(const CString& key, const CString& value) {
    m_keys.Add(key);
    m_values.Add(value);
}

void CFormula::RemoveKey(const CString& key) {
    // The loop walks backwards, so removing an item never shifts an index that has not been
    // visited yet.
    for (INT_PTR i = m_keys.GetSize() - 1; i >= 0; --i) {
        if (m_keys[i] == key) {
            m_keys.RemoveAt(i);
            m_values.RemoveAt(i);
        }
    }
}

void CFormula::SetValues(const CString& key, const CStringArray& values) {
    RemoveKey(key);
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        AddValue(key, values[i]);
}

void CFormula::SetIntValues(const CString& key, const CArray<int, int>& values) {
    RemoveKey(key);
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        CString text;
        text.Format("%d", values[i]);
        AddValue(key, text);
    }
}

void CFormula::SetBinaryValue(const CString& key, const void* data, int length) {
    RemoveKey(key);
    // A null pointer or a length of zero or less stores the key with an empty value.
    const CString bytes = data && length > 0 ? CString(static_cast<const char*>(data), length) : CString();
    AddValue(key, CFileParser::PercentEncodeAll(bytes));
}

BYTE* CFormula::GetBinaryValue(const CString& key, int* length) const {
    for (INT_PTR i = 0; i < m_keys.GetSize(); ++i) {
        if (m_keys[i] != key)
            continue;
        const std::string bytes = DecodeBytes(m_values[i]);
        // At least one byte is allocated, so a key that is present always gives a non-null block,
        // even when its value is empty. Null therefore means only that the key is missing.
        BYTE* block = new BYTE[bytes.size() == 0 ? 1 : bytes.size()];
        std::copy(bytes.begin(), bytes.end(), block);
        if (length)
            *length = static_cast<int>(bytes.size());
        return block;
    }
    if (length)
        *length = 0;
    return nullptr;
}

// The index counts distinct keys in the order they first appear. For the keys a, b, a, c, index 2
// gives c, and index 3 gives an empty text.
CString CFormula::GetKeyName(int index) const {
    std::vector<CString> distinct;
    for (INT_PTR i = 0; i < m_keys.GetSize(); ++i) {
        if (std::find(distinct.begin(), distinct.end(), m_keys[i]) == distinct.end()) {
            if (static_cast<int>(distinct.size()) == index)
                return m_keys[i];
            distinct.push_back(m_keys[i]);
        }
    }
    return CString();
}

bool CFormula::Equals(const CFormula& other) const {
    if (m_parts.GetSize() != other.m_parts.GetSize())
        return false;
    for (INT_PTR i = 0; i < m_parts.GetSize(); ++i) {
        if (m_parts[i] != other.m_parts[i])
            return false;
    }
    // Equal counts are needed first, because a repeated pair counts once for each time it appears
    // in the sorted comparison.
    if (m_keys.GetSize() != other.m_keys.GetSize())
        return false;
    auto sortedPairs = [](const CFormula& formula) {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (INT_PTR i = 0; i < formula.m_keys.GetSize(); ++i)
            pairs.emplace_back(formula.m_keys[i].str(), formula.m_values[i].str());
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    };
    return sortedPairs(*this) == sortedPairs(other);
}

// A count of zero or less returns an unchanged copy, and a count larger than the number of parts
// removes them all.
CFormula CFormula::WithoutFirstParts(int count) const {
    CFormula copy(*this);
    if (count > 0)
        copy.m_parts.RemoveAt(0, std::min<INT_PTR>(count, copy.m_parts.GetSize()));
    return copy;
}

CString CFormula::PercentDecode(const CString& text) {
    const std::string bytes = DecodeBytes(text);
    // The length is passed explicitly, so decoded zero bytes stay in the text.
    return CString(bytes.c_str(), static_cast<int>(bytes.size()));
}

BSTR CFormula::ToBSTR() const {
    const CStringW text(ToString());
    // An allocation failure raises an exception, so the function never returns null.
    BSTR result = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    if (!result)
        AfxThrowMemoryException();
    return result;
}
