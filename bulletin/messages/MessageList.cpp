// The message list, its archive and the merge of a manifest's message lines.
#include "messages/MessageList.h"

#include "common/CheckedText.h"
#include "common/DamagedFile.h"

#include "resource.h"

#include <afxpriv.h>
#include <afxwin.h>

#include <cstring>

namespace {

CString FolderOf(const CString& strPath)
{
    const int slash = strPath.ReverseFind('\\');
    return slash < 0 ? CString() : strPath.Left(slash + 1);
}

// Reads the archive's values while counting the bytes that are left, so that no count or
// length can ask for more than the file holds.
class CCheckedReader {
public:
    CCheckedReader(CArchive& ar, ULONGLONG nLength) : m_ar(ar), m_nLeft(nLength) {}

    LONG Long()
    {
        Need(4);
        LONG value = 0;
        m_ar >> value;
        return value;
    }
    DWORD Dword()
    {
        Need(4);
        DWORD value = 0;
        m_ar >> value;
        return value;
    }
    LONG InRange(LONG nLow, LONG nHigh)
    {
        const LONG value = Long();
        if (value < nLow || value > nHigh)
            Bad();
        return value;
    }
    CString String()
    {
        Need(1);
        BYTE bLength = 0;
        m_ar >> bLength;
        DWORD nLength = bLength;
        if (bLength == 0xFF) {
            Need(2);
            WORD wLength = 0;
            m_ar >> wLength;
            nLength = wLength;
            if (wLength == 0xFFFE)
                Bad();  // the class library's mark of wide text: never written here
            if (wLength == 0xFFFF)
                nLength = Dword();
        }
        Need(nLength);
        CString text;
        if (nLength > 0) {
            LPSTR buffer = text.GetBuffer(static_cast<int>(nLength));
            const UINT nRead = m_ar.Read(buffer, nLength);
            text.ReleaseBuffer(static_cast<int>(nRead));
            if (nRead != nLength)
                AfxThrowArchiveException(CArchiveException::endOfFile, m_ar.m_strFileName);
        }
        return text;
    }
    ULONGLONG Left() const { return m_nLeft; }
    [[noreturn]] void Bad() { AfxThrowArchiveException(CArchiveException::badIndex, m_ar.m_strFileName); }

private:
    void Need(ULONGLONG nBytes)
    {
        if (nBytes > m_nLeft)
            AfxThrowArchiveException(CArchiveException::endOfFile, m_ar.m_strFileName);
        m_nLeft -= nBytes;
    }

