/*
 * Serves the rows of a list file too large to hold, one window of up to kWindowCapacity entries at
 * a time, with titles kept in m_titles. An index file gives the entry count and, for every
 * kWindowCapacity-th entry, its file position and a fixed-length key of its title. Open reads the
 * index, checks it against the data file and rebuilds it when they differ, so OpenDataFile must
 * succeed first. Rows are 1-based: EnsureLoaded turns a row into a block and LoadFrom fills the
 * window from that block's position. FindTitle picks a block by key, then scans window after
 * window, and relies on titles in case-insensitive order.
 */
#include "widgets/VLVirtualData.h"

#include <afxwin.h>

#include <cstdlib>
#include <cstring>

namespace {

// The part of a title that a search compares: the text trimmed of blanks at the right.
CString SearchText(LPCSTR lpszTitle)
{
    // A NULL title counts as empty.
    CString strText = lpszTitle != NULL ? lpszTitle : "";
    strText.TrimRight();
    return strText;
}

// A decimal number that fills the whole text (blanks around it allowed); FALSE otherwise.
BOOL ParseCount(const CString& strText, long& nValue)
{
    CString strTrimmed = strText;
    strTrimmed.TrimLeft();
    strTrimmed.TrimRight();
    // More than 9 digits is refused, so atol cannot overflow a 32-bit long; "  42 " gives 42,
    // while "4 2" and "-1" fail.
    if (strTrimmed.IsEmpty() || strTrimmed.GetLength() > 9)
        return FALSE;
    for (int i = 0; i < strTrimmed.GetLength(); ++i)
        if (strTrimmed[i] < '0' || strTrimmed[i] > '9')
            return FALSE;
    nValue = atol(strTrimmed);
    return TRUE;
}

}  // namespace

IMPLEMENT_DYNAMIC(CVLVirtualData, CBaseListData)

CVLVirtualData::CVLVirtualData(BOOL bTreeMode)
    : m_nReaderValues{0, 0, 0},
      m_bTreeMode(bTreeMode),
      m_nFirstKey(0),
      m_nNextKey(0),
      m_nFirstRow(9999),
      m_nEndRow(0),
      m_nWindowCount(0),
      m_nTotalCount(0),
      m_bEnd(FALSE),
      m_nKeptPosition(0),
      m_bDataOpen(FALSE),
      m_bDamaged(FALSE),
      m_bDamageReported(FALSE),
      m_bLastReadAtEnd(FALSE)
{
    // m_nFirstRow 9999 above m_nEndRow 0 means no row counts as loaded, so the first EnsureLoaded
    // reads from the file.
    std::strcpy(m_szLabel, "Unselected");
}

CVLVirtualData::~CVLVirtualData() { Close(); }

BOOL CVLVirtualData::OpenDataFile(LPCSTR lpszFileName)
{
    if (m_bDataOpen)
        m_fileData.Abort();
    // The open result is the open state; the name is kept for Reopen.
    m_bDataOpen = m_fileData.Open(lpszFileName, CFile::modeRead | CFile::shareDenyNone | CFile::typeText);
    if (m_bDataOpen)
        m_strDataName = lpszFileName;
    return m_bDataOpen;
}

