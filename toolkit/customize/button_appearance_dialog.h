// The modal dialog in which one toolbar button's look is edited: its image, its text,
// whether it shows the text, its drop-down arrow and, for a button that holds a window
// (a custom button), that window's size and options. The caller's flags decide which
// of these can be changed.
#pragma once

#include "afxcmn.h"
#include "afxtempl.h"
#include "afxwin.h"
#include "toolkit/customize/image_list_box.h"
#include "toolkit/edits/separator.h"

constexpr UINT IDD_OX_BUTTON_APPEARANCE = 26030;
constexpr UINT IDC_OX_RADIO_IMAGE_ONLY = 26229;
constexpr UINT IDC_OX_RADIO_IMAGE_TEXT = 26230;
constexpr UINT IDC_OX_LIST_IMAGES = 26231;
constexpr UINT IDC_OX_SEPARATOR_TEXT = 26232;
constexpr UINT IDC_OX_SEPARATOR_IMAGE = 26233;
constexpr UINT IDC_OX_EDIT_TEXT = 26234;
constexpr UINT IDC_OX_CHECK_DROPDOWN = 26235;
constexpr UINT IDC_OX_COMBO_CUSTOM_TYPE = 26237;
constexpr UINT IDC_OX_EDIT_CUSTOM_WIDTH = 26238;
constexpr UINT IDC_OX_SPIN_CUSTOM_WIDTH = 26239;
constexpr UINT IDC_OX_EDIT_CUSTOM_HEIGHT = 26240;
constexpr UINT IDC_OX_SPIN_CUSTOM_HEIGHT = 26241;
constexpr UINT IDC_OX_CHECK_CUSTOM_OPTION1 = 26242;
constexpr UINT IDC_OX_SEPARATOR_CUSTOM = 26243;
constexpr UINT IDC_OX_CHECK_CUSTOM_OPTION2 = 26244;
constexpr UINT IDC_OX_CHECK_CUSTOM_OPTION3 = 26245;
constexpr UINT IDC_OX_SEPARATOR_STYLE = 26246;

class COXButtonAppearanceDlg : public CDialog {
public:
    enum { IDD = IDD_OX_BUTTON_APPEARANCE };
    // The spins' range for the custom button's two numbers.
    static constexpr int kCustomValueMax = 1000;

    explicit COXButtonAppearanceDlg(CWnd* pParent = nullptr);

    void SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const { return m_pImageList; }

    COXSeparator m_sepImage;
    COXSeparator m_sepText;
    COXSeparator m_sepStyle;
    COXSeparator m_sepCustom;
    COXImageListBox m_listImages;
    CString m_sText;
    int m_nImageIndex = -1;
    int m_nTextMode = -1;  // 0: image only, 1: image and text
    BOOL m_bDropDown = FALSE;
    CComboBox m_comboCustomType;
    int m_nCustomType = 0;
    BOOL m_bCustomOption1 = FALSE;
    BOOL m_bCustomOption2 = FALSE;
    BOOL m_bCustomOption3 = FALSE;
    int m_nCustomWidth = 0;
    int m_nCustomHeight = 0;
    CSpinButtonCtrl m_spinCustomWidth;
    CSpinButtonCtrl m_spinCustomHeight;
    // The custom types the combo offers; the first is "None", the caller adds the rest.
    CArray<CString, CString> m_arrCustomTypeNames;

    // What the caller lets the user change.
    BOOL m_bTextOnly = FALSE;
    BOOL m_bFixedDropDown = FALSE;
    BOOL m_bFixedCustomType = TRUE;
    BOOL m_bCustomButton = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnTextModeClicked();
    // Enables what the flags and the chosen text mode allow.
    void UpdateControls();
    void EnableItem(UINT nID, BOOL bEnable);
    DECLARE_MESSAGE_MAP()

    CImageList* m_pImageList = nullptr;
};
