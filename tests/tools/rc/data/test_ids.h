// Identifiers of the test script.
#define IDR_MAIN 128
#define IDD_OPTIONS 101
#define IDD_PLAIN 102
#define IDC_NAME 1001
#define IDC_FAST 1002
#define IDC_SLOW 1003
#define IDC_CHECK 1004
#define IDB_SMALL 110
#define IDI_APP 142
#define IDC_POINTER 28020
#define IDR_TIP 3000
// The command ids are hexadecimal; the included-headers test expects ID_FILE_OPEN as 0xE101 in the
// compiled menu.
#define ID_FILE_OPEN 0xE101
#define ID_FILE_SAVE 0xE103
#define ID_APP_EXIT 0xE141
#define ID_VIEW_BAR 0xE800
#define IDS_HELLO 113
#define IDS_TITLE 57344
