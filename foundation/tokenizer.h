// Splits one text into tokens separated by single delimiter characters and reads each
// token as a string, a quoted string, a number or a boolean.
#pragma once

#include "afx.h"

class CTokenizer {
public:
    CTokenizer();
    CTokenizer(const CString& text, const CString& delimiters);
    virtual ~CTokenizer();

    virtual CString NextToken();
    virtual CString NextQuotedToken(bool quoteMode, const CString& defaultValue);
    virtual int NextInt(int defaultValue);
    virtual LONG NextLong(LONG defaultValue);
    virtual float NextFloat(float defaultValue);
    virtual double NextDouble(double defaultValue);
    virtual bool NextBool(bool defaultValue);
    virtual bool HasMoreTokens();
    virtual void SetDelimiters(const CString& delimiters);
    virtual void SetText(const CString& text);

private:
    bool IsDelimiter(char c) const;
    CString ReadRawToken();

    CString m_sText;
    CString m_sDelimiters;
    int m_iPosition = 0;
};
