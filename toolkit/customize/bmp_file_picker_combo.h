// A history combo for image file names whose browse button opens the file dialog with a
// preview pane, so the user sees a picture before choosing it.
#pragma once

#include "toolkit/edits/history_combo.h"

// The picker's toolbar: the history combo's buttons.
constexpr UINT IDR_OX_BMP_FILE_PICKER_TOOLS = IDR_OX_HISTORY_COMBO_TOOLS;
// The filter the customize pages give it: pictures first, then every file.
constexpr UINT IDS_OX_BMP_FILE_PICKER_FILTER = 46010;

class COXBMPFilePickerCombo : public COXHistoryCombo {
    DECLARE_DYNAMIC(COXBMPFilePickerCombo)
public:
    explicit COXBMPFilePickerCombo(LPCTSTR lpszFilter);
    // The filter is the string resource nFilterID.
    explicit COXBMPFilePickerCombo(UINT nFilterID);

    BOOL BrowseFile() override;
    CString GetFilter() const { return m_sFilter; }

protected:
    CString m_sFilter;
};
