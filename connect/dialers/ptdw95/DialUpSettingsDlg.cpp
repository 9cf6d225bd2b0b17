// The dial-up networking dialer's settings dialog.
#include "dialers/ptdw95/DialUpSettingsDlg.h"

#include "dialers/ptdw95/resource.h"
#include "dialers/ptdw95/DialUpApp.h"
#include "dialers/BrowserFields.h"
#include "dialers/Secret.h"
#include "portixcmn/PortixCmn.h"

#include <portix/Status.h>

namespace {
// The ids of this dialog's browser controls, handed to each shared browser-field helper.
const BrowserFieldIds kBrowserFields = {IDC_PROGRAM, IDC_BROWSE, IDC_PARAMETERS, IDC_ONE_BROWSER, IDC_USE_DEFAULT_BROWSER};
}  // namespace

BEGIN_MESSAGE_MAP(CDialUpSettingsDlg, CDialog)
    ON_BN_CLICKED(IDC_USE_DEFAULT_BROWSER, OnUseDefaultBrowser)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_AUTOCONFIGURE, OnAutoConfigure)
END_MESSAGE_MAP()

CDialUpSettingsDlg::CDialUpSettingsDlg(LPCSTR pszEntry, CWnd* pParent)
    : CDialog(IDD_DIALUP_SETTINGS, pParent), m_strEntry(pszEntry)
{
}

BOOL CDialUpSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a phonebook the dialog closes as cancelled; TRUE is still returned, as OnInitDialog
    // requires.
    if (m_phonebook.Enumerate() != PTX_SUCCESS) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Settings are kept per phonebook entry: one that the phonebook no longer holds has none
    // to edit.
    const BOOL known = m_phonebook.Find(m_strEntry) >= 0;
    if (CWnd* save = GetDlgItem(IDOK))
        save->EnableWindow(known);
    ::SendDlgItemMessage(m_hWnd, IDC_PASSWORD, EM_LIMITTEXT, PORTIX_PASSWORD_MAX, 0);
    if (known) {
        ::SetDlgItemText(m_hWnd, IDC_SESSION_NAME, m_strEntry);
        // The entry's name serves both as the connection name and as the key of its account.
        CString user = dlrGetUsername(m_strEntry, m_strEntry);
        CString password = dlrGetPassword(m_strEntry, m_strEntry);
        CString savedUser, savedPassword;
        // Only an empty part is filled from the phonebook's saved account; a stored part is kept.
        if ((user.IsEmpty() || password.IsEmpty()) && CPhonebook::SavedAccount(m_strEntry, savedUser, savedPassword)) {
            if (user.IsEmpty())
                user = savedUser;
            if (password.IsEmpty())
                password = savedPassword;
        }
        ::SetDlgItemText(m_hWnd, IDC_USER_NAME, user);
        ::SetDlgItemText(m_hWnd, IDC_PASSWORD, password);
        WipeSecret(password);
        // Both passwords are wiped once the field holds the text, whichever of them was used.
        WipeSecret(savedPassword);
    }
    // An entry never saved uses the default browser.
    LoadBrowserFields(this, kBrowserFields, m_strEntry, TRUE);
    return TRUE;
}

void CDialUpSettingsDlg::ApplyDefaultBrowser()
{
    EnableOwnBrowserFields(this, kBrowserFields);
}

void CDialUpSettingsDlg::OnUseDefaultBrowser() { ApplyDefaultBrowser(); }

void CDialUpSettingsDlg::OnBrowse()
{
    BrowseForBrowserProgram(this, IDC_PROGRAM);
}

void CDialUpSettingsDlg::OnAutoConfigure()
{
    CDialog wait;
    wait.Create(IDD_AUTOCONFIGURING, this);
    wait.CenterWindow();
    wait.ShowWindow(SW_SHOW);
    wait.UpdateWindow();
    CString found;
    // Each program name is looked for on all fixed drives before the next name is tried, and the
    // first hit wins. An iexplore.exe on D: is only taken when no fixed drive has lexplore.exe.
    for (LPCSTR name : {"lexplore.exe", "iexplore.exe", "netscape.exe"}) {
        for (char letter = 'a'; letter <= 'z' && found.IsEmpty(); ++letter) {
            // Roots such as "c:\" are built letter by letter; removable, network and CD drives are
            // skipped.
            const char root[4] = {letter, ':', '\\', '\0'};
            if (GetDriveType(root) != DRIVE_FIXED)
                continue;
            if (char* path = dlrSearchForFile(name, root, NULL)) {
                found = path;
                // The search returns an array that this code owns and frees with delete[].
                delete[] path;
            }
        }
        if (!found.IsEmpty())
            break;
    }
    wait.DestroyWindow();
    if (found.IsEmpty()) {
        AfxMessageBox(IDS_NO_BROWSER_FOUND, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ::SetDlgItemText(m_hWnd, IDC_PROGRAM, found);
    ::SetDlgItemText(m_hWnd, IDC_PARAMETERS, "");
}

void CDialUpSettingsDlg::OnOK()
{
    // This matches the disabled Save button: an entry missing from the phonebook read at opening
    // is never saved.
    if (m_phonebook.Find(m_strEntry) < 0)
        return;
    const BOOL useDefault = ::IsDlgButtonChecked(m_hWnd, IDC_USE_DEFAULT_BROWSER) == BST_CHECKED;
    const CString program = SecretItemText(m_hWnd, IDC_PROGRAM);
    if (!useDefault) {
        if (!CheckBrowserProgram(this, IDC_PROGRAM, program, IDS_NO_BROWSER, IDS_INVALID_BROWSER))
            return;
    }
    // The entry is recorded under the dial-up networking name as the one this dialer uses.
    SetEntryNameOf(kDialUpNetworking, m_strEntry);
    CString password = SecretItemText(m_hWnd, IDC_PASSWORD);
    dlrSetPassword(m_strEntry, password, m_strEntry);
    WipeSecret(password);
    dlrSetUsername(m_strEntry, SecretItemText(m_hWnd, IDC_USER_NAME), m_strEntry);
    SaveBrowserFields(this, kBrowserFields, m_strEntry, program, TRUE);
    // These library names are fixed here, where the other dialogs store the ones they were given.
    dlrSetSupportDll(m_strEntry, "ISPWSOCK.DLL");
    dlrSetDialerDll(m_strEntry, "PTDW95.DLL");
    EndDialog(IDOK);
}
