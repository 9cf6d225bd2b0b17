// Resource ids of the America Online 3.0 dialer.
#pragma once

#define IDD_AUTOCONFIGURING 129
#define IDD_AOL_SETTINGS 201
// The folder picker: the classic open dialog's layout, its file controls hidden.
#define IDD_SELECT_FOLDER 1536

#define IDC_AUTOCONFIGURE 1000
#define IDC_USE_DEFAULT_BROWSER 1001
#define IDC_SCREEN_NAME 1002
#define IDC_PARAMETERS 1003
#define IDC_PASSWORD 1004
#define IDC_WINSOCK_DLL 1007
#define IDC_WINSOCK_BROWSE 1008
#define IDC_ONE_BROWSER 1009
#define IDC_PROGRAM 2002
#define IDC_BROWSE 2003
#define IDC_AOL_PATH 2004
#define IDC_AOL_PATH_BROWSE 2005
#define IDC_WINSOCK_GROUP 2006

#define IDS_NO_BROWSER 1
#define IDS_INVALID_BROWSER 2
#define IDS_INVALID_WINSOCK 3
#define IDS_NO_SCREEN_NAMES 4
#define IDS_NO_BROWSER_FOUND 5
#define IDS_NO_WINSOCK_FOUND 6
