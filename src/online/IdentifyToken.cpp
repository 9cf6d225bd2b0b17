#include "online/IdentifyToken.h"

#include "base/DataFolders.h"
#include "online/Cloud.h"

CIdentifyToken::CIdentifyToken()
{
    PrepareRequest();
}

CString CIdentifyToken::GetUrl()
{
    const CString strSite = CCloud::GetSiteUrl();
    const CString strIdentify = GetAppProfileString("Online", "Identify", "nph-identify");
    if (strIdentify.IsEmpty()) {
        AfxMessageBox("Online features not properly configured: [Online] Identify entry missing.");
        AfxThrowUserException();
    }
    return strSite + strIdentify;
}

CString CIdentifyToken::GetResultFile()
{
    return GetDownloadDir() + "online.tmp";
}

CMapStringToString* CIdentifyToken::FillFields()
{
    const CString strDialer = CPortix::GetDialerDll();
    if (strDialer.IsEmpty()) {
        AfxMessageBox("Unable to register online: No support dll.");
        AfxThrowUserException();
    }
    int nVersion[4] = {3, 0, 0, 508};
    CCloud* pCloud = CCloud::GetInstance();
    if (pCloud != NULL && pCloud->GetEngine() != NULL)
        nVersion[2] = pCloud->GetEngine()->GetPortixVersion();
    CString strVersion;
    strVersion.Format("%d.%d.%d.%d", nVersion[0], nVersion[1], nVersion[2], nVersion[3]);
    auto* pFields = new CMapStringToString;
    pFields->SetAt("ISP_USED", strDialer);
    pFields->SetAt("VERSION", strVersion);
    return pFields;
}
