// The file open dialog with its preview pane, opened over the demo frame as a program's
// Open command does. No viewer is plugged in, so the pane says that no preview is
// available. The driver looks at the pane, switches it off and on with its toolbar
// button, drags the splitter between the file list and the pane, and closes the dialog
// with Escape; the dialog opens once more, with the pane where the user left it.
#include <memory>
#include <string>

#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/customize/preview_dialog.h"

namespace corvale::demo {
namespace {

// The dialog, telling where its file list, toolbar and preview button are.
class CMarkedPreviewDialog : public COXPreviewDialog {
public:
    using COXPreviewDialog::COXPreviewDialog;
    using COXPreviewDialog::CommonDialog;
    using COXPreviewDialog::FileList;
    using COXPreviewDialog::Toolbar;
};

// Marks the dialog, its pane, list, splitter and preview button, and the pane's state and
// offset as the names of marks; its first timer tick opens the dialog, whose modal loop
// keeps the ticks coming. Once the dialog has closed, it opens a second time.
class CPreviewMarkKeeper : public CSceneMarkKeeper {
public:
    CPreviewMarkKeeper(SceneMarks& marks, CWnd& demoFrame)
        : CSceneMarkKeeper(marks, demoFrame),
          m_dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                   "All files (*.*)|*.*||", &demoFrame) {}

private:
    void Mark(const std::string& name, HWND hWnd) {
        CRect rect(0, 0, 0, 0);
        if (hWnd != nullptr && ::IsWindow(hWnd) && ::IsWindowVisible(hWnd)) {
            ::GetWindowRect(hWnd, &rect);
            rect = InFrame(rect);
        }
        m_marks.Mark(name, rect);
    }
    // A rectangle in the common dialog's client coordinates.
    void MarkInDialog(const std::string& name, HWND hDialog, CRect rect) {
        if (hDialog != nullptr && !rect.IsRectEmpty()) {
            ::MapWindowPoints(hDialog, nullptr, reinterpret_cast<POINT*>(&rect), 2);
            rect = InFrame(rect);
        } else {
            rect.SetRectEmpty();
        }
        m_marks.Mark(name, rect);
    }
    void MarkPlaces() override {
        const HWND hDialog = ::IsWindow(m_dialog.GetSafeHwnd()) ? m_dialog.CommonDialog() : nullptr;
        Mark("dialog", hDialog);
        Mark("preview", hDialog != nullptr ? m_dialog.GetPreviewWnd()->GetSafeHwnd() : nullptr);
        Mark("list", hDialog != nullptr ? m_dialog.FileList() : nullptr);
        MarkInDialog("splitter", hDialog, hDialog != nullptr && m_dialog.IsPreviewOn() ? m_dialog.GetSplitterRect() : CRect());
        const HWND hToolbar = hDialog != nullptr ? m_dialog.Toolbar() : nullptr;
        CRect button(0, 0, 0, 0);
        if (hToolbar != nullptr && ::SendMessage(hToolbar, TB_GETRECT, kPreviewCommand, reinterpret_cast<LPARAM>(&button)))
            ::MapWindowPoints(hToolbar, hDialog, reinterpret_cast<POINT*>(&button), 2);
        MarkInDialog("button", hDialog, button);
        if (hDialog != nullptr) {
            m_marks.Mark(std::string("state:") + (m_dialog.IsPreviewOn() ? "on" : "off") + ", offset " +
                             std::to_string(m_dialog.GetPreviewWndOffset()) + ", opening " + std::to_string(m_nOpened),
                         CRect(0, 0, 1, 1));
        }
        // The second opening waits a while, so that the driver sees the first one closed.
        if (m_nOpened < 2 && hDialog == nullptr && (m_nOpened == 0 || ::GetTickCount() - m_closedAt > 1500)) {
            ++m_nOpened;
            m_dialog.DoModal();
            m_closedAt = ::GetTickCount();
            MarkPlaces();
        }
    }

    static constexpr UINT kPreviewCommand = 41216;
    CMarkedPreviewDialog m_dialog;
    int m_nOpened = 0;
    DWORD m_closedAt = 0;
};

SceneRegistration registration("preview_dialog", [](CFrameWnd& frame, SceneMarks& marks) -> std::shared_ptr<void> {
    auto keeper = std::make_shared<CPreviewMarkKeeper>(marks, frame);
    keeper->Start();
    return keeper;
});

}  // namespace
}  // namespace corvale::demo
