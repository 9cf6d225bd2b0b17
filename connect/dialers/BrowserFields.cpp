/*
 * Shows, enables, checks and stores a settings dialog's browser controls, found through the ids
 * the dialog passes in and kept in the connection's stored settings through the dlr getters and
 * setters. LoadBrowserFields fills the controls and ends by matching their enabled state to the
 * default-browser box. SaveBrowserFields takes the program text as CheckBrowserProgram judged it,
 * and reads the parameters itself through a buffer wiped afterwards.
 */
#include "dialers/BrowserFields.h"

#include "dialers/Secret.h"
#include "portixcmn/PortixCmn.h"

#include <afxdlgs.h>

void EnableOwnBrowserFields(CWnd* pDialog, const BrowserFieldIds& ids)
{
    const BOOL own = ::IsDlgButtonChecked(pDialog->GetSafeHwnd(), ids.useDefault) != BST_CHECKED;
    // An id the dialog lacks gives no window and is skipped rather than dereferenced.
    for (int id : {ids.program, ids.browse, ids.parameters, ids.oneBrowser})
        if (CWnd* item = pDialog->GetDlgItem(id))
            item->EnableWindow(own);
}

void LoadBrowserFields(CWnd* pDialog, const BrowserFieldIds& ids, LPCSTR pszConnection, BOOL bUnsavedUsesDefault)
{
    const HWND dialog = pDialog->GetSafeHwnd();
    ::SetDlgItemText(dialog, ids.program, dlrGetBrowser(pszConnection));
    ::SetDlgItemText(dialog, ids.parameters, dlrGetBrowserParams(pszConnection));
    ::CheckDlgButton(dialog, ids.oneBrowser, dlrGetBrowserInstanceFlag(pszConnection) == 1 ? BST_CHECKED : BST_UNCHECKED);
    // With bUnsavedUsesDefault, an empty dialer library alone checks the box; otherwise only the
    // stored flag decides, so a stored 0 with a library set leaves it unchecked.
    const BOOL useDefault = (bUnsavedUsesDefault && dlrGetDialerDll(pszConnection).IsEmpty()) ||
                            dlrGetUseDefaultBrowser(pszConnection) != 0;
    ::CheckDlgButton(dialog, ids.useDefault, useDefault ? BST_CHECKED : BST_UNCHECKED);
    // Run after the box is set, so the own-browser fields start disabled whenever the default
    // browser is shown chosen.
    EnableOwnBrowserFields(pDialog, ids);
}

void SaveBrowserFields(CWnd* pDialog, const BrowserFieldIds& ids, LPCSTR pszConnection, const CString& program,
                       BOOL bStoreOneBrowser)
{
    const HWND dialog = pDialog->GetSafeHwnd();
    dlrSetBrowser(pszConnection, program);
    dlrSetBrowserParams(pszConnection, SecretItemText(dialog, ids.parameters));
    dlrSetUseDefaultBrowser(pszConnection, ::IsDlgButtonChecked(dialog, ids.useDefault) == BST_CHECKED ? 1 : 0);
    // Without bStoreOneBrowser the stored one-browser flag is left as it was.
    if (bStoreOneBrowser)
        dlrSetBrowserInstanceFlag(pszConnection, ::IsDlgButtonChecked(dialog, ids.oneBrowser) == BST_CHECKED ? 1 : 0);
}

void BrowseForBrowserProgram(CWnd* pDialog, int nProgramId)
{
    CFileDialog dialog(TRUE, NULL, NULL,
                       OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_LONGNAMES | OFN_EXPLORER,
                       "Executable files (*.exe;*.com)|*.exe; *.com|Batch files (*.bat)|*.bat|All Files (*.*)|*.* ||",
                       pDialog);
    if (dialog.DoModal() == IDOK)
        ::SetDlgItemText(pDialog->GetSafeHwnd(), nProgramId, dialog.GetPathName());
}

BOOL CheckBrowserProgram(CDialog* pDialog, int nProgramId, const CString& program, UINT nNoBrowserId,
                         UINT nInvalidBrowserId)
{
    UINT nRefusal = 0;
    // The empty test comes first, so an empty program always gets nNoBrowserId and never reaches
    // the file test.
    if (program.IsEmpty())
        nRefusal = nNoBrowserId;
    else if (!dlrFileExist(program))
        nRefusal = nInvalidBrowserId;
    if (nRefusal == 0)
        return TRUE;
    AfxMessageBox(nRefusal, MB_OK | MB_ICONEXCLAMATION);
    // Focus goes to the program field, so the reader can correct it before trying again.
    pDialog->GotoDlgCtrl(pDialog->GetDlgItem(nProgramId));
    return FALSE;
}
