// The message centre's dialog.
#include "centre/MessageCentreDlg.h"

#include "centre/ConfirmDeleteDlg.h"
#include "centre/MessageViewDlg.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CMessageCentreDlg, CDialog)
ON_BN_CLICKED(IDC_VIEW, OnView)
ON_BN_CLICKED(IDC_MARK_READ, OnMarkRead)
ON_BN_CLICKED(IDC_DELETE, OnDelete)
ON_BN_CLICKED(IDC_CANCEL_DOWNLOAD, OnCancelDownload)
ON_NOTIFY(NM_CLICK, IDC_MESSAGE_LIST, OnListClick)
ON_NOTIFY(NM_DBLCLK, IDC_MESSAGE_LIST, OnListDoubleClick)
ON_NOTIFY(LVN_COLUMNCLICK, IDC_MESSAGE_LIST, OnColumnClick)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_MESSAGE_LIST, OnItemChanged)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The icons of the rows.
constexpr int kUnreadImage = 0;
constexpr int kReadImage = 1;

CString Text(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

BOOL IsRead(const CMessageItem& item)
{
    return item.GetMsgStatus() == MessageStatRead || item.GetMsgStatus() == MessageStatAcknowledged;
}

}  // namespace

CMessageCentreDlg::CMessageCentreDlg(const CString& strUpdates, const CString& strObjectUrl,
                                     const CString& strDownloadDir, CWnd* pParent)
    : CDialog(IDD_MESSAGE_CENTRE, pParent), m_strUpdates(strUpdates), m_strObjectUrl(strObjectUrl),
      m_strDownloadDir(strDownloadDir)
{
}

BOOL CMessageCentreDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(Text(IDS_CENTRE_TITLE));
    m_list.SubclassDlgItem(IDC_MESSAGE_LIST, this);
    m_progress.SubclassDlgItem(IDC_PROGRESS, this);

    // The rows' icons: unread, read.
    m_images.Create(16, 16, ILC_COLOR | ILC_MASK, 2, 2);
    for (UINT nIcon : {IDI_MESSAGE_UNREAD, IDI_MESSAGE_READ}) {
        HICON hIcon = static_cast<HICON>(
            ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nIcon), IMAGE_ICON, 16, 16, 0));
        m_images.Add(hIcon);
        if (hIcon != NULL)
            ::DestroyIcon(hIcon);
    }
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    const struct {
        UINT nText;
        int nWidth;
    } columns[] = {{IDS_COLUMN_SUBJECT, 300}, {IDS_COLUMN_DATE, 80}, {IDS_COLUMN_PRIORITY, 80}, {IDS_COLUMN_STATUS, 80}};
    for (int i = 0; i < 4; ++i)
        m_list.InsertColumn(i, Text(columns[i].nText), LVCFMT_LEFT, columns[i].nWidth, i);

    POSITION pos = m_messages.GetHeadPosition();
    while (pos != NULL) {
        CMessageItem* pItem = m_messages.GetNext(pos);
        pItem->InvalidateCtlItem();
        if (!pItem->IsDeleted() && !InsertRow(pItem))
            AfxMessageBox(Text(IDS_INSERTION_FAILED));
    }
    SortRows(2, FALSE);
    ShowIdleButtons();
    return TRUE;
}

BOOL CMessageCentreDlg::InsertRow(CMessageItem* pItem)
{
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = m_list.GetItemCount();
    item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(pItem->GetMsgSubj()));
    item.iImage = IsRead(*pItem) ? kReadImage : kUnreadImage;
    item.lParam = reinterpret_cast<LPARAM>(pItem);
    const int nRow = m_list.InsertItem(&item);
    if (nRow < 0)
        return FALSE;
    m_list.SetItemText(nRow, 1, pItem->GetMsgDateStr());
    m_list.SetItemText(nRow, 2, pItem->GetMsgPriStr());
    m_list.SetItemText(nRow, 3, pItem->GetMsgStatStr());
    pItem->SetCtlItem(nRow);
    return TRUE;
}

