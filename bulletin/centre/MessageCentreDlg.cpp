// The message centre's dialog.
#include "centre/MessageCentreDlg.h"

#include "centre/BulletinApp.h"
#include "centre/ConfirmDeleteDlg.h"
#include "centre/MessageViewDlg.h"
#include "centre/MsgCtrRequestUrl.h"
#include "messages/AckUrl.h"
#include "messages/MessageSignature.h"
#include "messages/ObjectUrl.h"
#include "msghost/MsgHost.h"
#include "resource.h"

#include <new>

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
ON_MESSAGE(WM_MSGCTR_RUN_MESSAGE, OnRunMessage)
ON_MESSAGE(WM_MSGCTR_IDLE, OnIdle)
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

// Requests whose dialog has gone: they are released by their last notice, and held here until
// then (for as long as the process lives, when it never comes; the library then stays loaded).
CPtrArray* s_pOrphans = nullptr;

void AddOrphan(CMsgCtrRequestUrl* pRequest)
{
    if (s_pOrphans == nullptr)
        s_pOrphans = new CPtrArray;
    s_pOrphans->Add(pRequest);
}

void ReleaseOrphan(CMsgCtrRequestUrl* pRequest)
{
    for (INT_PTR i = 0; s_pOrphans != nullptr && i < s_pOrphans->GetSize(); ++i)
        if ((*s_pOrphans)[i] == pRequest) {
            s_pOrphans->RemoveAt(i);
            break;
        }
    if (s_pOrphans != nullptr && s_pOrphans->GetSize() == 0) {
        delete s_pOrphans;
        s_pOrphans = nullptr;
    }
    delete pRequest;
}

// Once the centre has closed, the acknowledgements on their way may finish for kAckGraceMs
// (after that they are given up, and are due again), and the last notices of what was given up
// are waited for kLastNoticeMs more: deadlines on the clock, however busy the queue is meanwhile.
// The time spent in idle waits of kIdleWaitMs counts as well, for a clock that does not move.
constexpr DWORD kAckGraceMs = 5000;
constexpr DWORD kLastNoticeMs = 60000;
constexpr DWORD kIdleWaitMs = 50;

// How long a library message may keep its helper running.
constexpr DWORD kHelperTimeoutMs = 5 * 60 * 1000;

BOOL FileExists(const CString& strPath)
{
    const DWORD dwAttributes = ::GetFileAttributes(strPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

BOOL IsConnected()
{
    CPortix* pPortix = BulletinApp().GetPortix();
    return pPortix != nullptr && CBulletinApp::IsConnectedState(pPortix->IsConnected());
}

// The icon a row starts with: read for a message read (its acknowledgement due; an archive keeps
// one still unanswered so) or acknowledged, unread otherwise.
int RowImage(const CMessageItem& item)
{
    const MessageStatus status = item.GetMsgStatus();
    return status == MessageStatRead || status == MessageStatAcknowledged ? kReadImage : kUnreadImage;
}

}  // namespace

CMessageCentreDlg::CMessageCentreDlg(const CString& strUpdates, const CString& strObjectUrl,
                                     const CString& strDownloadDir, CWnd* pParent)
    : CDialog(IDD_MESSAGE_CENTRE, pParent), m_strUpdates(strUpdates), m_strObjectUrl(strObjectUrl),
      m_strDownloadDir(strDownloadDir), m_bLibraryMessages(LibraryMessagesEnabled())
{
}

BOOL CMessageCentreDlg::LibraryMessagesEnabled()
{
    // The program's profile: its path with the last three characters replaced by "ini".
    char szPath[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileName(NULL, szPath, MAX_PATH);
    if (n < 3 || n >= MAX_PATH)
        return FALSE;
    CString strProfile(szPath);
    strProfile = strProfile.Left(strProfile.GetLength() - 3) + "ini";
    return ::GetPrivateProfileInt("Online", "LibraryMessages", 1, strProfile) != 0;
}

BOOL CMessageCentreDlg::HasOrphanRequests() { return s_pOrphans != nullptr; }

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

    // With the connection up since the library was loaded, the acknowledgements still due go out
    // one after another.
    m_bAutoAck = BulletinApp().WasConnected();
    if (m_bAutoAck) {
        CMessageItem* pDue = m_messages.GetNextMsgToAck();
        if (pDue != nullptr)
            Acknowledge(pDue);
    }
    return TRUE;
}

BOOL CMessageCentreDlg::InsertRow(CMessageItem* pItem)
{
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = m_list.GetItemCount();
    item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(pItem->GetMsgSubj()));
    item.iImage = RowImage(*pItem);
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
    m_list.EnableWindow(TRUE);
    if (GetFocus() == GetDlgItem(IDC_CANCEL_DOWNLOAD))
        GotoDlgCtrl(&m_list);
    GetDlgItem(IDC_CANCEL_DOWNLOAD)->ShowWindow(SW_HIDE);
    GetDlgItem(IDOK)->ShowWindow(SW_SHOW);
    EnableButton(IDC_VIEW, m_list.GetItemCount() > 0);
    UpdateSelectionButtons();
}

