/*
 * Runs the dialog that edits one toolbar button or menu item. The caller fills the public fields
 * and flags and sets an image list, then calls DoModal and reads the fields back. Data exchange
 * moves the values in and out. UpdateControls enables only the controls that the flags and the
 * chosen text mode allow, and it runs again whenever a text-mode radio button is clicked.
 */
#include "toolkit/customize/button_appearance_dialog.h"

BEGIN_MESSAGE_MAP(COXButtonAppearanceDlg, CDialog)
    ON_BN_CLICKED(IDC_OX_RADIO_IMAGE_ONLY, &COXButtonAppearanceDlg::OnTextModeClicked)
    ON_BN_CLICKED(IDC_OX_RADIO_IMAGE_TEXT, &COXButtonAppearanceDlg::OnTextModeClicked)
END_MESSAGE_MAP()

COXButtonAppearanceDlg::COXButtonAppearanceDlg(CWnd* pParent)
    : CDialog(IDD, pParent),
      m_listImages(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), ILC_COLOR24 | ILC_MASK) {
    // "None" is always at combo index 0, so an m_nCustomType of 0 means no custom type. The caller
    // adds its names after this one.
    m_arrCustomTypeNames.Add(CString("None"));
}

void COXButtonAppearanceDlg::SetImageList(CImageList* pImageList) {
    // Setting the same list again does nothing.
    if (pImageList == m_pImageList)
        return;
    m_pImageList = pImageList;
    // Before the dialog exists the list is only kept here; OnInitDialog hands it to the list box.
    if (::IsWindow(m_listImages.m_hWnd))
        m_listImages.SetImageList(m_pImageList);
}

void COXButtonAppearanceDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_SEPARATOR_IMAGE, m_sepImage);
    DDX_Control(pDX, IDC_OX_SEPARATOR_TEXT, m_sepText);
    DDX_Control(pDX, IDC_OX_SEPARATOR_STYLE, m_sepStyle);
    DDX_Control(pDX, IDC_OX_SEPARATOR_CUSTOM, m_sepCustom);
    DDX_Control(pDX, IDC_OX_LIST_IMAGES, m_listImages);
    DDX_Text(pDX, IDC_OX_EDIT_TEXT, m_sText);
    DDX_LBIndex(pDX, IDC_OX_LIST_IMAGES, m_nImageIndex);
    DDX_Radio(pDX, IDC_OX_RADIO_IMAGE_ONLY, m_nTextMode);
    DDX_Check(pDX, IDC_OX_CHECK_DROPDOWN, m_bDropDown);
    DDX_Control(pDX, IDC_OX_COMBO_CUSTOM_TYPE, m_comboCustomType);
    DDX_CBIndex(pDX, IDC_OX_COMBO_CUSTOM_TYPE, m_nCustomType);
    DDX_Text(pDX, IDC_OX_EDIT_CUSTOM_WIDTH, m_nCustomWidth);
    DDX_Text(pDX, IDC_OX_EDIT_CUSTOM_HEIGHT, m_nCustomHeight);
    DDX_Check(pDX, IDC_OX_CHECK_CUSTOM_OPTION1, m_bCustomOption1);
    DDX_Check(pDX, IDC_OX_CHECK_CUSTOM_OPTION2, m_bCustomOption2);
    DDX_Check(pDX, IDC_OX_CHECK_CUSTOM_OPTION3, m_bCustomOption3);
    DDX_Control(pDX, IDC_OX_SPIN_CUSTOM_WIDTH, m_spinCustomWidth);
    DDX_Control(pDX, IDC_OX_SPIN_CUSTOM_HEIGHT, m_spinCustomHeight);
}

BOOL COXButtonAppearanceDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_listImages.SetImageList(m_pImageList);
    m_listImages.SetBackgroundColor(::GetSysColor(COLOR_BTNFACE));
    for (int i = 0; i < m_arrCustomTypeNames.GetSize(); i++)
        m_comboCustomType.AddString(m_arrCustomTypeNames[i]);
    // This runs only after the combo is filled, so DDX_CBIndex can select m_nCustomType and the
    // radio, check boxes and edits show the caller's values.
    UpdateData(FALSE);
    // Both spins allow 0 to kCustomValueMax (1000).
    m_spinCustomWidth.SetRange(0, kCustomValueMax);
    m_spinCustomHeight.SetRange(0, kCustomValueMax);
    UpdateControls();
    return TRUE;
}

void COXButtonAppearanceDlg::OnTextModeClicked() { UpdateControls(); }

void COXButtonAppearanceDlg::EnableItem(UINT nID, BOOL bEnable) {
    if (CWnd* pItem = GetDlgItem(static_cast<int>(nID)))
        pItem->EnableWindow(bEnable);
}

void COXButtonAppearanceDlg::UpdateControls() {
    // The controls are read back first so that the chosen text mode is current. If validation
    // fails, for example a non-number in a size edit, the enabling stays as it was.
    if (!UpdateData(TRUE))
        return;
    // The text can be edited when text is shown (mode 1) or when the item is text-only, and never
    // for a custom button.
    EnableItem(IDC_OX_EDIT_TEXT, !m_bCustomButton && (m_nTextMode != 0 || m_bTextOnly));
    EnableItem(IDC_OX_RADIO_IMAGE_ONLY, !m_bTextOnly && !m_bCustomButton);
    EnableItem(IDC_OX_RADIO_IMAGE_TEXT, !m_bTextOnly && !m_bCustomButton);
    // The image list stays usable for a custom button even when it is text-only.
    EnableItem(IDC_OX_LIST_IMAGES, !m_bTextOnly || m_bCustomButton);
    EnableItem(IDC_OX_CHECK_DROPDOWN, !m_bFixedDropDown && !m_bCustomButton);
    EnableItem(IDC_OX_COMBO_CUSTOM_TYPE, !m_bFixedCustomType && !m_bCustomButton);
    // The size edits, their spins and the three options apply only to a custom button.
    for (UINT nID : {IDC_OX_EDIT_CUSTOM_WIDTH, IDC_OX_SPIN_CUSTOM_WIDTH, IDC_OX_EDIT_CUSTOM_HEIGHT,
                     IDC_OX_SPIN_CUSTOM_HEIGHT, IDC_OX_CHECK_CUSTOM_OPTION1, IDC_OX_CHECK_CUSTOM_OPTION2,
                     IDC_OX_CHECK_CUSTOM_OPTION3})
        EnableItem(nID, m_bCustomButton);
}
