// What the scenes of the customize dialog share: the program's start as such a scene
// needs it, its cool toolbars, and the marks of the dialog's shortcut bar.
#pragma once

#include <string>

#include "afxole.h"
#include "commctrl.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/bars/cool_toolbar.h"
#include "toolkit/customize/customize_manager.h"
#include "toolkit/views/shb_list_ctrl.h"

namespace corvale::demo {

// OLE for the dialog's drags, the common controls, and a registry key for the pages'
// profiles below the program's key.
inline void PrepareCustomizeScene() {
    AfxOleInit();
    ::InitCommonControls();
    if (CWinApp* pApp = AfxGetApp(); pApp->m_pszRegistryKey == nullptr)
        pApp->SetRegistryKey("Corvale Demo");
}

// A cool toolbar from a toolbar resource, titled and docked at the frame's top.
inline BOOL CreateDockedCoolBar(CFrameWnd& frame, COXCoolToolBar& bar, UINT nID, UINT nResource, LPCTSTR lpszTitle) {
    if (!bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY, nID) ||
        !bar.LoadToolBar(nResource))
        return FALSE;
    bar.SetWindowText(lpszTitle);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(&bar);
    return TRUE;
}

// "item.<title>": the image of each page's item in the first group of the dialog's bar.
inline void MarkShortcutBarItems(SceneMarks& marks, CWnd& demoFrame, COXCustomizeManager& manager) {
    COXShortcutBar& shb = manager.GetShortcutBar();
    HSHBGROUP hGroup = shb.FindGroupByOrder(0);
    COXSHBListCtrl* pList = hGroup != nullptr ? shb.GetGroupListCtrl(hGroup) : nullptr;
    for (int i = 0; pList != nullptr && i < pList->GetItemCount(); ++i) {
        CRect rectItem, rectImage, rectText;
        if (pList->GetItemRects(i, &rectItem, &rectImage, &rectText)) {
            pList->ClientToScreen(&rectImage);
            demoFrame.ScreenToClient(&rectImage);
            marks.Mark("item." + std::string(pList->GetItemText(i, 0).GetString()), rectImage);
        }
    }
}

}  // namespace corvale::demo
