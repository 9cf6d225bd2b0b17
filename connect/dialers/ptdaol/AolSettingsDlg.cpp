// The America Online 3.0 dialer's settings dialog.
#include "dialers/ptdaol/AolSettingsDlg.h"

#include "dialers/BrowserFields.h"
#include "dialers/Secret.h"
#include "dialers/ptdaol/AolApp.h"
#include "dialers/ptdaol/FolderPicker.h"
#include "dialers/ptdaol/resource.h"
#include "portixcmn/PortixCmn.h"

#include <launch32.h>

#include <afxdlgs.h>

namespace {
// The ids of this dialog's browser controls, handed to each shared browser-field helper so that
// loading, enabling, checking and saving all work on the same controls.
const BrowserFieldIds kBrowserFields = {IDC_PROGRAM, IDC_BROWSE, IDC_PARAMETERS, IDC_ONE_BROWSER, IDC_USE_DEFAULT_BROWSER};
}  // namespace

BEGIN_MESSAGE_MAP(CAolSettingsDlg, CDialog)
    ON_BN_CLICKED(IDC_USE_DEFAULT_BROWSER, OnUseDefaultBrowser)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_AOL_PATH_BROWSE, OnBrowseFolder)
    ON_BN_CLICKED(IDC_WINSOCK_BROWSE, OnBrowseWinsock)
    ON_BN_CLICKED(IDC_AUTOCONFIGURE, OnAutoConfigure)
    ON_CBN_SELCHANGE(IDC_SCREEN_NAME, OnScreenNameChange)
END_MESSAGE_MAP()

CAolSettingsDlg::CAolSettingsDlg(const CONNECTIONTYPE& type, CWnd* pParent)
    : CDialog(IDD_AOL_SETTINGS, pParent), m_strConnection(type.szDisplayName), m_strSupportDll(type.szSupportDll),
      m_strDialerDll(type.szDialerDll), m_dwFlags(type.dwOptionFlags)
{
}

BOOL CAolSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Only a type that uses the sockets bridge gets working sockets-library controls. The same
    // flag decides whether the stored library path is shown here, whether OnAutoConfigure searches
    // for one and whether OnOK insists on an existing file.
    const BOOL bridge = (m_dwFlags & kAolUsesBridge) != 0;
    for (int id : {IDC_WINSOCK_GROUP, IDC_WINSOCK_DLL, IDC_WINSOCK_BROWSE})
        if (CWnd* item = GetDlgItem(id))
            item->EnableWindow(bridge);
    LoadBrowserFields(this, kBrowserFields, m_strConnection, FALSE);
    if (bridge)
        ::SetDlgItemText(m_hWnd, IDC_WINSOCK_DLL, dlrGetWinSockDLL(m_strConnection));
    ::SetDlgItemText(m_hWnd, IDC_AOL_PATH, dlrGetPath2AOL(m_strConnection));
    // This runs after the stored folder is put into the field, so a stored folder always wins and
    // the registry or WIN.INI lookup only fills an empty field.
    LookUpFolder();
    ::SendDlgItemMessage(m_hWnd, IDC_PASSWORD, EM_LIMITTEXT, PORTIX_PASSWORD_MAX, 0);
    // The screen names come from the folder now in the field, so this has to follow LookUpFolder;
    // it runs only here, when the dialog opens.
    FillScreenNames(SecretItemText(m_hWnd, IDC_AOL_PATH));
    // LoadPassword reads the list's current selection, so it has to come after FillScreenNames has
    // chosen one.
    LoadPassword();
    return TRUE;
}

void CAolSettingsDlg::LookUpFolder()
{
    if (SecretItemText(m_hWnd, IDC_AOL_PATH).IsEmpty())
        ::SetDlgItemText(m_hWnd, IDC_AOL_PATH, InstalledClientFolder(m_dwFlags));
}

