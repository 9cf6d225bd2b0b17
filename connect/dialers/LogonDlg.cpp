// The logon dialog of the dial-up dialers.
#include "dialers/LogonDlg.h"

#include "dialers/Phonebook.h"

#include <ras.h>

// Both edits route their changes to OnEditChange, which keeps OK enabled only while both hold
// text.
BEGIN_MESSAGE_MAP(CLogonDlg, CDialog)
    ON_EN_CHANGE(IDC_USER, OnEditChange)
    ON_EN_CHANGE(IDC_PASSWORD, OnEditChange)
END_MESSAGE_MAP()

CLogonDlg::CLogonDlg(UINT nTemplate, LPCSTR pszUser, LPCSTR pszPassword, CWnd* pParent)
    : CDialog(nTemplate, pParent), m_strUser(pszUser), m_strPassword(pszPassword)
{
}

// Wiped again on destruction, since OnOK fills the member with what was typed.
CLogonDlg::~CLogonDlg() { WipeSecret(m_strPassword); }

BOOL CLogonDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SendDlgItemMessage(m_hWnd, IDC_USER, EM_LIMITTEXT, UNLEN, 0);
    ::SendDlgItemMessage(m_hWnd, IDC_PASSWORD, EM_LIMITTEXT, PWLEN, 0);
    ::SetDlgItemText(m_hWnd, IDC_USER, m_strUser);
    ::SetDlgItemText(m_hWnd, IDC_PASSWORD, m_strPassword);
    // Once the password is in the edit, the member is wiped, so until OK the typed text exists
    // only in the control.
    WipeSecret(m_strPassword);
    // Run once by hand, so OK starts disabled when the stored account lacks a user or a password.
    OnEditChange();
    return TRUE;
}

void CLogonDlg::OnEditChange()
{
    // OK only while both edits hold text.
    const BOOL both = ::GetWindowTextLength(::GetDlgItem(m_hWnd, IDC_USER)) > 0 &&
                      ::GetWindowTextLength(::GetDlgItem(m_hWnd, IDC_PASSWORD)) > 0;
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(both);
}

void CLogonDlg::OnOK()
{
    // Read through buffers of PWLEN + 2 bytes that are wiped once copied.
    m_strUser = SecretItemText(m_hWnd, IDC_USER, PWLEN + 2);
    m_strPassword = SecretItemText(m_hWnd, IDC_PASSWORD, PWLEN + 2);
    // If either one is empty the dialog stays open and no result is set.
    if (m_strUser.IsEmpty() || m_strPassword.IsEmpty())
        return;
    EndDialog(IDOK);
}