int CMessageCentreDlg::CompareMessages(const CMessageItem& a, const CMessageItem& b, int nColumn)
{
    switch (nColumn) {
    case 0:
        return a.GetMsgSubj().CompareNoCase(b.GetMsgSubj());
    case 1:
        if (a.GetMsgDate() != b.GetMsgDate())
            return a.GetMsgDate() < b.GetMsgDate() ? -1 : 1;
        return a.GetMsgSubj().CompareNoCase(b.GetMsgSubj());
    case 2:
        if (a.GetMsgPriority() != b.GetMsgPriority())
            return a.GetMsgPriority() - b.GetMsgPriority();
        if (a.GetMsgDate() != b.GetMsgDate())
            return a.GetMsgDate() < b.GetMsgDate() ? -1 : 1;
        return 0;
    case 3:
        return CString(a.GetMsgStatStr()).Compare(b.GetMsgStatStr());
    default:
        return 0;
    }
}

int CALLBACK CMessageCentreDlg::CompareRows(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    const auto* a = reinterpret_cast<const CMessageItem*>(lParam1);
    const auto* b = reinterpret_cast<const CMessageItem*>(lParam2);
    const int nColumn = LOWORD(lParamSort);
    return HIWORD(lParamSort) ? CompareMessages(*b, *a, nColumn) : CompareMessages(*a, *b, nColumn);
}

void CMessageCentreDlg::SortRows(int nColumn, BOOL bReverse)
{
    m_list.SortItems(&CMessageCentreDlg::CompareRows, MAKELPARAM(nColumn, bReverse ? 1 : 0));
    RenumberRows();
}

void CMessageCentreDlg::RenumberRows()
{
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        reinterpret_cast<CMessageItem*>(m_list.GetItemData(i))->SetCtlItem(i);
}

void CMessageCentreDlg::ShowIdleButtons()
{
    GetDlgItem(IDC_CANCEL_DOWNLOAD)->ShowWindow(SW_HIDE);
    GetDlgItem(IDOK)->ShowWindow(SW_SHOW);
    GetDlgItem(IDC_DELETE)->EnableWindow(TRUE);
    GetDlgItem(IDC_MARK_READ)->EnableWindow(TRUE);
    GetDlgItem(IDC_VIEW)->EnableWindow(m_list.GetItemCount() > 0);
    m_list.EnableWindow(TRUE);
}

void CMessageCentreDlg::UpdateViewButton() { GetDlgItem(IDC_VIEW)->EnableWindow(m_list.GetSelectedCount() == 1); }

void CMessageCentreDlg::SelectedMessages(CPtrArray& items) const
{
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    while (pos != NULL) {
        const int nRow = m_list.GetNextSelectedItem(pos);
        items.Add(reinterpret_cast<CMessageItem*>(m_list.GetItemData(nRow)));
    }
}

void CMessageCentreDlg::OnView()
{
    CPtrArray items;
    SelectedMessages(items);
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        ViewMessage(static_cast<CMessageItem*>(items[i]));
    ShowIdleButtons();
}

void CMessageCentreDlg::ViewMessage(CMessageItem* pItem)
{
    m_pCurrent = pItem;
    m_nCurrent = pItem->GetCtlItem();
    switch (pItem->GetMsgType()) {
    case MessageTypeLibrary:
        AfxMessageBox(Text(IDS_CANNOT_SHOW), MB_ICONINFORMATION);
        break;
    case MessageTypeText: {
        CMessageViewDlg viewer(pItem->GetMsgText(), this);
        viewer.DoModal();
        MarkRead(pItem);
        break;
    }
    default:
        AfxMessageBox(Text(IDS_INVALID_TYPE), MB_ICONEXCLAMATION);
        break;
    }
}

void CMessageCentreDlg::OnMarkRead()
{
    CPtrArray items;
    SelectedMessages(items);
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        MarkRead(static_cast<CMessageItem*>(items[i]));
}

