// A formula: a dotted name made of parts, followed by an optional query of percent-
// encoded parameters ("name.name?key=value&key=value"). Keys may repeat.
#pragma once

#include "platform/core/array.h"
#include "platform/core/cstring.h"
#include "platform/com/bstr.h"

class CFormula {
  public:
    CFormula();
    explicit CFormula(const CString& text);
    CFormula(const CFormula& other);
    virtual ~CFormula();

    CFormula& operator=(const CString& text);
    CFormula& operator=(const CFormula& other);
    void Assign(const CFormula& other);

    void Parse(const CString& text);
    CString ToString() const;
    // The same text as a BSTR that the caller frees with SysFreeString.
    BSTR ToBSTR() const;

    CString GetName() const;
    int GetPartCount() const { return static_cast<int>(m_parts.GetSize()); }
    CString GetPart(int index) const;
    // The part at the index, growing the list with empty parts up to it.
    CString& PartAt(int index);

    CString GetValue(const CString& key, int occurrence = 0) const;
    // The first value of the key, which is added with an empty value when missing.
    CString& ValueAt(const CString& key);
    void GetValues(const CString& key, CStringArray& values) const;
    void GetIntValues(const CString& key, CArray<int, int>& values) const;
    void AddValue(const CString& key, const CString& value);
    void SetValues(const CString& key, const CStringArray& values);
    void SetIntValues(const CString& key, const CArray<int, int>& values);
    void SetBinaryValue(const CString& key, const void* data, int length);
    // The first value of the key decoded into a block from new[] that the caller frees
    // with delete[]; null when the key is missing.
    BYTE* GetBinaryValue(const CString& key, int* length = nullptr) const;
    CString GetKeyName(int index) const;
    int GetPairCount() const { return static_cast<int>(m_keys.GetSize()); }

    // Same parts in the same order and the same pairs in any order. Neither formula is
    // changed: the pairs are compared in sorted copies.
    bool Equals(const CFormula& other) const;
    CFormula WithoutFirstParts(int count) const;

    static CString PercentDecode(const CString& text);

  private:
    void RemoveKey(const CString& key);

    CStringArray m_parts;
    CStringArray m_keys;
    CStringArray m_values;
    CString m_spare;
};