void CMessageCentreDlg::EnableButton(int nID, BOOL bEnable)
{
    CWnd* pButton = GetDlgItem(nID);
    // The keyboard's focus never stays on a button that goes grey: it goes to the list.
    if (!bEnable && GetFocus() == pButton)
        GotoDlgCtrl(&m_list);
    pButton->EnableWindow(bEnable);
}

void CMessageCentreDlg::UpdateSelectionButtons()
{
    // Delete and Mark as Read act on the selected messages: grey with none.
    const BOOL bAny = m_list.GetSelectedCount() > 0;
    EnableButton(IDC_DELETE, bAny);
    EnableButton(IDC_MARK_READ, bAny);
}

void CMessageCentreDlg::ShowDownloadButtons()
{
    GetDlgItem(IDOK)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_CANCEL_DOWNLOAD)->ShowWindow(SW_SHOW);
    // The keyboard's focus goes to Cancel, the one control left to act on.
    CWnd* pFocus = GetFocus();
    if (pFocus != NULL && IsChild(pFocus))
        GotoDlgCtrl(GetDlgItem(IDC_CANCEL_DOWNLOAD));
    GetDlgItem(IDC_DELETE)->EnableWindow(FALSE);
    GetDlgItem(IDC_MARK_READ)->EnableWindow(FALSE);
    GetDlgItem(IDC_VIEW)->EnableWindow(FALSE);
    m_list.EnableWindow(FALSE);
}

void CMessageCentreDlg::UpdateViewButton()
{
    EnableButton(IDC_VIEW, m_list.GetSelectedCount() == 1);
    UpdateSelectionButtons();
}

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
    if (m_pCurrent != nullptr && m_pCurrent->GetDLState() == MessageDLDownloading)
        ShowDownloadButtons();
    else
        ShowIdleButtons();
}

