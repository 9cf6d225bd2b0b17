// The browser part of the dialers' settings dialogs: the browser program with its Browse button,
// its parameters, the one-browser box and the box that chooses the default browser instead. The
// dialogs give these controls ids of their own.
#pragma once

#include <afxwin.h>

struct BrowserFieldIds {
    int program;
    int browse;
    int parameters;
    int oneBrowser;
    int useDefault;
};

// Enables the own-browser fields unless the default browser is chosen.
void EnableOwnBrowserFields(CWnd* pDialog, const BrowserFieldIds& ids);

// Shows the connection's stored browser settings and enables the fields to match. With
// bUnsavedUsesDefault a connection never saved (no dialer library stored) shows the default
// browser chosen.
void LoadBrowserFields(CWnd* pDialog, const BrowserFieldIds& ids, LPCSTR pszConnection, BOOL bUnsavedUsesDefault);

// Stores the fields as the connection's browser settings: the program (already checked), its
// parameters, the default-browser box and, with bStoreOneBrowser, the one-browser box.
void SaveBrowserFields(CWnd* pDialog, const BrowserFieldIds& ids, LPCSTR pszConnection, const CString& program,
                       BOOL bStoreOneBrowser);

// Lets the reader pick the browser program into the program field.
void BrowseForBrowserProgram(CWnd* pDialog, int nProgramId);

// Whether the program can be kept: not empty (message nNoBrowserId) and an existing file
// (message nInvalidBrowserId). A refusal shows its message and puts the focus on the field.
BOOL CheckBrowserProgram(CDialog* pDialog, int nProgramId, const CString& program, UINT nNoBrowserId,
                         UINT nInvalidBrowserId);
