// Two running copies of the program. The first opens the customize dialog on the
// instances page; a second copy started beside it sits on the right half of the screen,
// minimised, with no dialog. The driver selects the second copy's row in the first copy's
// list, activates it (it comes back restored) and closes it from there.
#include <memory>
#include <string>

#include "commctrl.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/customize/customize_manager.h"
#include "toolkit/customize/instance_page.h"

namespace corvale::demo {
namespace {

constexpr int kListedRows = 2;

struct InstancesScene;

// Keeps the places the driver needs in the marks: the dialog, the list's rows, the
// buttons and whether the frame is shown restored.
class CInstancesMarkKeeper : public CSceneMarkKeeperOf<InstancesScene> {
public:
    using CSceneMarkKeeperOf::CSceneMarkKeeperOf;

private:
    void MarkPlaces() override;

    bool m_placed = false;
};

struct InstancesScene {
    COXCustomizeInstanceManagerPage page;
    COXCustomizeManager manager;
    bool firstCopy = true;
    std::unique_ptr<CInstancesMarkKeeper> keeper;
};

void CInstancesMarkKeeper::MarkPlaces() {
    // The second copy is left as a user might have left it: aside and minimised.
    if (!m_placed && !m_scene.firstCopy && m_demoFrame.IsWindowVisible()) {
        m_placed = true;
        m_demoFrame.SetWindowPos(nullptr, 700, 80, 520, 420, SWP_NOZORDER | SWP_NOACTIVATE);
        m_demoFrame.ShowWindow(SW_MINIMIZE);
    }
    const CRect rectNone(0, 0, 0, 0);
    CRect rect;
    m_demoFrame.GetWindowRect(&rect);
    m_marks.Mark("restored", m_demoFrame.IsIconic() ? rectNone : InFrame(rect));
    COXCustomizeInstanceManagerPage& page = m_scene.page;
    const bool bShown = ::IsWindow(m_scene.manager.GetSafeHwnd()) && ::IsWindow(page.GetSafeHwnd());
    if (bShown) {
        m_scene.manager.GetWindowRect(&rect);
        m_marks.Mark("manager", InFrame(rect));
    } else {
        m_marks.Mark("manager", rectNone);
    }
    auto* pList = bShown ? static_cast<CListCtrl*>(page.GetDlgItem(IDC_OX_LIST_INSTANCES)) : nullptr;
    for (int i = 0; i < kListedRows; ++i) {
        CRect rectRow = rectNone;
        if (pList != nullptr && i < pList->GetItemCount() && pList->GetItemRect(i, &rectRow, LVIR_LABEL)) {
            pList->ClientToScreen(&rectRow);
            rectRow = InFrame(rectRow);
        }
        m_marks.Mark("row." + std::to_string(i), rectRow);
    }
    for (const auto& [name, nID] : {std::pair<const char*, UINT>{"activate", IDC_OX_BUTTON_ACTIVATE_INSTANCE},
                                    std::pair<const char*, UINT>{"close", IDC_OX_BUTTON_CLOSE_INSTANCE}}) {
        CWnd* pButton = bShown ? page.GetDlgItem(static_cast<int>(nID)) : nullptr;
        if (pButton != nullptr && pButton->IsWindowEnabled()) {
            pButton->GetWindowRect(&rect);
            m_marks.Mark(name, InFrame(rect));
        } else {
            m_marks.Mark(name, rectNone);
        }
    }
}

SceneRegistration registration("instances", [](CFrameWnd& frame, SceneMarks& marks) -> std::shared_ptr<void> {
    ::InitCommonControls();
    auto scene = std::make_shared<InstancesScene>();
    // No limit: starting the second copy closes nothing.
    scene->page.LoadFromProfile(COXCustomizeInstanceManagerPage::kNoLimit, nullptr);
    scene->firstCopy = scene->page.GetInstanceManager()->GetInstanceCount() == 1;
    if (scene->firstCopy) {
        frame.SetWindowPos(nullptr, 40, 80, 620, 560, SWP_NOZORDER | SWP_NOACTIVATE);
        scene->manager.AddPage(&scene->page, 1);
        if (scene->manager.Create(&frame)) {
            scene->manager.ActivatePage(&scene->page);
            scene->manager.SetWindowPos(nullptr, 80, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
    }
    scene->keeper = std::make_unique<CInstancesMarkKeeper>(marks, frame, *scene);
    scene->keeper->Start();
    return scene;
});

}  // namespace
}  // namespace corvale::demo
