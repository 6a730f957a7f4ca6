// Texts the page operations share: the cut of one token off a text, the markup-safe
// form of a page text, and the names of the browser versions.
#pragma once

#include <afxwin.h>

// Cuts the first token off the source at the delimiter (any one of its characters when
// bAnyOf); without a delimiter the token is the whole source, which becomes empty.
CString SplitAtDelimiter(CString& sSource, const CString& sDelimiter, bool bTrim, bool bAnyOf);
// The text with & < > " ' written as character references.
CString EscapeHtml(const CString& sText);
// The name of the version "major.minor.build", or the version text when it has none.
CString BrowserVersionName(const CString& sVersion);
