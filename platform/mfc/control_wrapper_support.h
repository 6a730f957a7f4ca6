// What the wrappers of the common controls share (internal): passing pointers in message
// parameters, image lists by handle, texts of unknown length and wrappers seen through a
// window handle they do not own.
#pragma once

#include <vector>

#include "platform/controls/date_time_picker.h"
#include "platform/core/cstring.h"
#include "platform/mfc/image_list.h"
#include "platform/mfc/wnd.h"

namespace corvale::mfc {

template <typename T>
LPARAM AsParam(T* pointer) {
    return reinterpret_cast<LPARAM>(pointer);
}

// Sets a date control's limits: a missing end is left open (its flag not given).
inline BOOL SendDateRange(CWnd& control, UINT message, const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange) {
    SYSTEMTIME range[2] = {};
    WPARAM flags = 0;
    if (pMinRange != nullptr) {
        range[0] = *pMinRange;
        flags |= GDTR_MIN;
    }
    if (pMaxRange != nullptr) {
        range[1] = *pMaxRange;
        flags |= GDTR_MAX;
    }
    return static_cast<BOOL>(control.SendMessage(message, flags, AsParam(range)));
}

template <typename T>
WPARAM AsWParam(T* pointer) {
    return reinterpret_cast<WPARAM>(pointer);
}

// Image lists come back from the control as handles; the caller gets the temporary wrapper.
inline CImageList* ImageListFrom(LRESULT handle) {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(handle));
}

inline HIMAGELIST HandleOf(CImageList* pImageList) {
    return pImageList != nullptr ? pImageList->GetSafeHandle() : nullptr;
}

// Reads an item text of unknown length by growing the buffer until the text fits.
template <typename Fetch>
CString ReadGrowing(Fetch fetch) {
    std::vector<char> buffer(256);
    for (;;) {
        int copied = fetch(buffer.data(), static_cast<int>(buffer.size()));
        if (copied < static_cast<int>(buffer.size()) - 1) {
            return CString(buffer.data());
        }
        buffer.resize(buffer.size() * 2);
    }
}

// A window of the control's class as its wrapper: the object that owns the window when
// it is of that class, else a view object kept by the caller that shares the handle.
template <typename Wrapper>
Wrapper* WrapperView(HWND hWnd, Wrapper*& view) {
    if (!hWnd)
        return nullptr;
    if (auto* owner = dynamic_cast<Wrapper*>(CWnd::FromHandlePermanent(hWnd)))
        return owner;
    if (view == nullptr)
        view = new Wrapper;
    view->m_hWnd = hWnd;
    return view;
}

template <typename Wrapper>
void ReleaseView(Wrapper*& view) {
    if (view != nullptr) {
        view->m_hWnd = nullptr;
        delete view;
        view = nullptr;
    }
}

}  // namespace corvale::mfc
