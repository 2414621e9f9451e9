// Resource and control identifiers of the installer HXGUI.
#pragma once

#define IDR_MAINFRAME 128
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_RIZAZIRAZ_DIALOG 102
#define IDM_ABOUTBOX 0x0010
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDC_CHANGE_PATH 1001
#define IDC_KV_PATH 1002
#define IDC_INSTALL 1003
#define IDC_RESET_DEFAULT 1004
#define IDC_PICTURE 1008