BOOL CVLVirtualData::Open(LPCSTR lpszIndexName)
{
    if (!m_bDataOpen)
        return FALSE;
    m_strIndexName = lpszIndexName;
    CStdioFile index;
    if (index.Open(lpszIndexName, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) {
        BOOL bRead = FALSE;
        CString strLine;
        long nCount = 0;
        TRY
        {
            if (index.ReadString(strLine) && ParseCount(strLine.Left(kMaxLine), nCount)) {
                m_nTotalCount = nCount;
                m_blocks.clear();
                bRead = TRUE;
                while (bRead && index.ReadString(strLine)) {
                    strLine = strLine.Left(kMaxLine);
                    int nBlank = strLine.Find(' ');
                    long nPosition = 0;
                    // A line with no position before a blank makes the whole index unread, so it
                    // gets rebuilt.
                    if (nBlank <= 0 || !ParseCount(strLine.Left(nBlank), nPosition))
                        bRead = FALSE;
                    else
                        m_blocks.push_back({nPosition, strLine.Mid(nBlank + 1)});
                }
            }
            index.Close();
        }
        CATCH(CFileException, e)
        {
            index.Abort();
            bRead = FALSE;
        }
        END_CATCH
        if (bRead && IndexMatchesData())
            return TRUE;
    }
    // A missing index, a bad line, a read error or a mismatch all lead here; the rebuild also
    // rewrites the index file.
    return BuildIndexFile(lpszIndexName);
}

BOOL CVLVirtualData::IndexMatchesData()
{
    // The blocks needed are the count divided by the capacity, rounded up: 250 entries at a
    // capacity of 100 need 3.
    const size_t nBlocks = static_cast<size_t>((m_nTotalCount + kWindowCapacity - 1) / kWindowCapacity);
    if (m_nTotalCount < 0 || m_blocks.size() != nBlocks)
        return FALSE;
    const long nLength = static_cast<long>(m_fileData.GetLength());
    int nId = 0;
    // Reads here pass bReport FALSE: a mismatch leads to a rebuild, not a damage message.
    CString strTitle, strSecond, strThird;
    // An empty count holds only if no entry parses and the read stopped at the end of the file.
    if (nBlocks == 0)
        return SeekData(0) && ReadNext(nId, strTitle, strSecond, strThird, FALSE) < 0 && m_bLastReadAtEnd;
    // Every block line names the line and the key of the entry it stands for.
    for (size_t i = 0; i < nBlocks; ++i) {
        const VLBLOCKLINE& block = m_blocks[i];
        // Block positions must lie inside the file and rise strictly.
        if (block.nPosition < 0 || block.nPosition >= nLength || (i > 0 && block.nPosition <= m_blocks[i - 1].nPosition))
            return FALSE;
        if (i == 0 && block.nPosition != 0) {
            // The first entry is the first line that parses at the top of the file.
            if (!SeekData(0) || ReadNext(nId, strTitle, strSecond, strThird, FALSE) != block.nPosition)
                return FALSE;
        }
        if (!SeekData(block.nPosition) || ReadNext(nId, strTitle, strSecond, strThird, FALSE) != block.nPosition ||
            MakeBlockKey(strTitle) != block.strKey)
            return FALSE;
    }
    // The last block holds the rest of the count, and the file ends there.
    long nRest = 1;
    // The last block's own entry counts as 1; for 250 entries in 3 blocks, the loop must end with
    // 250 - 2*100 = 50.
    while (ReadNext(nId, strTitle, strSecond, strThird, FALSE) >= 0)
        if (++nRest > kWindowCapacity)
            return FALSE;
    if (!m_bLastReadAtEnd)
        return FALSE;  // a line that does not parse: the build says so
    return nRest == m_nTotalCount - static_cast<long>(nBlocks - 1) * kWindowCapacity;
}

BOOL CVLVirtualData::BuildIndexFile(LPCSTR lpszIndexName)
{
    // The window is emptied too, so no row from an earlier file can be served.
    m_blocks.clear();
    m_nTotalCount = 0;
    m_nWindowCount = 0;
    m_nFirstRow = 9999;
    m_nEndRow = 0;
    if (!m_bDataOpen || !SeekData(0))
        return FALSE;
    long nCount = 0;
    int nId = 0;
    CString strTitle, strSecond, strThird;
    for (;;) {
        long nPosition = ReadNext(nId, strTitle, strSecond, strThird);
        if (nPosition < 0)
            break;
        // A block starts at entries 0, capacity, 2 * capacity and so on, the same layout
        // EnsureLoaded uses to map rows.
        if (nCount % kWindowCapacity == 0)
            m_blocks.push_back({nPosition, MakeBlockKey(strTitle)});
        ++nCount;
    }
    // A scan stopped by a damaged line gives no index, and Open fails.
    if (m_bDamaged) {
        m_blocks.clear();
        return FALSE;
    }
    m_nTotalCount = nCount;

    CStdioFile index;
    // Failing to write the index does not fail the open: the blocks in memory are used, and the
    // index is built again next time.
    if (index.Open(lpszIndexName, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
        TRY
        {
            CString strLine;
            strLine.Format("%ld\n", m_nTotalCount);
            index.WriteString(strLine);
            for (const VLBLOCKLINE& block : m_blocks) {
                strLine.Format("%ld %s\n", block.nPosition, static_cast<LPCSTR>(block.strKey));
                index.WriteString(strLine);
            }
            index.Close();
        }
        CATCH(CFileException, e)
        {
            // A half-written index does not match the data file and is built again next time.
            index.Abort();
        }
        END_CATCH
    }
    return TRUE;
}

CString CVLVirtualData::MakeBlockKey(LPCSTR lpszTitle)
{
    // The key is cut or padded with blanks to exactly kKeyLength characters: with a length of 8,
    // "Ant" becomes "Ant" followed by five blanks.
    CString strKey = CString(lpszTitle != NULL ? lpszTitle : "").Left(kKeyLength);
    while (strKey.GetLength() < kKeyLength)
        strKey += ' ';
    return strKey;
}

void CVLVirtualData::Close()
{
    // The position is kept so that Reopen can resume reading where Close left off.
    if (m_bDataOpen) {
        TRY
        {
            m_nKeptPosition = static_cast<long>(m_fileData.GetPosition());
            m_fileData.Close();
        }
        CATCH(CFileException, e)
        {
            m_fileData.Abort();
        }
        END_CATCH
    }
    m_bDataOpen = FALSE;
}

BOOL CVLVirtualData::Reopen()
{
    if (m_bDataOpen)
        return TRUE;
    m_bDataOpen = m_fileData.Open(m_strDataName, CFile::modeRead | CFile::shareDenyNone | CFile::typeText);
    // A reopened file that cannot return to the kept position is closed again and reported as not
    // open.
    if (m_bDataOpen && !SeekData(m_nKeptPosition)) {
        m_fileData.Abort();
        m_bDataOpen = FALSE;
    }
    return m_bDataOpen;
}

BOOL CVLVirtualData::SeekData(long nPosition)
{
    if (!m_bDataOpen)
        return FALSE;
    BOOL bDone = TRUE;
    TRY
    {
        m_fileData.Seek(nPosition, CFile::begin);
    }
    CATCH(CFileException, e)
    {
        bDone = FALSE;
    }
    END_CATCH
    return bDone;
}

long CVLVirtualData::ReadDataLine(CString& strLine)
{
    strLine.Empty();
    // The flag stays TRUE unless a line is read, so a FALSE result with the flag set means the
    // file ended; a caught error also leaves it TRUE.
    m_bLastReadAtEnd = TRUE;
    if (!m_bDataOpen)
        return -1;
    long nPosition = -1;
    TRY
    {
        nPosition = static_cast<long>(m_fileData.GetPosition());
        if (m_fileData.ReadString(strLine)) {
            m_bLastReadAtEnd = FALSE;
            if (strLine.GetLength() > kMaxLine)
                strLine = strLine.Left(kMaxLine);
        } else {
            nPosition = -1;
        }
    }
    CATCH(CFileException, e)
    {
        nPosition = -1;
    }
    END_CATCH
    return nPosition;
}

long CVLVirtualData::ReadNext(int& nId, CString& strTitle, CString& strSecond, CString& strThird, BOOL bReport)
{
    // Outputs and m_nReaderValues, which LoadFrom copies after each read, are cleared first, so a
    // failed read leaves no values from the previous entry.
    m_nReaderValues[0] = m_nReaderValues[1] = m_nReaderValues[2] = 0;
    nId = 0;
    strTitle.Empty();
    strSecond.Empty();
    strThird.Empty();
    long nPosition = ReadEntry(&nId, &strTitle, &strSecond, &strThird);
    // Only a read that failed before the end of the file is damage.
    if (nPosition < 0 && !m_bLastReadAtEnd && bReport)
        ReportDamage();
    return nPosition;
}

void CVLVirtualData::ReportDamage()
{
    m_bDamaged = TRUE;
    // The message appears once per object, but m_bDamaged is set on every report.
    if (m_bDamageReported)
        return;
    m_bDamageReported = TRUE;
    CString strMessage;
    strMessage.Format("The list file %s is damaged.", static_cast<LPCSTR>(m_strDataName));
    AfxMessageBox(strMessage, MB_ICONEXCLAMATION);
}

long CVLVirtualData::LoadBlock(long nRow)
{
    if (nRow < 1)
        nRow = 1;
    if (nRow > m_nTotalCount || m_blocks.empty())
        return 0;
    // With a capacity of 100, row 250 is in block 2, index 200, and 49 entries are skipped.
    size_t nBlock = static_cast<size_t>((nRow - 1) / kWindowCapacity);
    if (nBlock >= m_blocks.size())
        nBlock = m_blocks.size() - 1;
    const long nIndex = static_cast<long>(nBlock) * kWindowCapacity;
    return LoadFrom(m_blocks[nBlock].nPosition, nIndex, nRow - 1 - nIndex);
}

long CVLVirtualData::LoadFrom(long nPosition, long nIndex, long nSkip)
{
    // The window is emptied first; an early return leaves it empty with m_bEnd TRUE.
    m_nWindowCount = 0;
    m_bEnd = TRUE;
    m_nFirstRow = nIndex;
    m_nEndRow = nIndex;
    if (!SeekData(nPosition))
        return 0;
    int nId = 0;
    CString strTitle, strSecond, strThird;
    // Each skipped entry moves m_nFirstRow, so it stays the 0-based index of the window's first
    // entry.
    for (; nSkip > 0; --nSkip, ++m_nFirstRow)
        if (ReadNext(nId, strTitle, strSecond, strThird) < 0)
            return 0;

    m_titles.Restart();
    for (;;) {
        long nLine = ReadNext(nId, strTitle, strSecond, strThird);
        if (nLine < 0)
            break;
        const long nOffset = m_titles.Add(strTitle);
        if (nOffset < 0) {
            // No room for this title: the window ends before it, the next load starts with it.
            m_bEnd = FALSE;
            m_nNextKey = nLine;
            break;
        }
        VLTREEENTRY& entry = m_window[m_nWindowCount];
        entry.nId = nId;
        for (int i = 0; i < 3; ++i)
            entry.nValues[i] = m_nReaderValues[i];
        entry.strTitle = strTitle;
        // The second and third fields are kept only in tree mode.
        entry.strSecond = m_bTreeMode ? strSecond : CString();
        entry.strThird = m_bTreeMode ? strThird : CString();
        entry.nPosition = nLine;
        entry.nTitleOffset = nOffset;
        // A full window is not the end of the file even when no entries remain to read.
        if (++m_nWindowCount == kWindowCapacity) {
            m_bEnd = FALSE;
            break;
        }
    }
    if (m_bDamaged && m_nFirstRow + m_nWindowCount < m_nTotalCount) {
        // The rows after a damaged line cannot be served.
        m_nTotalCount = m_nFirstRow + m_nWindowCount;
    }
    if (m_nWindowCount > 0) {
        m_nFirstKey = m_window[0].nPosition;
        // After a full window, the file position is the next entry's start; at the end of the file
        // it is the file's end; a title-store stop set m_nNextKey above.
        if (m_bEnd || m_nWindowCount == kWindowCapacity) {
            TRY
            {
                m_nNextKey = static_cast<long>(m_fileData.GetPosition());
            }
            CATCH(CFileException, e)
            {
                m_nNextKey = m_window[m_nWindowCount - 1].nPosition;
            }
            END_CATCH
        }
    }
    m_nEndRow = m_nFirstRow + m_nWindowCount;
    return m_nWindowCount;
}

const CVLVirtualData::VLTREEENTRY* CVLVirtualData::EntryOf(long nRow)
{
    if (EnsureLoaded(nRow) == 0)
        return NULL;
    // The pointer stays valid only until the next load replaces the window.
    return &m_window[nRow - 1 - m_nFirstRow];
}

long CVLVirtualData::EnsureLoaded(long nRow)
{
    if (nRow < 1 || nRow > m_nTotalCount)
        return 0;
    const long nIndex = nRow - 1;
    // A row in the current window needs no read.
    if (m_nFirstRow <= nIndex && nIndex < m_nEndRow)
        return nRow;
    size_t nBlock = static_cast<size_t>(nIndex / kWindowCapacity);
    if (nBlock >= m_blocks.size())
        return 0;
    // The load starts at the row's block; a window cut short by the title store can end before the
    // row.
    LoadFrom(m_blocks[nBlock].nPosition, static_cast<long>(nBlock) * kWindowCapacity, 0);
    if (!(m_nFirstRow <= nIndex && nIndex < m_nEndRow)) {
        // A window cut short (a title block that could not grow): load from the row itself.
        LoadBlock(nRow);
    }
    return m_nFirstRow <= nIndex && nIndex < m_nEndRow ? nRow : 0;
}

BOOL CVLVirtualData::GetItem(TVITEM* pItem)
{
    if (pItem == NULL)
        return FALSE;
    // hItem holds the 1-based row number, not a tree handle.
    const VLTREEENTRY* pEntry = EntryOf(static_cast<long>(reinterpret_cast<INT_PTR>(pItem->hItem)));
    if (pEntry == NULL)
        return FALSE;
    // The text points into m_titles and is valid only until the next window load.
    pItem->pszText = m_titles.At(pEntry->nTitleOffset);
    pItem->cchTextMax = pEntry->strTitle.GetLength();
    pItem->cChildren = 0;
    pItem->lParam = pEntry->nId;
    return TRUE;
}

long CVLVirtualData::GetItemData(long nRow)
{
    const VLTREEENTRY* pEntry = EntryOf(nRow);
    return pEntry != NULL ? pEntry->nId : 0;
}

long CVLVirtualData::GetListEntry(long nRow, VLLISTENTRY& entry)
{
    const VLTREEENTRY* pEntry = EntryOf(nRow);
    if (pEntry == NULL)
        return 0;
    entry = *pEntry;
    return entry.nId;
}

long CVLVirtualData::GetTreeEntry(long nRow, VLTREEENTRY& entry)
{
    const VLTREEENTRY* pEntry = EntryOf(nRow);
    if (pEntry == NULL)
        return 0;
    entry = *pEntry;
    return entry.nId;
}

// The first block whose key sorts at or above the text is found and the search steps back one,
// since the text may sort inside the previous block; with keys Ant, Cat, Fox, "Dog" gives block 1.
size_t CVLVirtualData::FindBlockForTitle(const CString& strTitle) const
{
    const CString strKey = strTitle.Left(kKeyLength);
    for (size_t i = 0; i < m_blocks.size(); ++i)
        if (::lstrcmpiA(m_blocks[i].strKey, strKey) >= 0)
            return i > 0 ? i - 1 : 0;
    return m_blocks.empty() ? 0 : m_blocks.size() - 1;
}

BOOL CVLVirtualData::IsTitleInWindow(const CString& strTitle, long* pRow, BOOL bFollowsSmaller) const
{
    *pRow = -1;
    if (m_nWindowCount == 0)
        return FALSE;
    const VLTREEENTRY& first = m_window[0];
    const VLTREEENTRY& last = m_window[m_nWindowCount - 1];
    // Returns the first row whose title sorts at or above the text.
    if (::lstrcmpiA(strTitle, first.strTitle) <= 0) {
        // Before the window's first title: it is the answer when nothing before the window can be.
        if (m_nFirstRow == 0 || bFollowsSmaller) {
            *pRow = m_nFirstRow + 1;
            return TRUE;
        }
        return FALSE;
    }
    if (::lstrcmpiA(strTitle, last.strTitle) <= 0) {
        // This is a binary search for the first title at or above the text: for titles Ant, Bee,
        // Cat, Dog and text "Bz", nLow ends at 2, giving row m_nFirstRow + 3, which is Cat's row.
        long nLow = 1, nHigh = m_nWindowCount - 1;  // first title < text <= last title
        while (nLow < nHigh) {
            long nMiddle = (nLow + nHigh) / 2;
            if (::lstrcmpiA(m_window[nMiddle].strTitle, strTitle) < 0)
                nLow = nMiddle + 1;
            else
                nHigh = nMiddle;
        }
        *pRow = m_nFirstRow + nLow + 1;
        return TRUE;
    }
    // A text past every title of the file's last window answers with the last row.
    if (m_bEnd) {
        // After every title of the last window: the last row.
        *pRow = m_nEndRow;
        return TRUE;
    }
    return FALSE;
}

long CVLVirtualData::FindTitle(LPCSTR lpszTitle)
{
    if (m_nTotalCount <= 0)
        return 0;
    const CString strTitle = SearchText(lpszTitle);
    // Empty text goes to row 1, with the first window loaded.
    if (strTitle.IsEmpty()) {
        LoadBlock(1);
        return 1;
    }
    long nRow = -1;
    // The loaded window is tried first, without assuming anything about the rows before it.
    if (IsTitleInWindow(strTitle, &nRow, FALSE))
        return nRow;
    size_t nBlock = FindBlockForTitle(strTitle);
    long nIndex = static_cast<long>(nBlock) * kWindowCapacity;
    LoadFrom(m_blocks[nBlock].nPosition, nIndex, 0);
    // The block's first title sorts before the text (or the block begins the file), so the
    // windows from here on are searched in order until one holds the text's place.
    BOOL bFollowsSmaller = FALSE;
    for (;;) {
        if (IsTitleInWindow(strTitle, &nRow, bFollowsSmaller))
            return nRow;
        // The file ended without a larger title: the last row.
        if (m_bEnd || m_nWindowCount == 0)
            return m_nTotalCount;
        // Every later window follows one whose titles all sort below the text, so a text before
        // its first title belongs at its first row.
        bFollowsSmaller = TRUE;
        nIndex = m_nEndRow;
        LoadFrom(m_nNextKey, nIndex, 0);
    }
}
