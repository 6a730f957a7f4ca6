// The image and hyperlink records of the tooltip markup: the parsed attributes of an
// image tag and the clickable rectangles recorded while a text is drawn.
#pragma once

#include "afxwin.h"

struct ImageAttributes {
    int nIndexImageList = 0;
    int nIdRes = 0;
    int nIdDll = 0;
    int nHandle = 0;
    int cx = 0;
    int cy = 0;
    int nWidth = 100;
    int nHeight = 100;
    int nStyles = 0;
    int nHotStyles = 0;
    int bUseMask = 0;
    int bPercentWidth = 0;
    int bPercentHeight = 0;
    COLORREF crMask = RGB(255, 0, 255);
    CString strSrcFile;
    CString strPathDll;
};

struct HyperlinkArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int nTypeLink = 0;
    int nIndexLink = 0;
    CString sHyperlink;
};
