#include "online/DownloadToken.h"

#include "online/Cloud.h"

#include <cstring>

namespace {

// Each token takes the next number.
int s_nSequence = 0;
// The live tokens (the engine's reports find theirs here).
CPtrArray& LiveTokens()
{
    static CPtrArray s_tokens;
    return s_tokens;
}

void StatusCallback(CRequestNotification* pNotification, DWORD dwReserved)
{
    CCloud::OnRequestStatus(pNotification, dwReserved);
}

}  // namespace

CDownloadToken::CDownloadToken() : m_nSequence(++s_nSequence)
{
    std::memcpy(m_szMarker, "STAN", 4);
    LiveTokens().Add(this);
}

CDownloadToken::~CDownloadToken()
{
    std::memcpy(m_szMarker, "FORD", 4);
    CPtrArray& tokens = LiveTokens();
    for (INT_PTR i = tokens.GetSize() - 1; i >= 0; --i)
        if (tokens[i] == this)
            tokens.RemoveAt(i);
    if (m_request.m_pUrl != NULL)
        m_request.m_pUrl->Empty();
    if (m_request.m_pOutputFile != NULL)
        m_request.m_pOutputFile->Empty();
    delete m_request.m_pUrl;
    delete m_request.m_pOutputFile;
    if (m_request.m_pFields != NULL)
        m_request.m_pFields->RemoveAll();
    delete m_request.m_pFields;
    m_request = CRequestUrl();
}

BOOL CDownloadToken::IsAlive() const
{
    return std::memcmp(m_szMarker, "STAN", 4) == 0;
}

CMapStringToString* CDownloadToken::FillFields()
{
    return NULL;
}

void CDownloadToken::PrepareRequest()
{
    m_request.m_pUrl = new CString(GetUrl());
    m_request.m_pOutputFile = new CString(GetResultFile());
    m_request.m_pFields = FillFields();
    m_request.m_pfnCallback = StatusCallback;
    m_request.m_dwReserved = static_cast<DWORD>(m_nSequence);
}

CDownloadToken* CDownloadToken::FromRequest(CRequestUrl* pRequest, DWORD dwReserved)
{
    CPtrArray& tokens = LiveTokens();
    for (INT_PTR i = 0; i < tokens.GetSize(); ++i) {
        auto* pToken = static_cast<CDownloadToken*>(tokens[i]);
        if (&pToken->m_request == pRequest && static_cast<DWORD>(pToken->m_nSequence) == dwReserved &&
            pToken->IsAlive())
            return pToken;
    }
    return NULL;
}

int CDownloadToken::GetPercentDone() const
{
    if (!m_bStarted)
        return 0;
    if (m_nTotal <= 0)
        return m_bEnded ? 100 : 0;
    int nPercent = static_cast<int>(static_cast<double>(m_nReceived) * 100.0 / static_cast<double>(m_nTotal));
    if (m_nReceived > 0 && nPercent < 1)
        nPercent = 1;
    if (m_nReceived < m_nTotal && nPercent > 99)
        nPercent = 99;
    if (nPercent > 100)
        nPercent = 100;
    return nPercent;
}

void CDownloadToken::Record(const CRequestNotification& notification)
{
    const CStatus* pStatus = notification.m_pStatus;
    if (pStatus == NULL)
        return;
    m_nMajorCode = static_cast<int>(pStatus->GetMajorCode());
    m_nMinorCode = static_cast<int>(pStatus->GetMinorCode());
    switch (m_nMajorCode) {
    case PTX_XFER_PENDING:
        m_bActive = TRUE;
        break;
    case PTX_XFER_BEGUN:
        m_bStarted = TRUE;
        m_bActive = TRUE;
        if (m_nMinorCode == 250)
            m_bMessages = TRUE;
        m_nTotal = static_cast<int>(notification.m_lTotalSize);
        m_nReceived = 0;
        break;
    case PTX_XFER_IN_PROCESS:
        m_nReceived = m_nMinorCode;
        break;
    case PTX_XFER_ENDED:
        m_bEnded = TRUE;
        m_bActive = FALSE;
        break;
    case PTX_XFER_CANCELLED:
        m_bCancelled = TRUE;
        m_bActive = FALSE;
        break;
    default:
        m_bFailed = TRUE;
        m_bActive = FALSE;
        m_strMajorDesc = pStatus->GetMajorDesc();
        m_strMinorDesc = pStatus->GetMinorDesc();
        if (m_nMajorCode == PTX_SERVER_ERROR && (m_nMinorCode == 410 || m_nMinorCode == 411 || m_nMinorCode == 412))
            m_strExtraText = m_strMinorDesc.GetLength() > 5 ? m_strMinorDesc.Mid(5) : CString();
        break;
    }
}

void CDownloadToken::GiveUpAsCancelled()
{
    m_bCancelled = TRUE;
    m_bActive = FALSE;
}
