// The checksum the toolbar-query service expects for a page-rank request: the 1996
// lookup2 hash with the initial value 0xE6359A60 over the bytes of the query.
#pragma once

#include <afx.h>
#include <afxtempl.h>

// One code per byte of the text, each byte taken as signed (0xC3 gives -61).
CArray<int, int>* StringToCharCodes(const CString& text, CArray<int, int>& codes);
int PageRankChecksum(const CArray<int, int>& codes, int length);
void PageRankMix(DWORD& a, DWORD& b, DWORD& c);
// Every byte but A-Z a-z 0-9 - . _ ~ as upper-case %XX.
CString PercentEncode(const CString& text);
