// Captions: the demo frame and a modeless dialog beside it, each with a caption painter:
// the frame a blue square gradient when active and a plain grey when not, the dialog a
// green gradient at both edges when active and a grey one when not. The dialog's button
// renames the frame, and names it back at the next click.
#include <cstring>

#include "platform/mfc/dialog_template_builder.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/decor/caption_painter.h"

namespace corvale::demo {
namespace {

constexpr WORD kRenameButton = 1001;
constexpr const char* kOriginalText = "Toolkit demo - caption";
constexpr const char* kRenamedText = "Toolkit demo - caption renamed by the dialog";

class CRenameDialog : public CDialog {
public:
    CFrameWnd* m_pFrame = nullptr;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == kRenameButton) {
            CString sText;
            m_pFrame->GetWindowText(sText);
            m_pFrame->SetWindowText(sText == kOriginalText ? kRenamedText : kOriginalText);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK)
            return TRUE;  // the dialog stays with the frame
        return CDialog::OnCommand(wParam, lParam);
    }
};

COXCaptionInfo Gradient(COLORREF background, COLORREF text, int alignment, int algorithm) {
    COXCaptionInfo info;
    info.SetBackgroundColor(background);
    info.SetTextColor(text);
    info.SetGradientAlignment(alignment);
    info.SetGradientAlgorithm(algorithm);
    return info;
}

COXCaptionInfo Plain(COLORREF background, COLORREF text) {
    COXCaptionInfo info;
    info.SetBackgroundColor(background);
    info.SetTextColor(text);
    info.SetGradient(FALSE);
    return info;
}

class CCaptionScene {
public:
    ~CCaptionScene() {
        if (m_dialogPainter.IsHooked())
            m_dialogPainter.UnhookWindow();
        if (m_dialog.GetSafeHwnd() != nullptr)
            m_dialog.DestroyWindow();
    }

    void Build(CFrameWnd& frame, SceneMarks& marks) {
        COXCaptionInfo active = Gradient(RGB(0, 112, 224), RGB(255, 255, 255), 2, 1);
        LOGFONT lf{};
        lf.lfHeight = -14;
        lf.lfWeight = FW_BOLD;
        lf.lfItalic = TRUE;
        std::strcpy(lf.lfFaceName, "Liberation Serif");
        active.SetCaptionFont(&lf);
        const COXCaptionInfo inactive = Plain(RGB(128, 128, 128), RGB(224, 224, 224));
        m_framePainter.Attach(&frame);
        m_framePainter.SetCaptionInfo(&active, TRUE);
        m_framePainter.SetCaptionInfo(&inactive, FALSE);

        corvale::mfc::DialogTemplateBuilder dialog("Caption dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                                   160, 60);
        dialog.Add("Static", "Captions follow the activation.", 0xFFFF, WS_VISIBLE, 8, 8, 144, 10);
        dialog.Add("Button", "Rename the frame", kRenameButton, WS_VISIBLE | WS_TABSTOP, 40, 30, 80, 14);
        m_dialog.m_pFrame = &frame;
        m_dialog.CreateIndirect(dialog.Bytes().data(), &frame);
        CRect rectFrame;
        frame.GetWindowRect(&rectFrame);
        m_dialog.SetWindowPos(nullptr, rectFrame.left + 420, rectFrame.top + 320, 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_dialogPainter.Attach(&m_dialog);
        const COXCaptionInfo dialogActive = Gradient(RGB(0, 176, 80), RGB(255, 255, 255), 1, 0);
        // Light text, as on the active caption: the gradient darkens to black under it.
        const COXCaptionInfo dialogInactive = Gradient(RGB(160, 160, 160), RGB(240, 240, 240), 1, 0);
        m_dialogPainter.SetCaptionInfo(&dialogActive, TRUE);
        m_dialogPainter.SetCaptionInfo(&dialogInactive, FALSE);
        m_dialog.ShowWindow(SW_SHOWNOACTIVATE);

        MarkCaption(marks, "frame.caption", frame, m_framePainter, frame);
        MarkCaption(marks, "dialog.caption", frame, m_dialogPainter, m_dialog);
        marks.Mark("dialog.button", *m_dialog.GetDlgItem(kRenameButton));
    }

private:
    // A caption in the frame's client coordinates.
    static void MarkCaption(SceneMarks& marks, const std::string& name, CFrameWnd& frame, COXCaptionPainter& painter,
                            CWnd& wnd) {
        CRect caption = painter.GetCaptionRect();
        CRect window;
        wnd.GetWindowRect(&window);
        caption.OffsetRect(window.TopLeft());
        frame.ScreenToClient(&caption);
        marks.Mark(name, caption);
    }

    COXCaptionPainter m_framePainter;
    COXCaptionPainter m_dialogPainter;
    CRenameDialog m_dialog;
};

SceneRegistration g_registration("caption", BuildScene<CCaptionScene>);

}  // namespace
}  // namespace corvale::demo
