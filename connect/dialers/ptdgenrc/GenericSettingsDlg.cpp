// The generic dialer's settings dialog.
#include "dialers/ptdgenrc/GenericSettingsDlg.h"

#include "dialers/ptdgenrc/resource.h"
#include "dialers/BrowserFields.h"
#include "dialers/Secret.h"
#include "portixcmn/PortixCmn.h"

namespace {
// The ids of this dialog's browser controls, handed to each shared browser-field helper.
const BrowserFieldIds kBrowserFields = {IDC_PROGRAM, IDC_BROWSE, IDC_PARAMETERS, IDC_ONE_BROWSER, IDC_USE_DEFAULT_BROWSER};
}  // namespace

BEGIN_MESSAGE_MAP(CGenericSettingsDlg, CDialog)
    ON_BN_CLICKED(IDC_USE_DEFAULT_BROWSER, OnUseDefaultBrowser)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_AUTOCONFIGURE, OnAutoConfigure)
END_MESSAGE_MAP()

CGenericSettingsDlg::CGenericSettingsDlg(LPCSTR pszConnection, LPCSTR pszSupportDll, LPCSTR pszDialerDll,
                                         CWnd* pParent)
    : CDialog(IDD_GENERIC_SETTINGS, pParent), m_strConnection(pszConnection), m_strSupportDll(pszSupportDll),
      m_strDialerDll(pszDialerDll)
{
}

void CGenericSettingsDlg::SetItem(int nID, LPCSTR pszText)
{
    ::SetDlgItemText(m_hWnd, nID, pszText);
}

BOOL CGenericSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A connection never saved uses the default browser.
    LoadBrowserFields(this, kBrowserFields, m_strConnection, TRUE);
    return TRUE;
}

void CGenericSettingsDlg::ApplyDefaultBrowser()
{
    EnableOwnBrowserFields(this, kBrowserFields);
}

void CGenericSettingsDlg::OnUseDefaultBrowser() { ApplyDefaultBrowser(); }

void CGenericSettingsDlg::OnBrowse()
{
    BrowseForBrowserProgram(this, IDC_PROGRAM);
}

void CGenericSettingsDlg::OnAutoConfigure()
{
    // The wait window is owned by whichever window is in the foreground, which may be NULL; that
    // window is explicitly enabled again before the wait window goes.
    CWnd* foreground = CWnd::GetForegroundWindow();
    CDialog wait;
    wait.Create(IDD_AUTOCONFIGURING, foreground);
    wait.CenterWindow();
    wait.ShowWindow(SW_SHOW);
    wait.UpdateWindow();
    // An empty result means no default browser was found, and the fields are then left alone.
    const CString browser = dlrFindDefaultBrowser();
    if (foreground != NULL)
        foreground->EnableWindow(TRUE);
    wait.DestroyWindow();
    if (browser.IsEmpty()) {
        AfxMessageBox(IDS_NO_BROWSER_FOUND, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SetItem(IDC_PROGRAM, browser);
    // Parameters meant for the previous program are cleared along with it.
    SetItem(IDC_PARAMETERS, "");
}

void CGenericSettingsDlg::OnOK()
{
    const BOOL useDefault = ::IsDlgButtonChecked(m_hWnd, IDC_USE_DEFAULT_BROWSER) == BST_CHECKED;
    const CString program = SecretItemText(m_hWnd, IDC_PROGRAM);
    if (!useDefault) {
        // The program is only checked when the user's own browser is chosen.
        if (!CheckBrowserProgram(this, IDC_PROGRAM, program, IDS_NO_BROWSER, IDS_INVALID_BROWSER))
            return;
    }
    SaveBrowserFields(this, kBrowserFields, m_strConnection, program, TRUE);
    // The library names given to the constructor are stored with the connection, so it is written
    // as a connection of those libraries.
    dlrSetSupportDll(m_strConnection, m_strSupportDll);
    dlrSetDialerDll(m_strConnection, m_strDialerDll);
    EndDialog(IDOK);
}
