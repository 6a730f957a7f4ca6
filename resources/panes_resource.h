// Ids of the settings dialogs, the filter editor, the report viewer, the docking-pane
// dialogs and the icon of "Set Default". The OK and Cancel icons are the program's own.
#pragma once

#define IDD_SETTINGS_PAGE_GENERAL 112
#define IDD_SETTINGS_DIALOG 127
#define IDD_STOP_WORDS 149
#define IDI_SET_DEFAULT 174
#define IDD_LEFT_TOP 1382
#define IDD_LEFT_BOTTOM 1383
#define IDD_BOTTOM_LEFT 1384
#define IDD_BOTTOM_RIGHT 1385
#define IDD_TREE_PAGE 1387
#define IDD_HTML_PAGE 1388
#define IDD_ERROR_READER 1389
#define IDD_SETTINGS_PAGE_SITEMAP 1394

// The docking panes
#define IDC_PANE_TAB 1025
#define IDC_PANE_PLACEHOLDER 1030
#define IDC_PANE_TREE 1016
#define IDC_HTML_CONTROL 1330

// The settings dialog and its "Common" page
#define IDC_SETTINGS_TAB 1025
#define IDC_SHOW_TIPS 1003
#define IDC_KEEP_LOG 1006
#define IDC_AUTO_SAVE 1010
#define IDC_SAVE_PERIOD 1055
#define IDC_SAVE_PERIOD_SPIN 1058
#define IDC_MINUTES 1047

// The "Site Map" page
#define IDC_DEFAULT_DATE 1025
#define IDC_DEFAULT_PERIOD 1026
#define IDC_DEFAULT_PRIORITY 1027
#define IDC_FILTERS 1029
#define IDC_SET_DEFAULTS 1033
#define IDC_SHOW_SELECTION 1034

// The filter editor
#define IDC_STOP_WORDS_EDIT 1004
#define IDC_STOP_WORDS_PROMPT 1031

// The report viewer
#define IDC_ERROR_REPORT 1208
