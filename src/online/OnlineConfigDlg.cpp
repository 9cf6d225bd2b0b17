/*
 * Edits the download folder and lets the reader reconfigure the online provider. The Configure
 * button's state is decided once, at open, from whether the cloud service exists and has a
 * connection. OnConfigure checks that again, refuses while a download runs, then posts a refresh
 * to the online view. OnOK accepts or questions the folder.
 */
#include "online/OnlineConfigDlg.h"

#include "base/VLMessages.h"
#include "online/Cloud.h"
#include "online/OnlineMessages.h"

#include "resource.h"

namespace {

CCloud* Cloud()
{
    return CCloud::GetInstance();
}

}  // namespace

BEGIN_MESSAGE_MAP(COnlineConfigDlg, CDialog)
    ON_BN_CLICKED(IDC_ONLINE_CONFIGURE, OnConfigure)
END_MESSAGE_MAP()

COnlineConfigDlg::COnlineConfigDlg(CWnd* pParent) : CDialog(IDD_ONLINE_CONFIG, pParent) {}

void COnlineConfigDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ONLINE_FOLDER, m_strFolder);
    // The folder text is limited to 255 characters.
    DDV_MaxChars(pDX, m_strFolder, 255);
}

BOOL COnlineConfigDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* pConfigure = GetDlgItem(IDC_ONLINE_CONFIGURE))
        pConfigure->EnableWindow(Cloud() != NULL && Cloud()->HasConnection());
    return TRUE;
}

void COnlineConfigDlg::OnConfigure()
{
    CCloud* pCloud = Cloud();
    if (pCloud == NULL || !pCloud->HasConnection()) {
        AfxMessageBox("Online service is not available.");
        return;
    }
    if (pCloud->IsDownloading()) {
        AfxMessageBox("ISP cannot be changed while downloading is in progress.");
        return;
    }
    pCloud->Reconfigure();
    // The online view shows the provider's state: it reads it again.
    if (CWnd* pMain = AfxGetMainWnd(); pMain != NULL && pMain->GetSafeHwnd() != NULL) {
        // The view is found as the main window's child with id IDW_VLPLUS. The message is posted,
        // so the view refreshes after this handler returns.
        if (CWnd* pView = pMain->GetDlgItem(IDW_VLPLUS))
            pView->PostMessage(g_nUpdateLastUpdate, 0, 0);
    }
}

void COnlineConfigDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_strFolder.IsEmpty()) {
        // Yes keeps the dialog open for an entry; No closes it with IDOK and the folder left
        // empty.
        if (AfxMessageBox("No download directory is specified.  Do you want to enter one?", MB_YESNO) == IDYES)
            return;
        EndDialog(IDOK);
        return;
    }
    CString strFolder = m_strFolder;
    // The field is known non-empty here, so the last index is valid. One trailing backslash is
    // dropped for the check only: "C:\Data\" is tested as "C:\Data", while m_strFolder keeps its
    // backslash.
    if (strFolder[strFolder.GetLength() - 1] == '\\')
        strFolder = strFolder.Left(strFolder.GetLength() - 1);
    const DWORD dwAttributes = ::GetFileAttributes(strFolder);
    // A missing path or a plain file asks again: Yes returns to the dialog, and No accepts the
    // folder anyway.
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        CString text;
        text.Format("The \"%s\" directory does not exist or is not a directory.  Do you want to enter another one?",
                    static_cast<LPCSTR>(strFolder));
        if (AfxMessageBox(text, MB_YESNO) == IDYES)
            return;
    }
    EndDialog(IDOK);
}
