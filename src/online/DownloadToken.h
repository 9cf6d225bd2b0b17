// CDownloadToken: one request to the update server, handed to the connection engine, and the
// record of what the engine reported for it (CCloud::OnRequestStatus writes the fields while the
// caller pumps messages). A request object lives for one attempt; a retry makes a new one.
//
// The derived classes say where the request goes, where its file lands and which form fields it
// carries: CIdentifyToken (the updates file) and CGetObjectToken (one named file).
#pragma once

#include <afxcoll.h>
#include <portix/Portix.h>

class CDownloadToken {
public:
    virtual ~CDownloadToken();
    CDownloadToken(const CDownloadToken&) = delete;
    CDownloadToken& operator=(const CDownloadToken&) = delete;

    virtual CString GetUrl() = 0;
    virtual CString GetResultFile() = 0;
    // The form fields the request carries (a new map the token then owns), NULL for none.
    virtual CMapStringToString* FillFields();

    // 0 before the transfer began; else received / total in percent, at least 1 once a byte
    // came, at most 99 until every byte came. An unknown total (-1) stays 0 until the end.
    int GetPercentDone() const;

    CRequestUrl* GetRequest() { return &m_request; }
    CString GetOutputFile() const { return m_request.m_pOutputFile != NULL ? *m_request.m_pOutputFile : CString(); }
    int GetMajorCode() const { return m_nMajorCode; }
    int GetMinorCode() const { return m_nMinorCode; }
    CString GetMajorDesc() const { return m_strMajorDesc; }
    CString GetMinorDesc() const { return m_strMinorDesc; }
    CString GetExtraText() const { return m_strExtraText; }
    void SetActive() { m_bActive = TRUE; }
    BOOL IsActive() const { return m_bActive; }
    BOOL HasStarted() const { return m_bStarted; }
    BOOL HasEnded() const { return m_bEnded; }
    BOOL WasCancelled() const { return m_bCancelled; }
    BOOL HasFailed() const { return m_bFailed; }
    BOOL HasMessages() const { return m_bMessages; }
    int GetTotal() const { return m_nTotal; }
    int GetReceived() const { return m_nReceived; }
    // "STAN" while the token lives.
    BOOL IsAlive() const;

    // Records one report of the engine (by major code: pending, begun, in process, ended,
    // cancelled, anything else a failure).
    void Record(const CRequestNotification& notification);
    // Ends the wait as cancelled without a report of the engine (it did not answer a cancel).
    void GiveUpAsCancelled();
    // The cancel sent for this request (one at most), and the tick count when it was sent.
    void SetCancelSent(DWORD dwTick)
    {
        m_bCancelSent = TRUE;
        m_dwCancelTick = dwTick;
    }
    BOOL IsCancelSent() const { return m_bCancelSent; }
    DWORD GetCancelTick() const { return m_dwCancelTick; }

    // The live token whose request this is and whose sequence the reserved word carries; NULL
    // when that token no longer lives (a late report).
    static CDownloadToken* FromRequest(CRequestUrl* pRequest, DWORD dwReserved);

protected:
    CDownloadToken();
    // Fills the request from GetUrl, GetResultFile and FillFields (the derived constructors call
    // it once they are complete).
    void PrepareRequest();

private:
    CRequestUrl m_request;
    BOOL m_bActive = FALSE;
    BOOL m_bStarted = FALSE;
    BOOL m_bEnded = FALSE;
    BOOL m_bCancelled = FALSE;
    BOOL m_bFailed = FALSE;
    int m_nMajorCode = -1;
    int m_nMinorCode = -1;
    CString m_strMajorDesc;
    CString m_strMinorDesc;
    int m_nTotal = -1;
    int m_nReceived = 0;
    CString m_strExtraText;
    BOOL m_bMessages = FALSE;
    int m_nSequence;
    char m_szMarker[4];
    BOOL m_bCancelSent = FALSE;
    DWORD m_dwCancelTick = 0;
};
