/*
 * Shows the licence text read from the data folder in the language chosen in the notice, and runs
 * the two first-run dialogs in order. If the folder cannot be found or the file cannot be read,
 * OnInitDialog ends the dialog with IDCANCEL. DoModal then returns IDCANCEL, and
 * RunFirstRunAgreements reports the agreements as refused.
 */
#include "shell/LicenseAgreementDlg.h"

#include "base/DataFolders.h"
#include "shell/ProofOfEntitlementDlg.h"

#include "resource.h"

const char LicenseAgreementDlg::s_szNote[] =
    "This program is licensed to you only if you accept the agreement below. Choose Yes to accept "
    "it; No ends the program.";

LicenseAgreementDlg::LicenseAgreementDlg(CWnd* pParent) : CDialog(IDD_LICENSE_AGREEMENT, pParent) {}

LPCSTR LicenseAgreementDlg::TextFileName(int nLanguage)
{
    // Language 1 selects the French file; any other value, including the default 0, selects the
    // English one.
    return nLanguage == 1 ? "Licnfren.txt" : "Licnengl.txt";
}

BOOL LicenseAgreementDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetDlgItemText(m_hWnd, IDC_LICENSE_NOTE, s_szNote);
    CWaitCursor wait;
    CString strFolder;
    if (!GetDataDir(strFolder, DDT_INFO_DAT, 1, TRUE)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CString strText;
    try {
        CFile file(strFolder + TextFileName(m_nLanguage), CFile::modeRead | CFile::shareDenyWrite);
        const UINT nLength = static_cast<UINT>(file.GetLength());
        LPSTR pBuffer = strText.GetBuffer(static_cast<int>(nLength));
        const UINT nRead = file.Read(pBuffer, nLength);
        // The length is set to the bytes actually read, so a short read leaves no unread tail in
        // the text.
        strText.ReleaseBuffer(static_cast<int>(nRead));
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        EndDialog(IDCANCEL);
        return TRUE;
    }
    ::SetDlgItemText(m_hWnd, IDC_LICENSE_TEXT, strText);
    HideScrollBarWhenTextFits(GetDlgItem(IDC_LICENSE_TEXT));
    GetDlgItem(IDC_LICENSE_TEXT)->SetFocus();
    // Returns FALSE because focus was set explicitly to the text box; a nonzero result would let
    // the dialog give focus to its first control.
    return FALSE;
}

void LicenseAgreementDlg::HideScrollBarWhenTextFits(CWnd* pText)
{
    if (pText == NULL || pText->GetSafeHwnd() == NULL)
        return;
    CRect format;
    pText->SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&format)));
    CClientDC dc(pText);
    HGDIOBJ hFont = reinterpret_cast<HGDIOBJ>(pText->SendMessage(WM_GETFONT, 0, 0));
    // The control's font is selected so that the line height matches what the box draws; the old
    // object is put back straight after.
    HGDIOBJ hOld = hFont != NULL ? ::SelectObject(dc.GetSafeHdc(), hFont) : NULL;
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    if (hOld != NULL)
        ::SelectObject(dc.GetSafeHdc(), hOld);
    const int nLines = static_cast<int>(pText->SendMessage(EM_GETLINECOUNT, 0, 0));
    // For example, 20 lines of 16 pixels need 320, which fits a 340-pixel format rectangle, so the
    // bar is hidden; a zero line height never hides it.
    if (tm.tmHeight > 0 && nLines * tm.tmHeight <= format.Height())
        pText->ShowScrollBar(SB_VERT, FALSE);
}

int RunFirstRunAgreements(CWnd* pParent)
{
    ProofOfEntitlementDlg notice(pParent);
    if (notice.DoModal() != IDOK)
        return IDCANCEL;
    LicenseAgreementDlg agreement(pParent);
    agreement.m_nLanguage = notice.m_nLanguage;
    return agreement.DoModal() == IDOK ? IDOK : IDCANCEL;
}
