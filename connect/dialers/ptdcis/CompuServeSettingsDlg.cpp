// The CompuServe dialer's settings dialog.
#include "dialers/ptdcis/CompuServeSettingsDlg.h"

#include "dialers/ptdcis/CompuServeApp.h"
#include "dialers/ptdcis/resource.h"
#include "dialers/BrowserFields.h"
#include "dialers/Secret.h"
#include "portixcmn/PortixCmn.h"

#include <portix/Status.h>

namespace {
// The ids of this dialog's browser controls, handed to each shared browser-field helper.
const BrowserFieldIds kBrowserFields = {IDC_PROGRAM, IDC_BROWSE, IDC_PARAMETERS, IDC_ONE_BROWSER, IDC_USE_DEFAULT_BROWSER};
}  // namespace

BEGIN_MESSAGE_MAP(CCompuServeSettingsDlg, CDialog)
    ON_BN_CLICKED(IDC_USE_DEFAULT_BROWSER, OnUseDefaultBrowser)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_AUTOCONFIGURE, OnAutoConfigure)
    ON_CBN_SELCHANGE(IDC_SESSION_NAME, OnSessionChange)
END_MESSAGE_MAP()

CCompuServeSettingsDlg::CCompuServeSettingsDlg(LPCSTR pszConnection, LPCSTR pszSupportDll, LPCSTR pszDialerDll,
                                               CWnd* pParent)
    : CDialog(IDD_COMPUSERVE_SETTINGS, pParent), m_strConnection(pszConnection), m_strSupportDll(pszSupportDll),
      m_strDialerDll(pszDialerDll)
{
}

// The combo box's row is read as an index into the phonebook's names, the list OnInitDialog filled
// the box from. A row beyond that list gives empty, the same as no selection.
CString CCompuServeSettingsDlg::ChosenEntry() const
{
    const LRESULT at = ::SendDlgItemMessage(m_hWnd, IDC_SESSION_NAME, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR || at >= m_phonebook.Names().GetSize())
        return CString();
    return m_phonebook.Names()[at];
}

BOOL CCompuServeSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a phonebook there is nothing to choose from, so the dialog closes as cancelled; TRUE
    // is still returned, as OnInitDialog requires.
    if (m_phonebook.Enumerate() != PTX_SUCCESS) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    const CStringArray& names = m_phonebook.Names();
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        ::SendDlgItemMessage(m_hWnd, IDC_SESSION_NAME, CB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(static_cast<LPCSTR>(names[i])));
    // Save is disabled for an empty phonebook, and OnOK also does nothing when no entry is chosen.
    if (CWnd* save = GetDlgItem(IDOK))
        save->EnableWindow(names.GetSize() > 0);
    if (names.GetSize() > 0) {
        // The entry stored for this connection is preselected when the phonebook still holds it;
        // otherwise the first entry is.
        const int stored = m_phonebook.Find(EntryNameOf(m_strConnection));
        ::SendDlgItemMessage(m_hWnd, IDC_SESSION_NAME, CB_SETCURSEL, stored >= 0 ? stored : 0, 0);
    }
    ::SendDlgItemMessage(m_hWnd, IDC_PASSWORD, EM_LIMITTEXT, PORTIX_PASSWORD_MAX, 0);
    // LoadAccount reads the selection made above, so it has to come after it.
    LoadAccount();
    LoadBrowserFields(this, kBrowserFields, m_strConnection, FALSE);
    return TRUE;
}

void CCompuServeSettingsDlg::LoadAccount()
{
    const CString entry = ChosenEntry();
    CString user, password;
    if (!entry.IsEmpty()) {
        user = dlrGetUsername(m_strConnection, entry);
        password = dlrGetPassword(m_strConnection, entry);
        CString savedUser, savedPassword;
        // Only an empty part is taken from the phonebook's saved account. If the stored user is
        // "jdoe" and the stored password is empty, the user stays "jdoe" and the password comes
        // from the phonebook.
        if ((user.IsEmpty() || password.IsEmpty()) && CPhonebook::SavedAccount(entry, savedUser, savedPassword)) {
            if (user.IsEmpty())
                user = savedUser;
            if (password.IsEmpty())
                password = savedPassword;
        }
        // The saved password is wiped whether or not it was used.
        WipeSecret(savedPassword);
    }
    ::SetDlgItemText(m_hWnd, IDC_USER_NAME, user);
    ::SetDlgItemText(m_hWnd, IDC_PASSWORD, password);
    WipeSecret(password);
}

void CCompuServeSettingsDlg::OnSessionChange() { LoadAccount(); }

void CCompuServeSettingsDlg::ApplyDefaultBrowser()
{
    EnableOwnBrowserFields(this, kBrowserFields);
}

void CCompuServeSettingsDlg::OnUseDefaultBrowser() { ApplyDefaultBrowser(); }

void CCompuServeSettingsDlg::OnBrowse()
{
    BrowseForBrowserProgram(this, IDC_PROGRAM);
}

void CCompuServeSettingsDlg::OnAutoConfigure()
{
    ::CheckDlgButton(m_hWnd, IDC_USE_DEFAULT_BROWSER, BST_CHECKED);
    ApplyDefaultBrowser();
    CDialog wait;
    wait.Create(IDD_AUTOCONFIGURING, this);
    wait.CenterWindow();
    wait.ShowWindow(SW_SHOW);
    wait.UpdateWindow();
    // When the phonebook has the CompuServe entry it is selected, and its account replaces the one
    // shown.
    const int compuServe = m_phonebook.Find(kCompuServeEntry);
    if (compuServe >= 0) {
        ::SendDlgItemMessage(m_hWnd, IDC_SESSION_NAME, CB_SETCURSEL, compuServe, 0);
        LoadAccount();
    }
    // The lookup gives an empty string when no default browser is found; the wait window is taken
    // down before the message about it.
    const CString browser = dlrFindDefaultBrowser();
    wait.DestroyWindow();
    if (browser.IsEmpty()) {
        AfxMessageBox(IDS_NO_BROWSER_FOUND, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ::SetDlgItemText(m_hWnd, IDC_PROGRAM, browser);
    ::SetDlgItemText(m_hWnd, IDC_PARAMETERS, "");
}

void CCompuServeSettingsDlg::OnOK()
{
    const CString entry = ChosenEntry();
    // With no entry chosen, OK does nothing and the dialog stays open.
    if (entry.IsEmpty())
        return;
    // A browser program is wanted even while CompuServe's own is chosen: it is the one used when
    // the check box is cleared later.
    const CString program = SecretItemText(m_hWnd, IDC_PROGRAM);
    if (!CheckBrowserProgram(this, IDC_PROGRAM, program, IDS_NO_BROWSER, IDS_INVALID_BROWSER))
        return;
    // The chosen entry becomes the connection's entry name, which EntryNameOf reads back the next
    // time the dialog opens.
    SetEntryNameOf(m_strConnection, entry);
    CString password = SecretItemText(m_hWnd, IDC_PASSWORD);
    // The password and the user name are both stored under the connection and keyed by the entry.
    dlrSetPassword(m_strConnection, password, entry);
    WipeSecret(password);
    dlrSetUsername(m_strConnection, SecretItemText(m_hWnd, IDC_USER_NAME), entry);
    // The one-browser box is shown but not stored here.
    SaveBrowserFields(this, kBrowserFields, m_strConnection, program, FALSE);
    dlrSetSupportDll(m_strConnection, m_strSupportDll);
    dlrSetDialerDll(m_strConnection, m_strDialerDll);
    EndDialog(IDOK);
}