void CAolSettingsDlg::FillScreenNames(const CString& strFolder)
{
    ::SendDlgItemMessage(m_hWnd, IDC_SCREEN_NAME, CB_RESETCONTENT, 0, 0);
    char names[5][256] = {};
    // The client library reports success with 0 and fills up to five 256-byte buffers.
    // m_bNamesRead remembers the result so that ChosenScreenName never treats the error entry as a
    // name.
    m_bNamesRead = AOLGetScreenName(strFolder, names[0], names[1], names[2], names[3], names[4]) == 0;
    if (!m_bNamesRead) {
        AfxMessageBox(IDS_NO_SCREEN_NAMES, MB_OK | MB_ICONEXCLAMATION);
        ::SendDlgItemMessage(m_hWnd, IDC_SCREEN_NAME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kNoScreenNames));
    } else {
        for (char* name : names) {
            // The last byte is forced to NUL in case a name fills its whole buffer; empty buffers
            // are skipped, so three names give three rows and not five.
            name[255] = '\0';
            if (name[0] != '\0')
                ::SendDlgItemMessage(m_hWnd, IDC_SCREEN_NAME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
    }
    const CString stored = dlrGetScreenName(m_strConnection);
    // The stored name is searched in the whole list (start -1), and CB_FINDSTRINGEXACT ignores
    // case. With the list "Ann", "Bob" and "bob" stored, row 1 is chosen. A stored name that is
    // empty or not listed falls back to row 0, which is the first name or the error entry.
    LRESULT at = stored.IsEmpty() ? CB_ERR
                                  : ::SendDlgItemMessage(m_hWnd, IDC_SCREEN_NAME, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                         reinterpret_cast<LPARAM>(static_cast<LPCSTR>(stored)));
    ::SendDlgItemMessage(m_hWnd, IDC_SCREEN_NAME, CB_SETCURSEL, at == CB_ERR ? 0 : at, 0);
}

CString CAolSettingsDlg::ChosenScreenName() const
{
    if (!m_bNamesRead)
        return CString();
    // With nothing selected there is no name and so no account to load or save.
    const LRESULT at = ::SendDlgItemMessage(m_hWnd, IDC_SCREEN_NAME, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR)
        return CString();
    char name[256] = {};
    // The text and its NUL must fit in the 256-byte buffer. A 255-character name fits exactly; a
    // 256-character one returns empty rather than being copied.
    if (::SendDlgItemMessage(m_hWnd, IDC_SCREEN_NAME, CB_GETLBTEXTLEN, at, 0) >= static_cast<LRESULT>(sizeof name))
        return CString();
    ::SendDlgItemMessage(m_hWnd, IDC_SCREEN_NAME, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(name));
    return name;
}

void CAolSettingsDlg::LoadPassword()
{
    const CString screenName = ChosenScreenName();
    // Without a screen name the password field is cleared, so a password is never shown for the
    // error entry.
    CString password = screenName.IsEmpty() ? CString() : dlrGetPassword(m_strConnection, screenName);
    ::SetDlgItemText(m_hWnd, IDC_PASSWORD, password);
    // The copy is wiped once the control holds the text, so the password does not stay in this
    // CString's memory.
    WipeSecret(password);
}

void CAolSettingsDlg::OnScreenNameChange() { LoadPassword(); }

void CAolSettingsDlg::ApplyDefaultBrowser()
{
    EnableOwnBrowserFields(this, kBrowserFields);
}

void CAolSettingsDlg::OnUseDefaultBrowser() { ApplyDefaultBrowser(); }

void CAolSettingsDlg::OnBrowse() { BrowseForBrowserProgram(this, IDC_PROGRAM); }

void CAolSettingsDlg::OnBrowseFolder()
{
    // The picker starts from whatever the field currently holds, if that is an existing folder.
    CString folder = SecretItemText(m_hWnd, IDC_AOL_PATH);
    if (PickFolder(this, folder))
        ::SetDlgItemText(m_hWnd, IDC_AOL_PATH, folder);
}

void CAolSettingsDlg::OnBrowseWinsock()
{
    CFileDialog dialog(TRUE, NULL, NULL,
                       OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_LONGNAMES | OFN_EXPLORER,
                       "Windows DLLs (*.dll)|*.dll|All Files (*.*)|*.* ||", this);
    if (dialog.DoModal() == IDOK)
        ::SetDlgItemText(m_hWnd, IDC_WINSOCK_DLL, dialog.GetPathName());
}

void CAolSettingsDlg::OnAutoConfigure()
{
    ::CheckDlgButton(m_hWnd, IDC_USE_DEFAULT_BROWSER, BST_CHECKED);
    ApplyDefaultBrowser();
    LookUpFolder();
    // A modeless wait window is shown and painted at once because the file search below blocks the
    // message loop.
    CDialog wait;
    wait.Create(IDD_AUTOCONFIGURING, this);
    wait.CenterWindow();
    wait.ShowWindow(SW_SHOW);
    wait.UpdateWindow();
    // This stays NULL unless the search runs, which needs a bridge type and a known folder;
    // otherwise it leads to the message below.
    char* winsock = NULL;
    const CString folder = SecretItemText(m_hWnd, IDC_AOL_PATH);
    if ((m_dwFlags & kAolUsesBridge) && !folder.IsEmpty())
        winsock = dlrSearchForFile("winsock.dll", folder, NULL);
    // The wait window goes before any message box, so the two are never on screen together.
    wait.DestroyWindow();
    if (!(m_dwFlags & kAolUsesBridge))
        return;
    if (winsock == NULL) {
        AfxMessageBox(IDS_NO_WINSOCK_FOUND, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ::SetDlgItemText(m_hWnd, IDC_WINSOCK_DLL, winsock);
    // The search hands back an array that this code owns, and it is freed with delete[] once the
    // path is in the field.
    delete[] winsock;
}

void CAolSettingsDlg::OnOK()
{
    // The program is only checked when the user's own browser is chosen; with the default browser
    // the field's text is saved as it is.
    const BOOL useDefault = ::IsDlgButtonChecked(m_hWnd, IDC_USE_DEFAULT_BROWSER) == BST_CHECKED;
    const CString program = SecretItemText(m_hWnd, IDC_PROGRAM);
    if (!useDefault && !CheckBrowserProgram(this, IDC_PROGRAM, program, IDS_NO_BROWSER, IDS_INVALID_BROWSER))
        return;
    const CString winsock = SecretItemText(m_hWnd, IDC_WINSOCK_DLL);
    // Both checks come before any write, so a refused OK leaves every stored setting as it was. A
    // type without the bridge still stores the disabled field's text below.
    if ((m_dwFlags & kAolUsesBridge) && (winsock.IsEmpty() || !dlrFileExist(winsock))) {
        AfxMessageBox(IDS_INVALID_WINSOCK, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(IDC_WINSOCK_BROWSE));
        return;
    }
    dlrSetWinSockDLL(m_strConnection, winsock);
    SaveBrowserFields(this, kBrowserFields, m_strConnection, program, TRUE);
    // Without the client's names (only the error entry) the stored account stays as it was.
    const CString screenName = ChosenScreenName();
    if (!screenName.IsEmpty()) {
        dlrSetScreenName(m_strConnection, screenName);
        CString password = SecretItemText(m_hWnd, IDC_PASSWORD);
        dlrSetPassword(m_strConnection, password, screenName);
        WipeSecret(password);
    }
    // The folder is stored even when empty; at the next opening LookUpFolder fills it in again.
    dlrSetPath2AOL(m_strConnection, SecretItemText(m_hWnd, IDC_AOL_PATH));
    // The library names come from the connection type the dialog was built for, so the connection
    // is written as one of that type's libraries.
    dlrSetSupportDll(m_strConnection, m_strSupportDll);
    dlrSetDialerDll(m_strConnection, m_strDialerDll);
    EndDialog(IDOK);
}
