// A browser control whose "app:" links carry the program's commands and whose
// "app:dialog" form posts are kept for the caller.
#pragma once

#include "browser/html_ctrl.h"

class CHtmlAppView : public CHtmlCtrl {
public:
    // The text after "app:" of every command link.
    virtual void OnAppCommand(LPCTSTR lpszCommand) { (void)lpszCommand; }
    void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, CByteArray& baPostedData,
                           LPCTSTR lpszHeaders, BOOL* pbCancel) override;
    // The bytes of the last "app:dialog" post.
    const CByteArray& GetDialogPost() const { return m_baDialogPost; }
    const CString& GetAppAddress() const { return m_sAppAddress; }

private:
    CString m_sAppAddress;
    CByteArray m_baDialogPost;
};
