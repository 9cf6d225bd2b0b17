// CMsgCtrRequestUrl: a request of the message centre to the connection engine: the download of a
// library message's files or the acknowledgement of a message, with the dialog that made it and
// where it stands.
#pragma once

#include <portix/Portix.h>

#include <afxcoll.h>

class CMessageCentreDlg;
class CMessageItem;

class CMsgCtrRequestUrl : public CRequestUrl {
public:
    enum State {
        StateInvalid = 0,    // any value outside 1..6 given to SetState
        StateCreated = 1,
        StateAccepted = 2,   // the engine accepted it (16401)
        StateBegun = 3,      // the transfer began (16467)
        StateCancelled = 4,  // 16470
        StateEnded = 5,      // 16469
        StateFailed = 6,
    };
    // What the request fetches.
    enum Kind {
        KindSignature,  // "<id>.sig" of a library message
        KindLibrary,    // "<name>.dll" of a library message
        KindAck,        // the acknowledgement of a message
    };

    CMsgCtrRequestUrl(Kind kind, const CString& strUrl, const CString& strOutputFile, PORTIXCALLBACK pfnCallback,
                      CMessageCentreDlg* pOwner, CMessageItem* pItem);
    CMsgCtrRequestUrl(const CMsgCtrRequestUrl&) = delete;
    CMsgCtrRequestUrl& operator=(const CMsgCtrRequestUrl&) = delete;

    int GetState() const { return m_nState; }
    void SetState(int nState) { m_nState = (nState >= StateCreated && nState <= StateFailed) ? nState : StateInvalid; }

    // The reader asked to cancel: a transfer that had already ended when the engine was asked
    // still counts as cancelled when its last notice comes.
    BOOL IsCancelWanted() const { return m_bCancelWanted; }
    void SetCancelWanted() { m_bCancelWanted = TRUE; }

    Kind GetKind() const { return m_kind; }
    const CString& GetUrl() const { return m_strUrl; }
    const CString& GetOutputFile() const { return m_strOutputFile; }
    CMessageCentreDlg* GetOwner() const { return m_pOwner; }
    void SetOwner(CMessageCentreDlg* pOwner) { m_pOwner = pOwner; }
    CMessageItem* GetItem() const { return m_pItem; }

    // A form field: the request is then sent as a POST of its fields.
    void SetParam(LPCSTR pszName, const CString& strValue);
    CString GetParam(LPCSTR pszName) const;

private:
    Kind m_kind;
    CString m_strUrl;
    CString m_strOutputFile;
    CMessageCentreDlg* m_pOwner;  // borrowed
    CMessageItem* m_pItem;        // borrowed: the message the request serves
    CMapStringToString m_params{10};
    int m_nState = StateCreated;
    BOOL m_bCancelWanted = FALSE;
};
