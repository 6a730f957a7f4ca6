/*
 * Handles navigations that start with "app:" in any case: the address is recorded, "app:dialog"
 * post bytes are kept, other commands go to OnAppCommand, and the navigation is cancelled; other
 * addresses go to CHtmlCtrl, whose own "app:" test then fails and leaves them alone.
 */
#include "browser/html_app_view.h"

void CHtmlAppView::OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName,
                                     CByteArray& baPostedData, LPCTSTR lpszHeaders, BOOL* pbCancel) {
    CString url = lpszURL ? lpszURL : "";
    if (url.Left(4).CompareNoCase("app:") != 0) {
        CHtmlCtrl::OnBeforeNavigate2(lpszURL, nFlags, lpszTargetFrameName, baPostedData, lpszHeaders, pbCancel);
        return;
    }
    m_sAppAddress = url;
    CString command = url.Mid(4);
    if (command.Left(1) == "0") {
        // For "app:0/x" the address kept is "x".
        m_sAppAddress = url.Mid(6);
        OnAppCommand("0");
    } else if (command.Left(6) == "dialog") {
        m_baDialogPost.Copy(baPostedData);
    } else {
        OnAppCommand(command);
    }
    *pbCancel = TRUE;
}
