// The header control's wrapper: the column titles above a list, their order and images.
// Like every wrapper it keeps no state beyond the window handle (and views of windows
// it does not own); each call becomes the control's message. CWnd's general Create stays
// callable beside the wrapper's own, which fills in the class name.
#pragma once

#include "platform/controls/header.h"
#include "platform/mfc/image_list.h"
#include "platform/mfc/wnd.h"

class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetItemCount() const;
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const;
    BOOL SetItem(int nPos, HDITEM* pHeaderItem);
    int InsertItem(int nPos, HDITEM* phdi);
    BOOL DeleteItem(int nPos);
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
    BOOL Layout(HDLAYOUT* pHeaderLayout);
    int HitTest(LPHDHITTESTINFO pHeaderHitTestInfo);
    int OrderToIndex(int nOrder) const;
    BOOL GetOrderArray(LPINT piArray, int iCount) const;
    BOOL SetOrderArray(int iCount, LPINT piArray);
    CImageList* GetImageList() const;
    CImageList* SetImageList(CImageList* pImageList);
};
