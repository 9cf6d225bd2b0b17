// The question before an unread message is deleted.
#include "centre/ConfirmDeleteDlg.h"

#include "resource.h"

BEGIN_MESSAGE_MAP(CConfirmDeleteDlg, CDialog)
ON_BN_CLICKED(IDYES, OnYes)
ON_BN_CLICKED(IDNO, OnNo)
END_MESSAGE_MAP()

CConfirmDeleteDlg::CConfirmDeleteDlg(const CString& strSubject, CWnd* pParent)
    : CDialog(IDD_CONFIRM_DELETE, pParent), m_strSubject(strSubject)
{
}

BOOL CConfirmDeleteDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* pSubject = GetDlgItem(IDC_SUBJECT))
        pSubject->SetWindowText(m_strSubject);
    // No, the default, has the focus: the subject is not to be typed over.
    if (CWnd* pNo = GetDlgItem(IDNO)) {
        GotoDlgCtrl(pNo);
        return FALSE;
    }
    return TRUE;
}

void CConfirmDeleteDlg::OnYes() { EndDialog(IDYES); }

void CConfirmDeleteDlg::OnNo() { EndDialog(IDNO); }

// Escape and the close box keep the message, as No does.
void CConfirmDeleteDlg::OnCancel() { EndDialog(IDNO); }
