// The drawing state of the tooltip markup: one record per tag level. The interpreter's
// tag stack holds copies of it; style sheets, tables, images and links all read and
// write it.
#pragma once

#include "afxwin.h"

struct HtmlStyle {
    CString strTag;
    int nSizeFont = 16;
    int nWeightFont = FW_NORMAL;
    int bItalicFont = 0;
    int bUnderlineFont = 0;
    int bStrikeOutFont = 0;
    int bOverlineFont = 0;
    CString sFaceFont = "Verdana";
    COLORREF crText = RGB(0, 0, 0);
    COLORREF crBkgnd = RGB(255, 255, 255);
    COLORREF crBorderLight = RGB(0, 0, 0);
    COLORREF crBorderDark = RGB(0, 0, 0);
    COLORREF crMidBkgnd = RGB(255, 255, 255);
    COLORREF crEndBkgnd = RGB(255, 255, 255);
    int nBkMode = TRANSPARENT;
    int nFillBkgnd = -1;
    CString strNameResBk;
    int nHorzAlign = ALIGN_LEFT;
    int nVertAlign = ALIGN_BASELINE;
    int nBorderStyle = BORDER_NONE;
    int nBorderWidth = 0;
    int nTextTransform = TEXT_TRANSFORM_NONE;
    int nMarginLeft = 2;
    int nMarginRight = 2;
    int nMarginTop = 2;
    int nMarginBottom = 2;
    int nPaddingLeft = 0;
    int nPaddingRight = 0;
    int nPaddingTop = 0;
    int nPaddingBottom = 0;
    int nTypeLink = LINK_NONE;
    CString sHyperlink;

    enum { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2 };
    enum { ALIGN_TOP = 0, ALIGN_VCENTER = 1, ALIGN_BOTTOM = 2, ALIGN_BASELINE = 3 };
    enum { BORDER_NONE = 0, BORDER_SOLID = 1, BORDER_DASHED = 2, BORDER_DOTTED = 3, BORDER_DOUBLE = 6 };
    enum { TEXT_TRANSFORM_NONE = 0, TEXT_TRANSFORM_UPPERCASE, TEXT_TRANSFORM_LOWERCASE, TEXT_TRANSFORM_CAPITALIZE };
    enum { LINK_NONE = 0, LINK_HREF = 1, LINK_MESSAGE = 2 };
};
