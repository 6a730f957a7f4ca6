// The customize page that chooses which kinds of standard control are drawn in the cool
// (flat, hot-tracking) look: a master switch and one check per control type. The page
// owns the organizer that converts the controls of its thread and filters what the
// organizer takes by the user's choice.
#pragma once

#include "afxtempl.h"
#include "toolkit/customize/customize_page.h"
#include "toolkit/decor/cool_control_organizer.h"
#include "toolkit/views/option_tree.h"

// Template, texts and pictures of the page.
constexpr UINT IDD_OX_PAGE_COOLCONTROLS = 26014;
constexpr UINT IDB_OX_CUSTOMIZE_COOLCONTROLS = 26034;
constexpr UINT IDB_OX_COOLCONTROLS_TREE = 26035;
constexpr UINT IDS_OX_CSTMZECOOLCTRLROOT = 26898;
constexpr UINT IDS_OX_CSTMZECOOLCTRLTITLE = 27284;
constexpr UINT IDS_OX_CSTMZECOOLCTRLTOOLTIP = 27285;
// Its controls.
constexpr UINT IDC_OX_BUTTON_COOLCONTROLS_ALL = 26138;
constexpr UINT IDC_OX_CHECK_CONVERT_TO_COOL = 26140;
constexpr UINT IDC_OX_TREE_COOLCONTROLS = 26141;

class COXCustomizeCoolControlsPage;

// The organizer of the page: converts what the base organizer takes and the page allows.
class COXCustomizeCoolControlOrganizer : public COXCoolControlOrganizer {
public:
    explicit COXCustomizeCoolControlOrganizer(COXCustomizeCoolControlsPage* pPage = nullptr) : m_pPage(pPage) {}
    BOOL AttachControl(HWND hWnd, LPCTSTR lpszClassName) override;
    void SetPage(COXCustomizeCoolControlsPage* pPage) { m_pPage = pPage; }

protected:
    COXCustomizeCoolControlsPage* m_pPage;
};

class COXCustomizeCoolControlsPage : public COXCustomizePage {
    DECLARE_DYNCREATE(COXCustomizeCoolControlsPage)
public:
    // The control types, by index.
    static constexpr int kTypeCount = 15;

    COXCustomizeCoolControlsPage();
    ~COXCustomizeCoolControlsPage() override;

    // The owner's set-up: starts converting the thread's controls when the switch (from
    // the profile when one is named) is on.
    virtual BOOL InitializeCoolControls(BOOL bConvert = TRUE, LPCTSTR lpszProfileName = nullptr);
    // Whether the organizer may convert a window of that class: a class of no known type
    // always, a type by its state.
    virtual BOOL IsConvertible(HWND hWnd, LPCTSTR lpszClassName);

    BOOL ApplyChanges() override;
    BOOL OnCloseManager(BOOL bIsOk) override;
    BOOL InitializePage() override;
    CString GetTitle() const override;
    UINT GetImageResource() const override;
    CString GetTooltip() const override;

    BOOL IsConverting() const { return m_bConvert; }
    COXCustomizeCoolControlOrganizer& GetOrganizer() { return m_organizer; }
    // The state of a type: non-zero converts, -1 when it has none.
    int GetTypeState(int nType) const;
    CString GetTypeName(int nType) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void EnableControls();
    void ReadTypeStates();
    void TakeTypeStatesFromTree();

    afx_msg void OnCheckAll();
    afx_msg void OnConvertToCool();
    DECLARE_MESSAGE_MAP()

    COXOptionTreeCtrl m_treeTypes;
    BOOL m_bConvert = TRUE;
    COXCustomizeCoolControlOrganizer m_organizer;
    CMap<int, int, CString, CString> m_mapTypeNames{10};
    CMap<int, int, int, int> m_mapTypeStates{10};
    // Keyed by the class name in upper case: class names do not depend on case.
    CMap<CString, LPCTSTR, int, int> m_mapClassTypes{10};
};