void CMessageCentreDlg::MarkRead(CMessageItem* pItem)
{
    const int nRow = pItem->GetCtlItem();
    if (pItem->GetMsgStatus() == MessageStatUnRead)
        pItem->SetMsgStatus(MessageStatRead);
    if (nRow < 0)
        return;
    m_list.SetItem(nRow, 0, LVIF_IMAGE, NULL, kReadImage, 0, 0, 0);
    m_list.SetItemText(nRow, 3, pItem->GetMsgStatStr());
}

void CMessageCentreDlg::OnDelete()
{
    const int n = static_cast<int>(m_list.GetSelectedCount());
    if (n == 0)
        return;
    CString strCount;
    strCount.Format("%d", n);
    CString strText = Text(IDS_CONFIRM_DELETE);
    strText.Replace("%1", strCount);
    strText.Replace("%2", Text(n == 1 ? IDS_MESSAGE : IDS_MESSAGES));
    if (AfxMessageBox(strText, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    CPtrArray items;
    SelectedMessages(items);
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        auto* pItem = static_cast<CMessageItem*>(items[i]);
        if (pItem->GetMsgStatus() == MessageStatUnRead) {
            CConfirmDeleteDlg confirm(pItem->GetMsgSubj(), this);
            if (confirm.DoModal() != IDYES)
                continue;
        }
        if (!DeleteMessage(pItem))
            AfxMessageBox(Text(IDS_DELETE_FAILED), MB_ICONEXCLAMATION);
    }
    RenumberRows();
    UpdateViewButton();
}

BOOL CMessageCentreDlg::DeleteMessage(CMessageItem* pItem)
{
    // The row by its message: earlier deletions have moved the rows up.
    LVFINDINFO find{};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(pItem);
    const int nRow = m_list.FindItem(&find);
    if (nRow < 0 || !m_list.DeleteItem(nRow))
        return FALSE;
    pItem->MarkDeleted(TRUE);
    pItem->InvalidateCtlItem();
    if (m_pCurrent == pItem) {
        m_pCurrent = nullptr;
        m_nCurrent = -1;
    }
    return TRUE;
}

void CMessageCentreDlg::OnCancelDownload()
{
    // Downloads of library messages are not made yet: nothing is pending.
}

void CMessageCentreDlg::OnListClick(NMHDR*, LRESULT* pResult)
{
    UpdateViewButton();
    *pResult = 0;
}

void CMessageCentreDlg::OnItemChanged(NMHDR*, LRESULT* pResult)
{
    // The keyboard changes the selection too: View follows it as it follows a click.
    if (m_list.GetSafeHwnd() != NULL && GetDlgItem(IDC_VIEW) != NULL && m_list.IsWindowEnabled())
        UpdateViewButton();
    *pResult = 0;
}

void CMessageCentreDlg::OnListDoubleClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    const UINT n = m_list.GetSelectedCount();
    if (n == 0)
        return;
    if (n > 1) {
        AfxMessageBox(Text(IDS_ONE_AT_A_TIME), MB_ICONINFORMATION);
        return;
    }
    OnView();
}

void CMessageCentreDlg::OnColumnClick(NMHDR* pNotify, LRESULT* pResult)
{
    const auto* pView = reinterpret_cast<const NMLISTVIEW*>(pNotify);
    SortRows(pView->iSubItem, m_bSortReverse);
    m_bSortReverse = !m_bSortReverse;
    *pResult = 0;
}

void CMessageCentreDlg::OnOK() { Close(); }

void CMessageCentreDlg::OnCancel() { Close(); }

void CMessageCentreDlg::Close()
{
    m_bClosing = TRUE;
    EndDialog(IDOK);
}

void CMessageCentreDlg::OnDestroy()
{
    m_requests.RemoveAll();
    m_messages.WriteArchive(m_strUpdates);
    // The list shares the image list (LVS_SHAREIMAGELISTS): it is destroyed here, not by the list.
    if (m_list.GetSafeHwnd() != NULL)
        m_list.DeleteAllItems();
    POSITION pos = m_messages.GetHeadPosition();
    while (pos != NULL)
        m_messages.GetNext(pos)->InvalidateCtlItem();
    m_images.DeleteImageList();
    CDialog::OnDestroy();
}
