// The mark IntelliMouse scrolling shows at its origin. The customize library's splash
// window serves as the mark when that library registers its maker at start-up; without
// it a small top-most window of our own shows the bitmap.
#pragma once

#include <memory>

#include "afxwin.h"

// The bitmap of the origin mark.
constexpr UINT IDB_OX_INTELLIMOUSE_ORIGIN = 28006;

class COXOriginMark {
public:
    virtual ~COXOriginMark() = default;

    // Loads a bitmap resource; CLR_DEFAULT takes the top-left pixel as transparent.
    virtual BOOL LoadBitmap(UINT nBitmapID, COLORREF clrTransparent) = 0;
    // Shows the mark with its top-left corner at ptTopLeft (screen); nTimeOut -1 shows it
    // until it is hidden. FALSE without a bitmap or when no window can be made.
    virtual BOOL Show(int nTimeOut, CWnd* pParentWnd, CPoint ptTopLeft) = 0;
    // Hides the mark at once, or after nDelay milliseconds when that is positive.
    virtual BOOL Hide(int nDelay = 0) = 0;
    virtual CSize GetBitmapSize() const = 0;
};

using OXOriginMarkMaker = COXOriginMark* (*)();
void OXRegisterOriginMarkMaker(OXOriginMarkMaker pfnMaker);
// The registered mark, else our own.
std::unique_ptr<COXOriginMark> OXMakeOriginMark();
