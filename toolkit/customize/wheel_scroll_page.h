// The customize page that turns mouse scrolling (moving the mouse after a start click
// scrolls the window under it) on and off for every window of the user-interface thread,
// and chooses the mouse event that starts it, the keys held with it and whether only
// views take part. The page's organizer asks the page which windows qualify.
#pragma once

#include "afxtempl.h"
#include "toolkit/customize/customize_page.h"
#include "toolkit/decor/intelli_mouse.h"
#include "toolkit/edits/multi_combo.h"
#include "toolkit/edits/separator.h"

constexpr UINT IDD_OX_PAGE_INTELLIMOUSE = 26024;
constexpr UINT IDS_OX_INTELLIMOUSE_TITLE = 27286;
constexpr UINT IDS_OX_INTELLIMOUSE_TOOLTIP = 27287;
constexpr UINT IDB_OX_INTELLIMOUSE_PAGE = 26037;
// Descriptions of the nine start events, in list order.
constexpr UINT IDS_OX_START_EVENT_FIRST = 26905;

constexpr UINT IDC_OX_CHECK_SUPPORT_INTELLIMOUSE = 26198;
constexpr UINT IDC_OX_CHECK_ONLY_VIEWS = 26199;
constexpr UINT IDC_OX_SEPARATOR_START_EVENT = 26210;
constexpr UINT IDC_OX_COMBO_START_EVENT = 26211;
constexpr UINT IDC_OX_SEPARATOR_KEYS = 26212;
constexpr UINT IDC_OX_CHECK_SHIFT = 26213;
constexpr UINT IDC_OX_CHECK_CTRL = 26214;
constexpr UINT IDC_OX_CHECK_ALT = 26215;

class COXCustomizeIntelliMousePage;

// Attaches scrolling only to the windows the page accepts.
class COXCustomizeIntelliMouseOrganizer : public COXIntelliMouseOrganizer {
public:
    COXCustomizeIntelliMousePage* m_pCustomizeIntelliMousePage = nullptr;
    BOOL IsQualified(HWND hWnd, LPCTSTR lpszClassName) override;
};

class COXCustomizeIntelliMousePage : public COXCustomizePage {
    DECLARE_DYNCREATE(COXCustomizeIntelliMousePage)
public:
    // The description and the message name of one start event.
    struct EventDescription {
        CString sDescription;
        CString sMessageName;
    };

    COXCustomizeIntelliMousePage();
    ~COXCustomizeIntelliMousePage() override;

    // Takes the settings, read from the profile section when a name is given, and sets
    // scrolling up. FALSE, with nothing attached, for a start event not in the list.
    BOOL LoadFromProfile(BOOL bSupportIntelliMouse = TRUE, UINT nStartEvent = WM_MBUTTONDOWN, DWORD dwKeyState = 0,
                         BOOL bOnlyViews = FALSE, LPCTSTR lpszProfileName = "CustomizeIntelliMouse");
    // Whether scrolling is given to a window: every window, or views only.
    BOOL IsQualifiedWindow(HWND hWnd, LPCTSTR lpszUnused = nullptr);
    // Detaches the organizer and attaches it again to the thread when scrolling is on.
    void SetupIntelliMouse();

    BOOL OnCloseManager(BOOL bIsOk) override;
    BOOL ApplyChanges() override;
    CString GetTitle() const override;
    UINT GetImageResource() const override { return IDB_OX_INTELLIMOUSE_PAGE; }
    CString GetTooltip() const override;
    BOOL InitializePage() override;

    COXCustomizeIntelliMouseOrganizer& GetOrganizer() { return m_organizer; }
    // The start events in list order.
    static const CArray<UINT, UINT>& StartEvents();
    BOOL IsSupportingIntelliMouse() const { return m_bSupportIntelliMouse; }
    BOOL IsOnlyViews() const { return m_bOnlyViews; }
    int GetStartEventIndex() const { return m_nStartEventIndex; }
    // The key-state flags the organizer takes (1 Ctrl, 2 Shift, 4 Alt).
    DWORD GetKeyState() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void ReadProfile();
    void WriteProfile();

    COXSeparator m_sepStartEvent;
    COXSeparator m_sepKeys;
    COXMultiComboBox m_comboStartEvent;
    int m_bAltKeyPressed = FALSE;
    int m_bCtrlKeyPressed = FALSE;
    int m_bOnlyViews = FALSE;
    int m_bShiftKeyPressed = FALSE;
    int m_bSupportIntelliMouse = TRUE;
    int m_nStartEventIndex = 1;
    COXCustomizeIntelliMouseOrganizer m_organizer;
    CArray<UINT, UINT> m_arrStartEvents;
    // Points into the process-wide records: one record per start event.
    CMap<UINT, UINT, EventDescription*, EventDescription*> m_mapEventDescription{10};
};