    CArchive& m_ar;
    ULONGLONG m_nLeft;
};

BOOL HoldsNul(const CString& text)
{
    return static_cast<int>(::strlen(text)) != text.GetLength();
}

void ShowProcessingError(CFileException* e, const CString& strPath)
{
    char reason[512] = {};
    e->GetErrorMessage(reason, sizeof reason);
    CString strFormat, strTitle, strText;
    strFormat.LoadString(IDS_PROCESSING_ERROR);
    strTitle.LoadString(IDS_ERROR_TITLE);
    strText.Format(strFormat, e->m_cause, static_cast<int>(e->m_lOsError), reason, static_cast<LPCSTR>(strPath));
    ::MessageBox(::GetActiveWindow(), strText, strTitle, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

CMessageList::~CMessageList()
{
    Abandon();
    RemoveAllMessages();
}

void CMessageList::RemoveAllMessages()
{
    POSITION pos = GetHeadPosition();
    while (pos != NULL)
        delete CObList::GetNext(pos);
    RemoveAll();
}

CString CMessageList::GetArchFilename(const CString& strUpdates) { return FolderOf(strUpdates) + "vlmc.maf"; }

CArchive* CMessageList::OpenArchive(const CString& strUpdates, UINT nMode)
{
    Abandon();
    m_strArchive = GetArchFilename(strUpdates);
    if (nMode & CArchive::load) {
        if (::GetFileAttributes(m_strArchive) == INVALID_FILE_ATTRIBUTES)
            return NULL;
        m_pFile = new CFile(m_strArchive, CFile::modeRead | CFile::shareDenyWrite);
        if (m_pFile->GetLength() == 0) {
            Abandon();
            return NULL;
        }
    } else {
        // A new file beside the archive, put in its place once it is whole and on the disc.
        auto* pFile = new CMirrorFile;
        m_pFile = pFile;
        CFileException error;
        if (!pFile->Open(m_strArchive, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &error))
            AfxThrowFileException(error.m_cause, error.m_lOsError, m_strArchive);
    }
    m_pArchive = new CArchive(m_pFile, nMode, 4096);
    m_pArchive->m_strFileName = m_strArchive;
    return m_pArchive;
}

void CMessageList::CloseArchive()
{
    if (m_pArchive == NULL)
        return;
    m_pArchive->Close();
    delete m_pArchive;
    m_pArchive = NULL;
    // A storing archive's new file takes the archive's place here; a failure throws, and the
    // archive is as it was.
    m_pFile->Close();
    // The copy an unfinished save left, kept under another name by this one: where it lies.
    if (const auto* pMirror = dynamic_cast<const CMirrorFile*>(m_pFile);
        pMirror != NULL && !pMirror->GetSetAsideNotice().IsEmpty())
        AfxMessageBox(pMirror->GetSetAsideNotice(), MB_OK | MB_ICONEXCLAMATION);
    delete m_pFile;
    m_pFile = NULL;
}

// Drops an open archive without finishing it: a half-written temporary file goes.
void CMessageList::Abandon()
{
    if (m_pArchive != NULL) {
        m_pArchive->Abort();
        delete m_pArchive;
        m_pArchive = NULL;
    }
    if (m_pFile != NULL) {
        m_pFile->Abort();  // a new file half written goes
        delete m_pFile;
        m_pFile = NULL;
    }
}

void CMessageList::Load(CArchive& ar)
{
    CCheckedReader in(ar, ar.GetFile()->GetLength());
    const LONG nCount = in.Long();
    if (nCount < 0)
        in.Bad();
    // A count past what the bytes can hold is found at the record where they run out: the
    // records before it are kept.
    for (LONG i = 0; i < nCount; ++i) {
        auto* pItem = new CMessageItem;
        try {
            pItem->m_type = static_cast<MessageType>(in.InRange(MessageTypeLibrary, MessageTypeText));
            pItem->m_priority = static_cast<MessagePriority>(in.InRange(MessagePriHigh, MessagePriLow));
            pItem->m_status = static_cast<MessageStatus>(in.InRange(MessageStatUnRead, MessageStatAcknowledged));
            // An acknowledgement whose answer never came (an older archive kept it so) is due again.
            if (pItem->m_status == MessageStatAckRequested)
                pItem->m_status = MessageStatRead;
            in.InRange(MessageDLNotPresent, MessageDLFailed);
            pItem->m_dlState = MessageDLNotPresent;
            pItem->m_bDeleted = in.InRange(0, 1);
            pItem->m_strId = in.String();
            // Every id once, as merging keeps them: a second record of an id could be neither
            // found nor told apart from the first.
            if (!CMessageItem::IsValidId(pItem->m_strId) || Find(*pItem) != NULL)
                in.Bad();
            pItem->m_date = CTime(static_cast<time_t>(in.Dword()));
            pItem->m_strSubject = in.String();
            pItem->m_strText = in.String();
            // A message comes from a line of text, which holds no NUL byte.
            if (HoldsNul(pItem->m_strSubject) || HoldsNul(pItem->m_strText))
                in.Bad();
        } catch (...) {
            delete pItem;
            throw;
        }
        AddTail(pItem);
    }
    // Bytes after the last record are not an archive of ours.
    if (in.Left() != 0)
        in.Bad();
}

void CMessageList::Store(CArchive& ar)
{
    LONG nCount = 0;
    POSITION pos = GetHeadPosition();
    while (pos != NULL) {
        const CMessageItem* pItem = GetNext(pos);
        if (!(pItem->IsDeleted() && pItem->GetMsgStatus() == MessageStatAcknowledged))
            ++nCount;
    }
    ar << nCount;
    pos = GetHeadPosition();
    while (pos != NULL) {
        const CMessageItem* pItem = GetNext(pos);
        if (pItem->IsDeleted() && pItem->GetMsgStatus() == MessageStatAcknowledged)
            continue;
        // An acknowledgement still unanswered is kept as due: it goes out again next time.
        const MessageStatus status =
            pItem->m_status == MessageStatAckRequested ? MessageStatRead : pItem->m_status;
        ar << static_cast<LONG>(pItem->m_type) << static_cast<LONG>(pItem->m_priority)
           << static_cast<LONG>(status) << static_cast<LONG>(pItem->m_dlState)
           << static_cast<LONG>(pItem->m_bDeleted);
        ar << pItem->m_strId;
        ar << static_cast<DWORD>(pItem->m_date.GetTime());
        ar << pItem->m_strSubject << pItem->m_strText;
    }
}

BOOL CMessageList::ReadArchive(const CString& strUpdates)
{
    m_bKeepArchive = FALSE;
    // A save into the archive in place (it has several names) that did not finish may have cut
    // it short: what it held before that save is put back first, and the user is told.
    CString strTakenBack;
    if (CMirrorFile::TakeBackKeptCopy(GetArchFilename(strUpdates), strTakenBack))
        AfxMessageBox(strTakenBack, MB_OK | MB_ICONEXCLAMATION);
    BOOL bDamaged = FALSE;
    try {
        if (CArchive* ar = OpenArchive(strUpdates, CArchive::load)) {
            try {
                Load(*ar);
            } catch (CArchiveException*) {
                bDamaged = TRUE;
                throw;
            }
            CloseArchive();
        }
        return TRUE;
    } catch (CException* e) {
        Abandon();
        char reason[512] = {};
        e->GetErrorMessage(reason, sizeof reason);
        e->Delete();
        CString strText = reason;
        CString strBad;
        if (!bDamaged) {
            // Neither read nor moved: left alone, and never written over.
            RemoveAllMessages();
            m_bKeepArchive = TRUE;
        } else {
            // Never over a copy kept before: "vlmc.bad", else "vlmc.bad2", "vlmc.bad3" ...
            const BOOL bSetAside = SetDamagedFileAside(m_strArchive, FolderOf(m_strArchive) + "vlmc.bad", strBad);
            m_bKeepArchive = !bSetAside;
            strText += "\n" + DamagedFileNote(bSetAside, strBad);
        }
        AfxMessageBox(strText, MB_ICONEXCLAMATION);
        // The messages read before the damage are written back at once.
        if (bDamaged && !m_bKeepArchive)
            WriteArchive(strUpdates);
        return FALSE;
    }
}

BOOL CMessageList::WriteArchive(const CString& strUpdates)
{
    if (m_bKeepArchive)
        return FALSE;
    try {
        CArchive* ar = OpenArchive(strUpdates, CArchive::store);
        Store(*ar);
        CloseArchive();
        return TRUE;
    } catch (CFileException* e) {
        Abandon();
        e->ReportError(MB_ICONEXCLAMATION);
        e->Delete();
    } catch (CArchiveException* e) {
        Abandon();
        e->ReportError(MB_ICONEXCLAMATION);
        e->Delete();
    } catch (CMemoryException* e) {
        Abandon();
        e->ReportError(MB_ICONEXCLAMATION);
        e->Delete();
    } catch (CException* e) {
        Abandon();
        e->Delete();
        CString strText;
        strText.LoadString(IDS_SAVE_UNKNOWN_ERROR);
        AfxMessageBox(strText, MB_ICONEXCLAMATION);
    }
    return FALSE;
}

int CMessageList::UpdateArchive(const CString& strUpdates)
{
    ReadArchive(strUpdates);
    const int nCount = MergeUpdates(strUpdates);
    if (nCount < 0 || !WriteArchive(strUpdates))
        return 0;
    return nCount;
}

BOOL CMessageList::Merge(const CMessageItem& item)
{
    if (item.GetMsgType() == MessageTypeNone)
        return FALSE;
    CMessageItem* pKnown = Find(item);
    if (pKnown == NULL) {
        AddTail(new CMessageItem(item));
        return TRUE;
    }
    // A known id is the message the reader has: its status and its text stay as they are. One
    // the reader deleted comes back.
    if (pKnown->IsDeleted()) {
        pKnown->MarkDeleted(FALSE);
        return TRUE;
    }
    return FALSE;
}

int CMessageList::MergeUpdates(const CString& strUpdates)
{
    try {
        // Lines whose closing trailer does not match them were changed on the way: none is used.
        CStringArray lines;
        if (ReadMessageLines(strUpdates, lines) == messageLinesDamaged)
            TRACE("The message lines of %s do not verify: none of them is used.\n", static_cast<LPCSTR>(strUpdates));
        int nCount = 0;
        for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
            CMessageItem item;
            if (item.parseMsgLine(lines[i]) == 0 && Merge(item))
                ++nCount;
        }
        return nCount;
    } catch (CFileException* e) {
        ShowProcessingError(e, strUpdates);
        e->Delete();
    } catch (CException* e) {
        e->ReportError(MB_ICONEXCLAMATION);
        e->Delete();
    }
    return -1;
}

CMessageItem* CMessageList::Find(const CMessageItem& item) const
{
    POSITION pos = GetHeadPosition();
    while (pos != NULL) {
        CMessageItem* pItem = GetNext(pos);
        if (pItem->GetMsgID() == item.GetMsgID())
            return pItem;
    }
    return NULL;
}

POSITION CMessageList::Find(const CMessageItem* pItem) const
{
    return CObList::Find(const_cast<CMessageItem*>(pItem));
}

CMessageItem* CMessageList::GetNext(POSITION& pos) const
{
    return static_cast<CMessageItem*>(CObList::GetNext(pos));
}

CMessageItem* CMessageList::GetNextMsgToAck() const
{
    POSITION pos = GetHeadPosition();
    while (pos != NULL) {
        CMessageItem* pItem = GetNext(pos);
        if (pItem->GetMsgStatus() == MessageStatRead)
            return pItem;
    }
    return NULL;
}
