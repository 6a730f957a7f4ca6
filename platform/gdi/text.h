// Fonts and text: font objects from LOGFONT, measuring and drawing text. Narrow
// strings are UTF-8: counts passed in are bytes, and a multi-byte sequence is one
// character for extents and layout.
#pragma once

#include <string>

#include "platform/gdi/gdi_types.h"

HFONT CreateFontIndirect(const LOGFONTA* logfont);
inline HFONT CreateFontIndirectA(const LOGFONTA* logfont) { return CreateFontIndirect(logfont); }
HFONT CreateFontIndirectW(const LOGFONTW* logfont);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face);

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
inline BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) { return TextOut(hdc, x, y, text, count); }
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx);
inline BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
    return ExtTextOut(hdc, x, y, options, rect, text, count, dx);
}
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabPositions, const INT* tabStops, int tabOrigin);
DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int count, int tabPositions, const INT* tabStops);

int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format);
inline int DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
    return DrawText(hdc, text, count, rect, format);
}
int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format);
int DrawTextEx(HDC hdc, LPSTR text, int count, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params);
inline int DrawTextExA(HDC hdc, LPSTR text, int count, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params) {
    return DrawTextEx(hdc, text, count, rect, format, params);
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, LPSIZE size);
inline BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size) {
    return GetTextExtentPoint32(hdc, text, count, size);
}
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size);
inline BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, LPSIZE size) {
    return GetTextExtentPoint32(hdc, text, count, size);
}
// `fit` and `dx` count bytes: a character's bytes share the extent at its end.
BOOL GetTextExtentExPoint(HDC hdc, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size);
BOOL GetTextMetrics(HDC hdc, LPTEXTMETRICA metrics);
inline BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA metrics) { return GetTextMetrics(hdc, metrics); }
BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW metrics);
BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, LPINT widths);
inline BOOL GetCharWidth(HDC hdc, UINT first, UINT last, LPINT widths) { return GetCharWidth32(hdc, first, last, widths); }
int GetTextFace(HDC hdc, int count, LPSTR name);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetTextCharacterExtra(HDC hdc, int extra);
int GetTextCharacterExtra(HDC hdc);

#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
typedef int(CALLBACK* FONTENUMPROC)(const LOGFONTA* logfont, const TEXTMETRICA* metrics, DWORD fontType, LPARAM data);
// The faces the program can name, one call each (or the styles of one face); the
// list is fixed so that it is the same everywhere. Returns the last callback result.
int EnumFonts(HDC hdc, LPCSTR face, FONTENUMPROC proc, LPARAM data);
int EnumFontFamilies(HDC hdc, LPCSTR family, FONTENUMPROC proc, LPARAM data);

namespace corvale::gdi {
// The installed font file a face name, weight and slant resolve to (for tests and
// for the printer, which embeds the same faces).
std::string ResolvedFontFile(const char* faceName, int weight, bool italic);
}  // namespace corvale::gdi
