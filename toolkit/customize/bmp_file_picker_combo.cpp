/*
 * Lets the history combo's browse button pick an image through the preview file dialog, which
 * starts from the name now in the combo. A chosen path replaces the combo's text. The filter comes
 * from a string or a string resource, and an empty filter makes the dialog show no filter list.
 */
#include "toolkit/customize/bmp_file_picker_combo.h"

#include "toolkit/customize/preview_dialog.h"

IMPLEMENT_DYNAMIC(COXBMPFilePickerCombo, COXHistoryCombo)

COXBMPFilePickerCombo::COXBMPFilePickerCombo(LPCTSTR lpszFilter)
    : COXHistoryCombo(ToolbarRightCenter, FALSE, MAKEINTRESOURCE(IDR_OX_BMP_FILE_PICKER_TOOLS)),
      m_sFilter(lpszFilter ? lpszFilter : "") {}

COXBMPFilePickerCombo::COXBMPFilePickerCombo(UINT nFilterID)
    : COXHistoryCombo(ToolbarRightCenter, FALSE, MAKEINTRESOURCE(IDR_OX_BMP_FILE_PICKER_TOOLS)) {
    m_sFilter.LoadString(nFilterID);
}

BOOL COXBMPFilePickerCombo::BrowseFile() {
    CString sFile;
    GetWindowText(sFile);
    COXPreviewDialog dialog(TRUE, nullptr, sFile, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER,
                            m_sFilter.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_sFilter), nullptr);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    SetWindowText(dialog.GetPathName());
    // The parent gets a CBN_EDITCHANGE command from this control's id, just as if the user had
    // typed, so a browsed name goes through the same handler as a typed one.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_EDITCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
    return TRUE;
}
