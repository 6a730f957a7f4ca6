// Ids of the frame and form-view test resources, shared by the script and the tests.
#pragma once

#define IDR_MAINFRAME 128
#define IDD_FORM 101
#define IDD_BROKEN_FORM 102
#define IDD_PAGE 103
#define IDC_PAGE_NAME 1030
#define IDC_PAGE_GO 1031
#define IDC_FORM_TABS 1023
#define IDC_FORM_NAME 1024
#define IDC_FORM_DEEP 1025
#define IDC_FORM_PAGES 1026
#define IDC_FORM_START 1027

#define ID_VIEW_REFRESH 32900
#define ID_VIEW_FULLSCREEN 32901
