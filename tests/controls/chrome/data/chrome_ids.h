// Ids of the chrome test resources, shared by the script and the tests.
#pragma once

#define IDR_CHROME_MENU 128
#define IDR_CHROME_TOOLBAR 128
#define IDR_TRAY_MENU 142
#define IDR_BUTTON_MENU 150
#define IDB_CHECK_OFF 200
#define IDB_CHECK_ON 201
#define IDS_IDLE_MESSAGE 0xE001

#define ID_CMD_OPEN 33001
#define ID_CMD_SAVE 33002
#define ID_CMD_COPY 33003
#define ID_CMD_FIRST 33004
#define ID_CMD_LAST 33005
#define ID_CMD_6 33006
#define ID_CMD_7 33007
#define ID_CMD_8 33008
#define ID_CMD_9 33009
#define ID_CMD_10 33010
#define ID_TRAY_SHOW 34001
#define ID_TRAY_EXIT 34002
#define ID_BUTTON_ALPHA 35001
#define ID_BUTTON_BETA 35002
