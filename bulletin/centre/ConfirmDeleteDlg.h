// CConfirmDeleteDlg: asked before an unread message is deleted; shows its subject. Yes ends the
// dialog with IDYES, No with IDNO.
#pragma once

#include <afxwin.h>

class CConfirmDeleteDlg : public CDialog {
public:
    explicit CConfirmDeleteDlg(const CString& strSubject, CWnd* pParent = NULL);

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    afx_msg void OnYes();
    afx_msg void OnNo();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strSubject;
};
