// Whether a command is enabled where the user would see it: the command-update of `id`
// run on a window (a frame routes it on to its view, document and application), as the
// menus and toolbars ask before they show it.
#pragma once

#include "afxwin.h"

namespace corvale::test {

inline bool IsCommandEnabled(CCmdTarget* pTarget, UINT id) {
    struct Probe : CCmdUI {
        bool enabled = true;
        void Enable(BOOL on = TRUE) override {
            enabled = on != FALSE;
            m_bEnableChanged = TRUE;
        }
    } probe;
    probe.m_nID = id;
    probe.DoUpdate(pTarget, FALSE);
    return probe.enabled;
}

}  // namespace corvale::test
