// Resource numbers of the program's own resources (menus, accelerators, toolbar,
// icons, bitmaps, strings and dialog templates). The pane dialogs, the settings
// dialog and the report viewer have theirs in panes_resource.h.
#pragma once

// ---- Main window: menu, accelerators, toolbar, document strings, icon ----
#define IDR_MAINFRAME 128
#define IDR_CORVALETYPE 128

// ---- Dialog templates ----
#define IDD_CORVALE_FORM 101
#define IDD_PAGE_HTML 1391
#define IDD_PAGE_GENERATE 1392
#define IDD_PAGE_EDIT_XML 1393
#define IDD_SELECT_URLS 1395
#define IDD_ADD_URL 1396
#define IDD_INPUT_STRING 126
#define IDC_INPUT_TEXT 1208

// ---- Toolbar image strips ----
#define IDB_TOOLBAR 115
#define IDB_TOOLBAR_COLD 117

// ---- Icons ----
#define IDI_TRAY 142
#define IDI_ADD 122
#define IDI_STOP 134
#define IDI_PASTE 135
#define IDI_EDIT 136
#define IDI_OPEN 137
#define IDI_SET_DATE 139
#define IDI_SET_PERIOD 140
#define IDI_SET_PRIORITY 141
#define IDI_COPY 149
#define IDI_CANCEL 160
#define IDI_OK 161
#define IDI_DELETE 165
#define IDI_DELETE_ALL 166
#define IDI_UNCHECK_ALL 167
#define IDI_START 208
#define IDI_SAVE 212
#define IDI_PAGE_RANK 504
#define IDI_CHECK_ALL 505
// The framework's list dialogs (external tools) ask the program for these.
#define IDI_UP 162
#define IDI_DOWN 163
#define IDI_ADD_ITEM 164
#define IDI_BROWSE 502

// ---- Menu images ----
#define IDB_MENU_ADD 142
#define IDB_MENU_DELETE_ALL 143
#define IDB_MENU_EDIT 144
#define IDB_MENU_SET_PRIORITY 145
#define IDB_MENU_SET_PERIOD 146
#define IDB_MENU_SET_DATE 147
#define IDB_MENU_SAVE 159
#define IDB_MENU_COPY 169
#define IDB_MENU_PASTE 170
#define IDB_MENU_DELETE 171
#define IDB_MENU_START 176
#define IDB_MENU_STOP 177
#define IDB_MENU_EXIT 180
#define IDB_MENU_SETTINGS 183
#define IDB_MENU_NEW 185
#define IDB_MENU_SAVE_AS 188
#define IDB_MENU_CLOSE 189
#define IDB_MENU_ABOUT 214
#define IDB_MENU_OPEN 215

// ---- Commands ----
#define ID_FULL_SCREEN 35001
#define IDM_FILE_PROPERTIES 35006
#define ID_SETTINGS 35009
#define ID_ERROR_REPORTS 35010
#define ID_EDIT_ACCELS 35015
#define ID_GENERATE_START 35016
#define ID_GENERATE_COPY 35017
#define ID_GENERATE_SAVE 35018
#define ID_EDITMAP_ADD 35019
#define ID_EDITMAP_EDIT 35020
#define ID_EDITMAP_DELETE 35021
#define ID_EDITMAP_SET_DATE 35022
#define ID_EDITMAP_SET_PRIORITY 35023
#define ID_EDITMAP_SET_PERIOD 35024
#define ID_EDITMAP_COPY 35025
#define ID_EDITMAP_PASTE 35026
#define ID_EDITMAP_OPEN 35027
#define ID_EDITMAP_SAVE 35028
#define ID_GENERATE_STOP 35029
#define ID_EDITMAP_DELETE_ALL 35030
#define ID_FILE_CLOSE_DOCUMENT 35031
#define IDM_EXTERNAL_TOOLS 32771
#define ID_TIP_OF_THE_DAY 300

// ---- Controls of the view and its pages ----
#define IDC_VIEW_TABS 1023
#define IDC_HTML_PLACEHOLDER 1030

#define IDC_SITE 1015
#define IDC_START 1016
#define IDC_PROGRESS 1017
#define IDC_STOP 1018
#define IDC_SAVE_XML 1021
#define IDC_COPY_XML 1022
#define IDC_STATUS 1024
#define IDC_URL_COUNT 1034
#define IDC_SITEMAP_EDITOR 1095

#define IDC_GRID 1014
#define IDC_SET_DATE 1017
#define IDC_SET_PERIOD 1018
#define IDC_OPEN_XML 1019
#define IDC_PASTE_XML 1020
#define IDC_SET_PRIORITY 1023
#define IDC_ADD 1024
#define IDC_EDIT 1025
#define IDC_DELETE 1026
#define IDC_PAGE_RANK 1027
#define IDC_DELETE_ALL 1028
#define IDC_COUNT_LABEL 1033

#define IDC_URL 1032
#define IDC_DATE 1025
#define IDC_PERIOD 1026
#define IDC_PRIORITY 1027
#define IDC_URL_LIST 1032
#define IDC_CHECK_ALL 3
#define IDC_UNCHECK_ALL 5

// ---- The user's guide, written into the program folder at start-up ----
#define IDR_HELP_GUIDE 2001
