/*
 * Wraps the CFileDialogST folder selector: an empty start folder is passed as null, and the chosen
 * folder is written only when the user confirms.
 */
#include "framework/app/folder_picker.h"

#include "controls/chrome/file_dialog_st.h"

bool PickFolder(HWND owner, LPCTSTR title, const CString& start, UINT flags, CString& chosen) {
    CFileDialogST dialog;
    if (dialog.SelectFolder(title, start.IsEmpty() ? nullptr : static_cast<LPCTSTR>(start), flags,
                            owner ? CWnd::FromHandle(owner) : nullptr) != IDOK)
        return false;
    chosen = dialog.GetSelectedFolder();
    return true;
}
