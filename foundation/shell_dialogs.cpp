/*
 * Shows the shell's properties sheet for a file and the common dialogs for choosing a file, a
 * colour or a font. Each writes back into its reference arguments only after OK, so a cancel
 * leaves the caller's values as they were.
 */
#include "foundation/shell_dialogs.h"

#include "platform/mfc/common_dialogs.h"
#include "platform/mfc/win_app.h"
#include "platform/mfc/wnd.h"
#include "platform/shell/launcher.h"
#include "platform/user/user_constants.h"

namespace {

// Profile section under which SelectFileRemembered keeps each chosen path.
const char kRememberedSection[] = "CMainFrame";

HWND MainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

} // namespace

bool ShowFileProperties(CString path) {
    SHELLEXECUTEINFO info{};
    info.cbSize = kShellExecuteInfoSize;
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.hwnd = MainWindow();
    info.lpVerb = "properties";
    info.lpFile = path;
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteEx(&info) != FALSE;
}

bool SelectFileRemembered(CString& path, CString valueName) {
    CWinApp* app = AfxGetApp();
    // Without a value name or an application object, the dialog starts from the caller's path and
    // nothing is written back.
    const bool remember = !valueName.IsEmpty() && app != nullptr;
    const CString start = remember ? app->GetProfileString(kRememberedSection, valueName, "") : path;
    CFileDialog dialog(TRUE, nullptr, start, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetPathName();
    if (remember)
        app->WriteProfileString(kRememberedSection, valueName, path);
    return true;
}

bool SelectColor(COLORREF& color) {
    CColorDialog dialog(color);
    dialog.m_cc.rgbResult = color;
    if (dialog.DoModal() != IDOK)
        return false;
    color = dialog.GetColor();
    return true;
}

bool SelectFont(COLORREF& color, LOGFONT& font) {
    CFontDialog dialog(&font, CF_SCREENFONTS | CF_EFFECTS);
    // The starting colour goes in through the dialog's structure, as the constructor takes only
    // the font.
    dialog.m_cf.rgbColors = color;
    if (dialog.DoModal() != IDOK)
        return false;
    dialog.GetCurrentFont(&font);
    color = dialog.GetColor();
    return true;
}
