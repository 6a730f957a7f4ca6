// Numbers and times as text, for status lines, counts and listings.
#pragma once

#include "afx.h"

CString FormatUInt(UINT n);
CString IntToString(int n, bool group = false);
CString UIntToString(ULONGLONG n, bool group = false);
CString DoubleToString(float v, bool group, int decimals);
CString DoubleToString2Dec(double v, bool group);
CString TimeToHHMMSS(const CTime& time);
CTime HHMMSSToTime(const CString& text);
int MonthFromCode(const CString& code);
