// Resource ids of the framework's test application.
#define IDR_MAINFRAME 128
#define IDR_HELP_PAGE 130
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_SAVE 0xE103
#define ID_FILE_MRU_FILE1 0xE110
#define ID_APP_EXIT 0xE141
#define ID_FILE_BACKUP 35005
#define ID_FILE_CLEAR_RECENT 35012
#define AFX_IDS_APP_TITLE 0xE000
