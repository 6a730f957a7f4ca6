// Captions for a whole thread: a caption organizer paints the frame's caption, and every
// dialog opened later from the frame's button gets a painter of its own with the same
// settings as soon as the thread's hooks see it.
#include "platform/mfc/dialog_template_builder.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/decor/caption_organizer.h"

namespace corvale::demo {
namespace {

constexpr UINT kOpenButton = 301;

class CLaterDialog : public CDialog {
protected:
    void OnCancel() override { DestroyWindow(); }
    void PostNcDestroy() override { delete this; }
};

class COrganizerScene {
public:
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        m_pFrame = &frame;
        COXCaptionInfo active;
        active.SetBackgroundColor(RGB(224, 112, 0));
        active.SetGradientAlgorithm(0);
        active.SetTextColor(RGB(255, 255, 255));
        COXCaptionInfo inactive;
        inactive.SetBackgroundColor(RGB(96, 96, 96));
        inactive.SetGradient(FALSE);
        inactive.SetTextColor(RGB(200, 200, 200));
        m_organizer.AttachAllInThread();
        m_organizer.SetCaptionInfo(nullptr, &active, TRUE);
        m_organizer.SetCaptionInfo(nullptr, &inactive, FALSE);

        m_open.Create("Button", "Open a dialog", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 20, 180, 48), &frame,
                      kOpenButton);
        marks.Mark("open", m_open);
        if (COXCaptionPainter* pPainter = m_organizer.GetPainter(&frame)) {
            CRect caption = pPainter->GetCaptionRect();
            CRect window;
            frame.GetWindowRect(&window);
            caption.OffsetRect(window.TopLeft());
            frame.ScreenToClient(&caption);
            marks.Mark("frame.caption", caption);
        }
        // The dialog opens at a fixed place in the frame, so the driver knows where its
        // caption is.
        const int cx = ::GetSystemMetrics(SM_CXDLGFRAME), cy = ::GetSystemMetrics(SM_CYDLGFRAME);
        marks.Mark("dialog.caption", CRect(300 + cx, 200 + cy, 300 + 300 - cx,
                                           200 + cy + ::GetSystemMetrics(SM_CYCAPTION) - ::GetSystemMetrics(SM_CYBORDER)));
    }

    // The frame's button: a new dialog, which the organizer has not seen yet.
    void OpenDialog() {
        corvale::mfc::DialogTemplateBuilder dialog("A later dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                                   200, 60);
        dialog.Add("Static", "Painted by the organizer.", 0xFFFF, WS_VISIBLE, 8, 8, 184, 10);
        auto* pDialog = new CLaterDialog;
        if (!pDialog->CreateIndirect(dialog.Bytes().data(), m_pFrame)) {
            delete pDialog;
            return;
        }
        CPoint origin(300, 200);
        m_pFrame->ClientToScreen(&origin);
        pDialog->SetWindowPos(nullptr, origin.x, origin.y, 300, 100, SWP_NOZORDER | SWP_NOACTIVATE);
        pDialog->ShowWindow(SW_SHOW);
    }

    COXCaptionPainterOrganizer m_organizer;
    CFrameWnd* m_pFrame = nullptr;
    CWnd m_open;
};

// Routes the frame's button to the scene.
class CCommandHook : public COXHookWnd {
public:
    explicit CCommandHook(COrganizerScene& scene) : m_scene(scene) {}
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_COMMAND && LOWORD(wParam) == kOpenButton) {
            m_scene.OpenDialog();
            return 0;
        }
        return COXHookWnd::WindowProc(msg, wParam, lParam);
    }

private:
    COrganizerScene& m_scene;
};

struct COrganizerSceneHolder {
    COrganizerScene scene;
    CCommandHook hook{scene};
    ~COrganizerSceneHolder() {
        if (hook.IsHooked())
            hook.UnhookWindow();
    }
};

SceneRegistration g_registration("caption_organizer", [](CFrameWnd& frame, SceneMarks& marks) {
    auto holder = std::make_shared<COrganizerSceneHolder>();
    holder->scene.Build(frame, marks);
    holder->hook.HookWindow(&frame);
    return std::shared_ptr<void>(holder);
});

}  // namespace
}  // namespace corvale::demo
