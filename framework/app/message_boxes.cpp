/*
 * Shows the framework's message boxes with fixed captions, icons and buttons, owned by the given
 * window or else the main window, and writes each text to the trace log while g_bEnableLog is
 * nonzero. Plain notices are logged after the box closes, and questions before it opens.
 * AskQuestionOnce stores a Yes given with the box ticked as 1 under its key in the Settings
 * section, and answers IDYES from then on.
 */
#include "framework/app/message_boxes.h"

#include "framework/app/message_box_with_check.h"
#include "framework/tracelog/logger.h"

BYTE g_bEnableLog = 1;

namespace {

// Null when there is neither an owner nor a main window, so the box then has no owner.
HWND OwnerOf(CWnd* owner) {
    if (owner)
        return owner->GetSafeHwnd();
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
}

// The message as the trace tells it, and an empty line after it.
void LogMessage(LPCTSTR function, LPCTSTR text) {
    if (!g_bEnableLog)
        return;
    GetLogger().AddEntry(new TraceComment(-1, CString("== ") + function + ": " + text));
    GetLogger().AddEntry(new TraceData(-1, CString()));
}

}  // namespace

void WarningMessage(LPCTSTR text, LPCTSTR caption) {
    ::MessageBox(OwnerOf(nullptr), text, caption, MB_OK | MB_ICONWARNING);
    LogMessage("WarningMessage", text);
}

void InfoMessage(LPCTSTR text, CWnd* owner) {
    ::MessageBox(OwnerOf(owner), text, "Information", MB_OK | MB_ICONINFORMATION);
    LogMessage("InfoMessage", text);
}

void ErrorMessage(LPCTSTR text) {
    ::MessageBox(OwnerOf(nullptr), text, "Error", MB_OK | MB_ICONERROR);
    LogMessage("ErrorMessage", text);
}

int QuestionMessage(LPCTSTR text) {
    // The question is logged first, so that the trace shows it while the box is open.
    LogMessage("QuestionMessage", text);
    return ::MessageBox(OwnerOf(nullptr), text, "Question", MB_YESNO | MB_ICONQUESTION);
}

int QuestionWarningMessage(LPCTSTR text) {
    LogMessage("QuestionWarningMessage", text);
    return ::MessageBox(OwnerOf(nullptr), text, "Warning", MB_YESNO | MB_ICONWARNING);
}

int AskQuestionOnce(LPCTSTR text, LPCTSTR key, LPCTSTR caption) {
    CWinApp* app = AfxGetApp();
    if (app && app->GetProfileInt("Settings", key, 0) != 0)
        return IDYES;
    int result = MessageBoxWithCheck(nullptr, text, caption,
                                     MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL | MB_DONT_ASK_AGAIN);
    if (result & MB_DONT_ASK_AGAIN) {
        // The check bit is cleared first so the caller gets a plain IDYES or IDNO. A ticked box
        // answered with No is not stored, so the question is asked again next time.
        result &= ~MB_DONT_ASK_AGAIN;
        if (result == IDYES && app)
            app->WriteProfileInt("Settings", key, 1);
    }
    return result;
}
