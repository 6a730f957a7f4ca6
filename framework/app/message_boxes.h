// The messages the framework and the program show the user: fixed captions, icons and
// buttons, each recorded in the trace log while logging is on. A question the user may
// switch off for good is remembered under a key of the "Settings" section.
#pragma once

#include <afxwin.h>

// The logging switch: while it is not 0 every box is written to the trace log.
extern BYTE g_bEnableLog;

void WarningMessage(LPCTSTR text, LPCTSTR caption);
void InfoMessage(LPCTSTR text, CWnd* owner = nullptr);
void ErrorMessage(LPCTSTR text);
// IDYES or IDNO.
int QuestionMessage(LPCTSTR text);
int QuestionWarningMessage(LPCTSTR text);
// IDYES without asking once the user ticked "Don't ask me again" and answered Yes.
int AskQuestionOnce(LPCTSTR text, LPCTSTR key, LPCTSTR caption);
