// The IP address control ("SysIPAddress32"): four number fields separated by dots, each
// an edit box of up to three digits kept within its own range. The control reports the
// fields' changes and focus to its parent as its own.
#pragma once

#include "platform/controls/common_controls.h"

#define WC_IPADDRESSA "SysIPAddress32"
#define WC_IPADDRESS WC_IPADDRESSA

#define IPM_CLEARADDRESS (WM_USER + 100)
#define IPM_SETADDRESS (WM_USER + 101)
#define IPM_GETADDRESS (WM_USER + 102)
#define IPM_SETRANGE (WM_USER + 103)
#define IPM_SETFOCUS (WM_USER + 104)
#define IPM_ISBLANK (WM_USER + 105)

#define IPN_FIRST (0U - 860U)
#define IPN_FIELDCHANGED (IPN_FIRST - 0)

typedef struct tagNMIPADDRESS {
    NMHDR hdr;
    int iField;
    int iValue;  // -1 for a blank field
} NMIPADDRESS, *LPNMIPADDRESS;

// An address packs its first field in the high byte; a range packs its low end first.
#define MAKEIPRANGE(low, high) ((LPARAM)(WORD)(((BYTE)(high) << 8) + (BYTE)(low)))
#define MAKEIPADDRESS(b1, b2, b3, b4) \
    ((LPARAM)(((DWORD)(BYTE)(b1) << 24) + ((DWORD)(BYTE)(b2) << 16) + ((DWORD)(BYTE)(b3) << 8) + ((DWORD)(BYTE)(b4))))
#define FIRST_IPADDRESS(x) ((((DWORD)(x)) >> 24) & 0xff)
#define SECOND_IPADDRESS(x) ((((DWORD)(x)) >> 16) & 0xff)
#define THIRD_IPADDRESS(x) ((((DWORD)(x)) >> 8) & 0xff)
#define FOURTH_IPADDRESS(x) (((DWORD)(x)) & 0xff)

namespace corvale::controls {
LRESULT CALLBACK IpAddressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void RegisterIpAddressClass();
}  // namespace corvale::controls
