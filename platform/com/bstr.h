// System strings: UTF-16 text with its byte length stored in the four bytes before the
// first character and a NUL after the last, so a BSTR can hold embedded NULs and still
// be read as a plain wide string. NULL is a valid empty string everywhere.
#pragma once

#include "platform/core/wintypes.h"

// Copies a NUL-terminated text; NULL gives NULL.
BSTR SysAllocString(const OLECHAR* text);
// `length` characters, copied from text when it is not NULL (left uninitialised otherwise).
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// `length` bytes, copied from text when it is not NULL.
BSTR SysAllocStringByteLen(LPCSTR text, UINT length);
// Replaces *bstr by a copy of text; FALSE (and *bstr untouched) when memory is short.
INT SysReAllocString(BSTR* bstr, const OLECHAR* text);
INT SysReAllocStringLen(BSTR* bstr, const OLECHAR* text, UINT length);
void SysFreeString(BSTR bstr);
// Characters, from the stored length (0 for NULL).
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);
