/*
 * Splits a text into tokens with one position index into the text. Each read starts at that
 * position and runs to the next delimiter character, then steps past that delimiter. The raw token
 * is then converted, and the given default comes back when it does not convert. SetText restarts
 * at the beginning; SetDelimiters keeps the position, so the delimiters can change between reads.
 */
#include "foundation/tokenizer.h"

#include <cstdio>
#include <cstring>

CTokenizer::CTokenizer() = default;

CTokenizer::CTokenizer(const CString& text, const CString& delimiters)
    : m_sText(text), m_sDelimiters(delimiters) {}

CTokenizer::~CTokenizer() = default;

bool CTokenizer::IsDelimiter(char c) const {
    for (int i = 0; i < m_sDelimiters.GetLength(); ++i)
        if (m_sDelimiters[i] == c)
            return true;
    return false;
}

// The delimiter is consumed but left out of the token. Two delimiters in a row give an empty
// token. For "a,,b" with "," the reads give "a", "" and "b". The last token runs to the end of the
// text.
CString CTokenizer::ReadRawToken() {
    int start = m_iPosition;
    while (m_iPosition < m_sText.GetLength()) {
        if (IsDelimiter(m_sText[m_iPosition]))
            return m_sText.Mid(start, m_iPosition++ - start);
        ++m_iPosition;
    }
    return m_sText.Mid(start, m_iPosition - start);
}

CString CTokenizer::NextToken() { return ReadRawToken(); }

// HasMoreTokens is checked here only, so the default comes back once the text is used up.
CString CTokenizer::NextQuotedToken(bool quoteMode, const CString& defaultValue) {
    if (!HasMoreTokens())
        return defaultValue;
    if (!quoteMode)
        return ReadRawToken();
    const int length = m_sText.GetLength();
    // The search starts at the position, not at a delimiter, so any text before the opening quote
    // is skipped. With no quote left, the rest of the text is consumed and the token is empty.
    int open = m_sText.Find('"', m_iPosition);
    if (open < 0) {
        m_iPosition = length;
        return CString();
    }
    int close = m_sText.Find('"', open + 1);
    if (close < 0) {
        m_iPosition = length;
        return m_sText.Mid(open + 1);
    }
    // After the closing quote, everything up to and including the next delimiter is dropped. With
    // "\"a,b\"x,c" and ",", the token is "a,b" and the next read gives "c".
    CString token = m_sText.Mid(open + 1, close - open - 1);
    m_iPosition = close + 1;
    while (m_iPosition < length && !IsDelimiter(m_sText[m_iPosition]))
        ++m_iPosition;
    if (m_iPosition < length)
        ++m_iPosition;
    return token;
}

// sscanf reads a leading number and ignores what follows, so "12abc" gives 12. An empty token
// gives the default.
int CTokenizer::NextInt(int defaultValue) {
    CString token = ReadRawToken();
    int value = 0;
    return std::sscanf(token, "%d", &value) == 1 ? value : defaultValue;
}

LONG CTokenizer::NextLong(LONG defaultValue) {
    CString token = ReadRawToken();
    int value = 0;  // a LONG is 32 bits wide, as "%ld" reads it on the system we imitate
    return std::sscanf(token, "%d", &value) == 1 ? static_cast<LONG>(value) : defaultValue;
}

float CTokenizer::NextFloat(float defaultValue) {
    CString token = ReadRawToken();
    // A decimal comma is accepted: "3,5" reads as 3.5.
    token.Replace(',', '.');
    float value = 0;
    return std::sscanf(token, "%g", &value) == 1 ? value : defaultValue;
}

double CTokenizer::NextDouble(double defaultValue) {
    CString token = ReadRawToken();
    token.Replace(',', '.');
    double value = 0;
    return std::sscanf(token, "%lg", &value) == 1 ? value : defaultValue;
}

// A number is tried first, so "0" gives false and "7" gives true. Otherwise the words true and
// false match in any case.
bool CTokenizer::NextBool(bool defaultValue) {
    CString token = ReadRawToken();
    int number = 0;
    if (std::sscanf(token, "%d", &number) == 1)
        return number != 0;
    if (token.CompareNoCase("true") == 0)
        return true;
    if (token.CompareNoCase("false") == 0)
        return false;
    return defaultValue;
}

bool CTokenizer::HasMoreTokens() { return m_iPosition < m_sText.GetLength(); }

void CTokenizer::SetDelimiters(const CString& delimiters) { m_sDelimiters = delimiters; }

void CTokenizer::SetText(const CString& text) {
    m_sText = text;
    m_iPosition = 0;
}
