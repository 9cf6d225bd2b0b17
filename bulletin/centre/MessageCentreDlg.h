// CMessageCentreDlg: the message centre's modal dialog: the archive's messages in a list (subject
// with a read or unread icon, date, priority, status), sortable by any column, with View, Mark as
// Read, Delete and Close. The archive is read before the dialog shows and written when it goes.
#pragma once

#include "messages/MessageList.h"

#include <afxcmn.h>
#include <afxwin.h>

class CMessageCentreDlg : public CDialog {
public:
    CMessageCentreDlg(const CString& strUpdates, const CString& strObjectUrl, const CString& strDownloadDir,
                      CWnd* pParent = NULL);

    // The list as read from the archive (before DoModal) and as the dialog leaves it.
    CMessageList& GetMessages() { return m_messages; }

    // The list view's comparison of two messages by column (0 subject, 1 date, 2 priority, 3
    // status): negative, 0 or positive.
    static int CompareMessages(const CMessageItem& a, const CMessageItem& b, int nColumn);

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
    DECLARE_MESSAGE_MAP()

private:
    static int CALLBACK CompareRows(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

    BOOL InsertRow(CMessageItem* pItem);
    void SortRows(int nColumn, BOOL bReverse);
    void RenumberRows();
    void ShowIdleButtons();
    void UpdateViewButton();
    // The selected rows' messages, in row order.
    void SelectedMessages(CPtrArray& items) const;
    void ViewMessage(CMessageItem* pItem);
    void MarkRead(CMessageItem* pItem);
    BOOL DeleteMessage(CMessageItem* pItem);
    void Close();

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
    BOOL m_bSortReverse = FALSE;
};
