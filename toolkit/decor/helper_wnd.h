// A framework object for a window that has none, so that a painter can be attached to it;
// it deletes itself on request.
#pragma once

#include "afxwin.h"

class COXHelperWnd : public CWnd {
public:
    COXHelperWnd() = default;

    // Deletes the object (nothing for null).
    virtual void DeleteSelf() { delete this; }
    static void Delete(COXHelperWnd* pHelper) {
        if (pHelper != nullptr)
            pHelper->DeleteSelf();
    }
};