void CMessageCentreDlg::ViewMessage(CMessageItem* pItem)
{
    m_pCurrent = pItem;
    m_nCurrent = pItem->GetCtlItem();
    switch (pItem->GetMsgType()) {
    case MessageTypeLibrary:
        if (m_bLibraryMessages)
            RunLibraryMessage(pItem);
        else
            AfxMessageBox(Text(IDS_CANNOT_SHOW), MB_ICONINFORMATION);
        break;
    case MessageTypeText: {
        CMessageViewDlg viewer(pItem->GetMsgText(), this);
        viewer.DoModal();
        Acknowledge(pItem);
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
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        auto* pItem = static_cast<CMessageItem*>(items[i]);
        MarkRead(pItem);
        Acknowledge(pItem);
    }
}

void CMessageCentreDlg::MarkRead(CMessageItem* pItem)
{
    if (pItem->GetMsgStatus() == MessageStatUnRead)
        pItem->SetMsgStatus(MessageStatRead);
    const int nRow = pItem->GetCtlItem();
    if (nRow >= 0 && m_list.GetSafeHwnd() != NULL)
        m_list.SetItem(nRow, 0, LVIF_IMAGE, NULL, kReadImage, 0, 0, 0);
    RefreshRow(pItem);
}

void CMessageCentreDlg::RefreshRow(CMessageItem* pItem)
{
    const int nRow = pItem->GetCtlItem();
    if (nRow < 0 || m_list.GetSafeHwnd() == NULL)
        return;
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
    if (m_pCurrent != nullptr)
        CancelRequest(m_pCurrent);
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
    // The dialog ends at once, its downloads given up; what its requests still owe is settled as
    // its window goes.
    m_bClosing = TRUE;
    CancelDownloads();
    EndDialog(IDOK);
}

void CMessageCentreDlg::CancelDownloads()
{
    for (INT_PTR i = 0; i < m_requests.GetSize(); ++i) {
        auto* pRequest = static_cast<CMsgCtrRequestUrl*>(m_requests[i]);
        if (pRequest->GetKind() != CMsgCtrRequestUrl::KindAck)
            CancelPending(pRequest);
    }
}

void CMessageCentreDlg::WaitForLastNotices()
{
    // Meanwhile the program stays as the dialog left it: nothing starts the centre again.
    HWND hOwner = ::GetParent(m_hWnd);
    if (hOwner != NULL)
        hOwner = ::GetAncestor(hOwner, GA_ROOT);
    const BOOL bReenable = hOwner != NULL && ::IsWindowEnabled(hOwner) && ::EnableWindow(hOwner, FALSE) == FALSE;

    // The downloads are given up; the acknowledgements on their way may still finish, unless the
    // program is told to end meanwhile.
    CancelDownloads();
    BOOL bAllCancelled = FALSE;
    BOOL bQuit = FALSE;
    WPARAM nQuitCode = 0;
    DWORD dwPhaseStart = ::GetTickCount();
    DWORD dwIdle = 0;  // time spent in idle waits in this phase
    while (m_requests.GetSize() > 0) {
        const DWORD dwLimit = bAllCancelled ? kLastNoticeMs : kAckGraceMs;
        const DWORD dwElapsed = ::GetTickCount() - dwPhaseStart;
        if (dwElapsed >= dwLimit || dwIdle >= dwLimit || (bQuit && !bAllCancelled)) {
            if (bAllCancelled)
                break;
            // Those that have not finished by now are given up: they are due again.
            for (INT_PTR i = 0; i < m_requests.GetSize(); ++i)
                CancelPending(static_cast<CMsgCtrRequestUrl*>(m_requests[i]));
            bAllCancelled = TRUE;
            dwPhaseStart = ::GetTickCount();
            dwIdle = 0;
            continue;
        }
        MSG msg;
        if (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The program is ending: it hears its quit once this wait is over.
                bQuit = TRUE;
                nQuitCode = msg.wParam;
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
            continue;
        }
        if (::MsgWaitForMultipleObjects(0, NULL, FALSE, kIdleWaitMs, QS_ALLINPUT) == WAIT_TIMEOUT)
            dwIdle += kIdleWaitMs;
    }
    if (bQuit)
        ::PostQuitMessage(static_cast<int>(nQuitCode));
    if (bReenable)
        ::EnableWindow(hOwner, TRUE);
}

void CMessageCentreDlg::OnDestroy()
{
    m_bClosing = TRUE;
    // What the reader did is kept before anything is waited for: a session that ends during the
    // wait loses none of it (an acknowledgement on its way is kept as due).
    m_messages.WriteArchive(m_strUpdates);
    m_bStatusChanged = FALSE;
    if (m_requests.GetSize() > 0)
        WaitForLastNotices();
    // An engine that gave no last notice in all that time: the requests are left to it, and the
    // notice that finally comes frees them (the library then stays loaded, see ExitInstance).
    for (INT_PTR i = 0; i < m_requests.GetSize(); ++i) {
        auto* pRequest = static_cast<CMsgCtrRequestUrl*>(m_requests[i]);
        pRequest->SetOwner(nullptr);
        if (pRequest->GetItem() != nullptr && pRequest->GetItem()->GetReqUrl() == pRequest)
            pRequest->GetItem()->SetReqUrl(nullptr);
        AddOrphan(pRequest);
    }
    m_requests.RemoveAll();
    // An acknowledgement answered during the wait.
    if (m_bStatusChanged)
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

// ---- Library messages, downloads and acknowledgements ----------------------------------------

CString CMessageCentreDlg::LibraryPath(const CMessageItem& item) const
{
    const CString strName = CMessageItem::LibraryName(item.GetMsgID());
    return strName.IsEmpty() ? CString() : m_strDownloadDir + strName + ".dll";
}

CString CMessageCentreDlg::SignaturePath(const CMessageItem& item) const
{
    return CMessageItem::IsValidId(item.GetMsgID()) ? m_strDownloadDir + item.GetMsgID() + ".sig" : CString();
}

CMessageItem* CMessageCentreDlg::FindMessage(const CString& strId)
{
    POSITION pos = m_messages.GetHeadPosition();
    while (pos != NULL) {
        CMessageItem* pItem = m_messages.GetNext(pos);
        if (pItem->GetMsgID() == strId)
            return pItem;
    }
    return nullptr;
}

void CMessageCentreDlg::RemoveLibraryFiles(CMessageItem* pItem)
{
    ::DeleteFile(LibraryPath(*pItem));
    ::DeleteFile(SignaturePath(*pItem));
}

void CMessageCentreDlg::RunLibraryMessage(CMessageItem* pItem)
{
    const CString strLibrary = LibraryPath(*pItem);
    if (strLibrary.IsEmpty()) {
        AfxMessageBox(Text(IDS_CANNOT_SHOW), MB_ICONINFORMATION);
        return;
    }
    switch (pItem->GetDLState()) {
    case MessageDLDownloading:
        if (AfxMessageBox(Text(IDS_CANCEL_DOWNLOAD_ASK), MB_YESNO | MB_ICONQUESTION) == IDYES)
            CancelRequest(pItem);
        return;
    case MessageDLFailed:
        // The next View downloads again.
        pItem->SetDLState(MessageDLNotPresent);
        return;
    default:
        break;
    }

    if (!FileExists(strLibrary) || !FileExists(SignaturePath(*pItem))) {
        if (pItem->GetDLState() == MessageDLDownloaded) {
            AfxMessageBox(Text(IDS_DLL_NOT_RUN), MB_ICONEXCLAMATION);
            pItem->SetDLState(MessageDLNotPresent);
        } else if (StartDownload(pItem)) {
            pItem->SetDLState(MessageDLDownloading);
        }
        return;
    }

    if (!CMessageSignature::VerifyFiles(pItem->GetMsgID(), strLibrary, SignaturePath(*pItem))) {
        RemoveLibraryFiles(pItem);
        pItem->SetDLState(MessageDLFailed);
        AfxMessageBox(Text(IDS_NOT_VERIFIED), MB_ICONEXCLAMATION);
        return;
    }

    pItem->SetDLState(MessageDLDownloaded);
    EnableWindow(FALSE);
    const int nResult = RunInHelper(pItem, strLibrary);
    EnableWindow(TRUE);
    switch (nResult) {
    case MsgHostShown:
        pItem->SetDLState(MessageDLNotPresent);
        Acknowledge(pItem);
        MarkRead(pItem);
        break;
    case MsgHostNoFunction: {
        CString strText;
        strText.Format(Text(IDS_NO_MESSAGE_FUNCTION), static_cast<LPCSTR>(CMessageItem::LibraryName(pItem->GetMsgID())));
        AfxMessageBox(strText, MB_ICONEXCLAMATION);
        break;
    }
    case MsgHostNotVerified:
        RemoveLibraryFiles(pItem);
        pItem->SetDLState(MessageDLFailed);
        AfxMessageBox(Text(IDS_NOT_VERIFIED), MB_ICONEXCLAMATION);
        break;
    default:
        pItem->SetDLState(MessageDLNotPresent);
        AfxMessageBox(Text(IDS_DLL_NOT_RUN), MB_ICONEXCLAMATION);
        break;
    }
}

int CMessageCentreDlg::RunInHelper(CMessageItem* pItem, const CString& strLibrary)
{
    // The helper lives beside this library.
    char szModule[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileName(AfxGetInstanceHandle(), szModule, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return -1;
    CString strHelper(szModule);
    strHelper = strHelper.Left(strHelper.ReverseFind('\\') + 1) + "msghost.exe";

    // The text goes through a file of its own in the download folder.
    const CString strTextFile = m_strDownloadDir + pItem->GetMsgID() + ".txt";
    try {
        CFile file(strTextFile, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
        file.Write(static_cast<LPCSTR>(pItem->GetMsgText()), static_cast<UINT>(pItem->GetMsgText().GetLength()));
    } catch (CException* e) {
        e->Delete();
        return -1;
    }

    CString strCommand;
    strCommand.Format("\"%s\" \"%s\" \"%s\" \"%s\"", static_cast<LPCSTR>(strHelper), static_cast<LPCSTR>(strLibrary),
                      static_cast<LPCSTR>(pItem->GetMsgID()), static_cast<LPCSTR>(strTextFile));
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcess(strHelper, strCommand.GetBuffer(strCommand.GetLength()), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        strCommand.ReleaseBuffer();
        ::DeleteFile(strTextFile);
        return -1;
    }
    strCommand.ReleaseBuffer();

    // The dialog keeps pumping (it is disabled) until the helper ends.
    const DWORD dwStart = ::GetTickCount();
    int nResult = -1;
    for (;;) {
        const DWORD dwElapsed = ::GetTickCount() - dwStart;
        if (dwElapsed >= kHelperTimeoutMs) {
            ::TerminateProcess(process.hProcess, 1);
            ::WaitForSingleObject(process.hProcess, INFINITE);
            break;
        }
        const DWORD dwWait =
            ::MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, kHelperTimeoutMs - dwElapsed, QS_ALLINPUT);
        if (dwWait == WAIT_OBJECT_0) {
            DWORD dwCode = 0;
            if (::GetExitCodeProcess(process.hProcess, &dwCode))
                nResult = static_cast<int>(dwCode);
            break;
        }
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::DeleteFile(strTextFile);
    return nResult;
}

CMsgCtrRequestUrl* CMessageCentreDlg::Submit(CMsgCtrRequestUrl* pRequest)
{
    CPortix* pPortix = BulletinApp().GetPortix();
    CMessageItem* pItem = pRequest->GetItem();
    pItem->SetReqUrl(pRequest);
    if (pPortix == nullptr || pPortix->RequestUrl(pRequest) != PTX_SUCCESS) {
        pItem->SetReqUrl(nullptr);
        delete pRequest;
        return nullptr;
    }
    pRequest->SetState(CMsgCtrRequestUrl::StateAccepted);
    m_requests.Add(pRequest);
    return pRequest;
}

void CMessageCentreDlg::Release(CMsgCtrRequestUrl* pRequest)
{
    for (INT_PTR i = 0; i < m_requests.GetSize(); ++i) {
        if (m_requests[i] == pRequest) {
            m_requests.RemoveAt(i);
            break;
        }
    }
    if (pRequest->GetItem() != nullptr && pRequest->GetItem()->GetReqUrl() == pRequest)
        pRequest->GetItem()->SetReqUrl(nullptr);
    delete pRequest;
}

BOOL CMessageCentreDlg::StartDownload(CMessageItem* pItem)
{
    CBulletinApp& app = BulletinApp();
    CPortix* pPortix = app.GetPortix();
    if (pPortix == nullptr)
        return FALSE;
    if (!IsConnected()) {
        const int nCode = pPortix->Connect();
        if (nCode != PTX_SUCCESS && nCode != PTX_NOT_SUPPORTED) {
            app.SetWeDialed(FALSE);
            AfxMessageBox(Text(IDS_CONNECT_FAILED), MB_ICONEXCLAMATION);
            return FALSE;
        }
        app.SetWeDialed(TRUE);
    }
    // The signature first; the library follows when it has arrived.
    const CString strFile = pItem->GetMsgID() + ".sig";
    auto* pRequest = new (std::nothrow) CMsgCtrRequestUrl(CMsgCtrRequestUrl::KindSignature, ObjectUrl(m_strObjectUrl, strFile),
                                                          SignaturePath(*pItem), &DownloadCallback, this, pItem);
    if (pRequest == nullptr) {
        AfxMessageBox(Text(IDS_MEMORY_ERROR), MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (Submit(pRequest) == nullptr)
        return FALSE;
    m_progress.SetPos(0);
    return TRUE;
}

void CMessageCentreDlg::DownloadCallback(CRequestNotification* pNotification, DWORD)
{
    auto* pRequest = static_cast<CMsgCtrRequestUrl*>(pNotification->m_pRequest);
    CMessageCentreDlg* pOwner = pRequest->GetOwner();
    if (pOwner == nullptr) {
        // The dialog has gone (it cancelled the request as it went): the last notice releases it.
        const long nCode = pNotification->m_pStatus->GetMajorCode();
        if (nCode < PTX_XFER_PENDING || nCode >= PTX_XFER_ENDED) {
            ReleaseOrphan(pRequest);
        }
        return;
    }
    pOwner->OnDownloadNotice(pRequest, pNotification->m_pStatus, pNotification->m_lTotalSize);
}

void CMessageCentreDlg::OnDownloadNotice(CMsgCtrRequestUrl* pRequest, CStatus* pStatus, long lTotal)
{
    CMessageItem* pItem = pRequest->GetItem();
    const BOOL bLibrary = pRequest->GetKind() == CMsgCtrRequestUrl::KindLibrary;
    long nMajor = pStatus->GetMajorCode();
    const long nMinor = pStatus->GetMinorCode();
    // However a transfer the reader gave up ends (it may have ended before the engine heard of
    // the cancel), it ends as cancelled: no library follows its signature, no failure is shown.
    if (pRequest->IsCancelWanted() && nMajor != PTX_XFER_PENDING && nMajor != PTX_XFER_BEGUN &&
        nMajor != PTX_XFER_IN_PROCESS)
        nMajor = PTX_XFER_CANCELLED;
    switch (nMajor) {
    case PTX_XFER_PENDING:
        return;
    case PTX_XFER_BEGUN:
        pRequest->SetState(CMsgCtrRequestUrl::StateBegun);
        if (bLibrary)
            m_progress.SetRange32(0, lTotal > 0 ? static_cast<int>(lTotal) : 0);
        return;
    case PTX_XFER_IN_PROCESS:
        if (bLibrary)
            m_progress.SetPos(static_cast<int>(nMinor));
        return;
    case PTX_XFER_ENDED: {
        pRequest->SetState(CMsgCtrRequestUrl::StateEnded);
        if (!bLibrary) {
            // The signature is here: now the library.
            Release(pRequest);
            auto* pNext = new (std::nothrow)
                CMsgCtrRequestUrl(CMsgCtrRequestUrl::KindLibrary,
                                  ObjectUrl(m_strObjectUrl, CMessageItem::LibraryName(pItem->GetMsgID()) + ".dll"),
                                  LibraryPath(*pItem), &DownloadCallback, this, pItem);
            if (pNext == nullptr || Submit(pNext) == nullptr) {
                if (pNext == nullptr)
                    AfxMessageBox(Text(IDS_MEMORY_ERROR), MB_ICONEXCLAMATION);
                RemoveLibraryFiles(pItem);
                pItem->SetDLState(MessageDLFailed);
                PostMessage(WM_MSGCTR_IDLE);
            }
            return;
        }
        m_progress.SetPos(0);
        if (pItem->GetDLState() != MessageDLFailed)
            pItem->SetDLState(MessageDLDownloaded);
        Release(pRequest);
        PostMessage(WM_MSGCTR_RUN_MESSAGE);
        return;
    }
    case PTX_XFER_CANCELLED:
        pRequest->SetState(CMsgCtrRequestUrl::StateCancelled);
        break;
    case PTX_FILE_ERROR:
    case PTX_DEST_FILE_ERROR: {
        // The file could not be made, written or put in place (the minor code is the system's).
        pRequest->SetState(CMsgCtrRequestUrl::StateFailed);
        CString strText;
        strText.Format(Text(IDS_FILE_ERROR), static_cast<int>(nMinor));
        AfxMessageBox(strText, MB_ICONEXCLAMATION);
        break;
    }
    default: {
        pRequest->SetState(CMsgCtrRequestUrl::StateFailed);
        CString strText;
        if (nMajor == PTX_SERVER_ERROR && nMinor == 404)
            strText = Text(IDS_MESSAGE_NOT_FOUND);
        else
            strText.Format(Text(IDS_TRANSFER_ERROR), nMajor, nMinor);
        AfxMessageBox(strText, MB_ICONEXCLAMATION);
        break;
    }
    }
    // Cancelled or failed: neither file stays, the next View starts again.
    m_progress.SetPos(0);
    pItem->SetDLState(MessageDLFailed);
    RemoveLibraryFiles(pItem);
    pStatus->SetXferEnd();
    Release(pRequest);
    PostMessage(WM_MSGCTR_IDLE);
}

LRESULT CMessageCentreDlg::OnRunMessage(WPARAM, LPARAM)
{
    // Nothing is run once the reader has closed the centre.
    if (m_bClosing)
        return 0;
    if (m_pCurrent != nullptr && m_pCurrent->GetMsgType() == MessageTypeLibrary &&
        m_pCurrent->GetDLState() == MessageDLDownloaded)
        RunLibraryMessage(m_pCurrent);
    ShowIdleButtons();
    return 0;
}

LRESULT CMessageCentreDlg::OnIdle(WPARAM, LPARAM)
{
    if (m_bClosing)
        return 0;
    ShowIdleButtons();
    return 0;
}

int CMessageCentreDlg::CancelRequest(CMessageItem* pItem)
{
    CMsgCtrRequestUrl* pRequest = pItem->GetReqUrl();
    if (pRequest == nullptr || BulletinApp().GetPortix() == nullptr)
        return 0;
    CancelPending(pRequest);
    return 1;
}

void CMessageCentreDlg::CancelPending(CMsgCtrRequestUrl* pRequest)
{
    pRequest->SetCancelWanted();
    if (CPortix* pPortix = BulletinApp().GetPortix())
        pPortix->Cancel(pRequest);
}

int CMessageCentreDlg::Acknowledge(CMessageItem* pItem)
{
    if (pItem->GetMsgStatus() == MessageStatAcknowledged)
        return 0;
    if (pItem->GetReqUrl() != nullptr || !CMessageItem::IsValidId(pItem->GetMsgID()))
        return -1;
    if (!IsConnected())
        return -1;
    const CString strUrl = AckUrl(m_strObjectUrl);
    if (strUrl.IsEmpty())
        return -1;
    auto* pRequest = new (std::nothrow) CMsgCtrRequestUrl(CMsgCtrRequestUrl::KindAck, strUrl,
                                                          m_strDownloadDir + pItem->GetMsgID() + ".ack", &AckCallback,
                                                          this, pItem);
    if (pRequest == nullptr) {
        AfxMessageBox(Text(IDS_MEMORY_ERROR), MB_ICONEXCLAMATION);
        return -1;
    }
    pRequest->SetParam("MESSAGE_ID", pItem->GetMsgID());
    if (Submit(pRequest) == nullptr)
        return -1;
    pItem->SetMsgStatus(MessageStatAckRequested);
    RefreshRow(pItem);
    return 1;
}

void CMessageCentreDlg::AckCallback(CRequestNotification* pNotification, DWORD)
{
    auto* pRequest = static_cast<CMsgCtrRequestUrl*>(pNotification->m_pRequest);
    const long nCode = pNotification->m_pStatus->GetMajorCode();
    CMessageCentreDlg* pOwner = pRequest->GetOwner();
    if (pOwner != nullptr) {
        pOwner->OnAckNotice(pRequest, pNotification->m_pStatus);
        return;
    }
    // The dialog has gone before the request's end: its message can no longer be told (it is
    // due again at the next start); the last notice releases the request.
    if (nCode == PTX_XFER_ENDED || nCode == PTX_XFER_CANCELLED)
        AfxMessageBox(Text(IDS_ACK_NO_DIALOG), MB_ICONEXCLAMATION);
    if (nCode < PTX_XFER_PENDING || nCode >= PTX_XFER_ENDED) {
        ReleaseOrphan(pRequest);
    }
}

void CMessageCentreDlg::OnAckNotice(CMsgCtrRequestUrl* pRequest, CStatus* pStatus)
{
    CMessageItem* pItem = FindMessage(pRequest->GetParam("MESSAGE_ID"));
    switch (pStatus->GetMajorCode()) {
    case PTX_XFER_PENDING:
    case PTX_XFER_IN_PROCESS:
        return;
    case PTX_XFER_BEGUN:
        pRequest->SetState(CMsgCtrRequestUrl::StateBegun);
        return;
    case PTX_XFER_ENDED:
        // The answer arrived, also after the reader closed the centre: acknowledged.
        pRequest->SetState(CMsgCtrRequestUrl::StateEnded);
        Release(pRequest);
        if (pItem != nullptr && pItem->GetMsgStatus() == MessageStatAckRequested) {
            pItem->SetMsgStatus(MessageStatAcknowledged);
            m_bStatusChanged = TRUE;
            RefreshRow(pItem);
        }
        if (m_bAutoAck && !m_bClosing) {
            CMessageItem* pNext = m_messages.GetNextMsgToAck();
            if (pNext != nullptr)
                Acknowledge(pNext);
        }
        return;
    case PTX_XFER_CANCELLED:
        pRequest->SetState(CMsgCtrRequestUrl::StateCancelled);
        if (pItem != nullptr && pItem->GetMsgStatus() == MessageStatAckRequested) {
            pItem->SetMsgStatus(MessageStatRead);
            RefreshRow(pItem);
        }
        break;
    default:
        pRequest->SetState(CMsgCtrRequestUrl::StateFailed);
        if (pItem != nullptr && pItem->GetMsgStatus() == MessageStatAckRequested) {
            pItem->SetMsgStatus(MessageStatRead);
            RefreshRow(pItem);
        }
        break;
    }
    pStatus->SetXferEnd();
    Release(pRequest);
}
