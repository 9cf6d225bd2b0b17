// CMessageCentreDlg: the message centre's modal dialog: the archive's messages in a list (subject
// with a read or unread icon, date, priority, status), sortable by any column, with View, Mark as
// Read, Delete and Close. The archive is read before the dialog shows and written when it goes.
//
// Every request the dialog makes is freed once, by its last notice (the engine gives each one
// exactly one), never by the dialog itself. Close ends the dialog at once; as its window goes,
// the archive is written, the downloads are given up, the acknowledgements on their way may
// finish for a few seconds (an answer that arrives still counts, and the archive is written again)
// unless the program is told to quit meanwhile, and the last notice of each request is waited
// for. When the dialog returns, nothing of it is left with the engine.
#pragma once

#include "messages/MessageList.h"

#include <portix/Portix.h>

#include <afxcmn.h>
#include <afxwin.h>

class CMsgCtrRequestUrl;

// Posted to the dialog: run the current item's library message once its download has ended;
// return to the idle buttons after a download that failed or was cancelled.
#define WM_MSGCTR_RUN_MESSAGE (WM_USER + 0x65)
#define WM_MSGCTR_IDLE (WM_USER + 0x66)

class CMessageCentreDlg : public CDialog {
public:
    CMessageCentreDlg(const CString& strUpdates, const CString& strObjectUrl, const CString& strDownloadDir,
                      CWnd* pParent = NULL);

    // The list as read from the archive (before DoModal) and as the dialog leaves it.
    CMessageList& GetMessages() { return m_messages; }

    // The list view's comparison of two messages by column (0 subject, 1 date, 2 priority, 3
    // status): negative, 0 or positive.
    static int CompareMessages(const CMessageItem& a, const CMessageItem& b, int nColumn);

    // Whether library messages are run at all: yes unless [Online] "LibraryMessages" is 0 in the
    // program's profile.
    static BOOL LibraryMessagesEnabled();
    // Requests whose dialog went before their last notice (only when the engine failed to give
    // it in time): the library must then stay loaded, since that notice still calls into it.
    static BOOL HasOrphanRequests();

    // The connection engine's reports on the dialog's requests.
    static void DownloadCallback(CRequestNotification* pNotification, DWORD dwReserved);
    static void AckCallback(CRequestNotification* pNotification, DWORD dwReserved);

    // Acknowledges a message: 0 nothing to do, 1 sent, -1 not sent.
    int Acknowledge(CMessageItem* pItem);
    // Cancels a message's pending request: 1 when one was cancelled, else 0.
    int CancelRequest(CMessageItem* pItem);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnView();
    afx_msg void OnMarkRead();
    afx_msg void OnDelete();
    afx_msg void OnCancelDownload();
    afx_msg void OnListClick(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnListDoubleClick(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnColumnClick(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnItemChanged(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnRunMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdle(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    static int CALLBACK CompareRows(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

    BOOL InsertRow(CMessageItem* pItem);
    void SortRows(int nColumn, BOOL bReverse);
    void RenumberRows();
    void ShowIdleButtons();
    // View follows the selection (one message), and so do Delete and Mark as Read (any).
    void UpdateViewButton();
    void UpdateSelectionButtons();
    void EnableButton(int nID, BOOL bEnable);
    // The selected rows' messages, in row order.
    void SelectedMessages(CPtrArray& items) const;
    void ViewMessage(CMessageItem* pItem);
    void MarkRead(CMessageItem* pItem);
    // The row's status text after the message's status changed (MarkRead sets the read icon).
    void RefreshRow(CMessageItem* pItem);
    BOOL DeleteMessage(CMessageItem* pItem);
    void Close();
    // Asks the engine to stop the request; its last notice still comes and frees it.
    void CancelPending(CMsgCtrRequestUrl* pRequest);
    void CancelDownloads();
    // As the window goes: gives up the downloads and pumps until every request has had its last
    // notice (the acknowledgements are given a while to finish first).
    void WaitForLastNotices();
    void ShowDownloadButtons();

    // Library messages: run a present, verified library in the helper, or download it.
    void RunLibraryMessage(CMessageItem* pItem);
    // The helper's exit code, or -1 when it could not be started or did not end in time.
    int RunInHelper(CMessageItem* pItem, const CString& strLibrary);
    // Starts the download of a library message's signature (the library follows it): TRUE when
    // the engine accepted it.
    BOOL StartDownload(CMessageItem* pItem);
    CMsgCtrRequestUrl* Submit(CMsgCtrRequestUrl* pRequest);
    void Release(CMsgCtrRequestUrl* pRequest);
    void RemoveLibraryFiles(CMessageItem* pItem);
    CString LibraryPath(const CMessageItem& item) const;
    CString SignaturePath(const CMessageItem& item) const;
    CMessageItem* FindMessage(const CString& strId);
    void OnDownloadNotice(CMsgCtrRequestUrl* pRequest, CStatus* pStatus, long lTotal);
    void OnAckNotice(CMsgCtrRequestUrl* pRequest, CStatus* pStatus);

    CMessageList m_messages;
    CString m_strUpdates;
    CString m_strObjectUrl;
    CString m_strDownloadDir;
    CImageList m_images;
    CListCtrl m_list;
    CProgressCtrl m_progress;
    CPtrArray m_requests;  // the pending requests (the library messages' downloads, acknowledgements)
    CMessageItem* m_pCurrent = nullptr;
    int m_nCurrent = -1;
    BOOL m_bAutoAck = FALSE;
    BOOL m_bClosing = FALSE;
    BOOL m_bStatusChanged = FALSE;  // a status changed since the archive was last written
    BOOL m_bSortReverse = FALSE;
    BOOL m_bLibraryMessages = FALSE;
};
