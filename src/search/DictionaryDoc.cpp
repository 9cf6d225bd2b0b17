#include "search/DictionaryDoc.h"

#include "base/DataFolders.h"
#include "base/ShowMessage.h"

#include <io.h>

#include <algorithm>
#include <cstring>

namespace {

BOOL IsStyleCode(BYTE ch) { return ch >= 0xB3 && ch <= 0xBC; }
BOOL IsCode(BYTE ch) { return ch >= 0xB3 && ch <= 0xDA; }

__int64 AtLeastZero(__int64 ll) { return ll < 0 ? 0 : ll; }

}  // namespace

CDictionaryDoc::CDictionaryDoc()
{
    Open();
}

CDictionaryDoc::~CDictionaryDoc()
{
    delete m_pEntry;
    delete m_pWordListLines;
    if (m_nHandle > 0)
        _close(m_nHandle);
    delete[] m_pBuffer;
}

void CDictionaryDoc::AllocateBuffer()
{
    if (m_pBuffer == NULL)
        m_pBuffer = new BYTE[kBufferSize];
    m_nBytes = 0;
    m_nCurrent = 0;
    m_nLoadedFrom = m_nLoadedTo = 0;
}

BOOL CDictionaryDoc::Open()
{
    CString strFolder;
    if (!GetDataDir(strFolder, DDT_INFO_DAT13, 1, TRUE))
        AfxThrowUserException();
    if (strFolder.Right(1) != "\\")
        strFolder += "\\";
    m_strPath = strFolder + "DICTDEFS.ROM";
    if (m_nHandle > 0)
        return TRUE;
    const int nHandle = _open(m_strPath, _O_RDONLY | _O_BINARY);
    if (nHandle < 0) {
        ShowMessage(">>> Error opening dict_definition_file");
        return FALSE;
    }
    m_nHandle = nHandle;
    ForgetPieces();
    m_llFileLength = AtLeastZero(_filelengthi64(m_nHandle));
    AllocateBuffer();
    m_llBufferOffset = 0;
    m_bEndReached = FALSE;
    return TRUE;
}

BOOL CDictionaryDoc::Reopen()
{
    if (m_nHandle > 0)
        return TRUE;
    const int nHandle = _open(m_strPath, _O_RDONLY | _O_BINARY);
    if (nHandle < 0) {
        ShowMessage(">>> Error opening dict_definition_file");
        return FALSE;
    }
    m_nHandle = nHandle;
    ForgetPieces();
    m_llFileLength = AtLeastZero(_filelengthi64(m_nHandle));
    AllocateBuffer();
    // The window is empty: positioning reads afresh around the entry last read.
    m_llBufferOffset = -1;
    Position(m_llEntryStart);
    return TRUE;
}

void CDictionaryDoc::Close()
{
    if (m_nHandle > 0 && _close(m_nHandle) != 0)
        ShowMessage(">>> Error closing dict_definition_file : DICTDEFS.rom");
    m_nHandle = 0;
    ForgetPieces();
    delete[] m_pBuffer;
    m_pBuffer = NULL;
    m_nBytes = 0;
    m_nCurrent = 0;
    m_nLoadedFrom = m_nLoadedTo = 0;
}

void CDictionaryDoc::SetHeading(LPCSTR lpszHeading)
{
    m_strHeading = CString(lpszHeading).Left(kMaxHeading);
}

BYTE CDictionaryDoc::Current() const
{
    if (m_pBuffer == NULL || m_nCurrent < 0 || m_nCurrent >= m_nBytes)
        return kEndOfData;
    if ((m_nCurrent < m_nLoadedFrom || m_nCurrent >= m_nLoadedTo) && !LoadAround(m_nCurrent))
        return kEndOfData;
    return m_pBuffer[m_nCurrent];
}

void CDictionaryDoc::ForgetPieces()
{
    m_keptPieces.clear();
    m_readOnce.clear();
    m_llFilePosition = -1;
}

// The window spans what a fill covers, but its bytes come from the file as the reader reaches
// them, a piece at a time: a look-up reads the entry it shows, not the whole window around it.
BOOL CDictionaryDoc::LoadAround(int nIndex) const
{
    // The file's piece under the index, cut to the window.
    const __int64 llPiece = (m_llBufferOffset + nIndex) / kLoadPiece * kLoadPiece;
    const int nFrom = static_cast<int>(std::max<__int64>(llPiece - m_llBufferOffset, 0));
    const int nTo = static_cast<int>(std::min<__int64>(llPiece + kLoadPiece - m_llBufferOffset, m_nBytes));
    // A piece next to what is held joins it; any other replaces it.
    if (m_nLoadedTo > m_nLoadedFrom && (nTo == m_nLoadedFrom || nFrom == m_nLoadedTo)) {
        const int nKeepFrom = std::min(nFrom, m_nLoadedFrom), nKeepTo = std::max(nTo, m_nLoadedTo);
        if (!ReadPiece(nFrom, nTo))
            return FALSE;
        m_nLoadedFrom = nKeepFrom;
        m_nLoadedTo = nKeepTo;
        return TRUE;
    }
    m_nLoadedFrom = m_nLoadedTo = 0;
    if (!ReadPiece(nFrom, nTo))
        return FALSE;
    m_nLoadedFrom = nFrom;
    m_nLoadedTo = nTo;
    return TRUE;
}

BOOL CDictionaryDoc::ReadPiece(int nFrom, int nTo) const
{
    const __int64 llAt = m_llBufferOffset + nFrom;
    const __int64 llPiece = llAt / kLoadPiece;
    const int nInPiece = static_cast<int>(llAt - llPiece * kLoadPiece);
    const int nWanted = nTo - nFrom;
    auto kept = m_keptPieces.find(llPiece);
    if (kept != m_keptPieces.end() && static_cast<int>(kept->second.size()) >= nInPiece + nWanted) {
        std::memcpy(m_pBuffer + nFrom, kept->second.data() + nInPiece, static_cast<size_t>(nWanted));
        return TRUE;
    }
    // The whole piece from the file; the file stays where the last read left it, so a piece
    // that follows the last one read needs no seek.
    const __int64 llPieceAt = llPiece * kLoadPiece;
    if (m_nHandle <= 0 || (m_llFilePosition != llPieceAt && _lseeki64(m_nHandle, llPieceAt, SEEK_SET) != llPieceAt)) {
        m_llFilePosition = -1;
        ShowMessage(">>> Error seeking dict_definition_file");
        m_nBytes = nFrom;  // the window ends where the file could not be reached
        return FALSE;
    }
    // Read into the one piece buffer, which every read reuses: memory touched for the first
    // time costs the host a page fault, dearer than the read itself, and a first look-up would
    // otherwise pay one for every piece it reads.
    const int nPieceBytes = static_cast<int>(std::min<__int64>(kLoadPiece, m_llFileLength - llPieceAt));
    const size_t nRead = static_cast<size_t>(std::max(nPieceBytes, nInPiece + nWanted));
    if (m_piece.size() < nRead)
        m_piece.resize(nRead);
    const int n = _read(m_nHandle, m_piece.data(), static_cast<unsigned>(nRead));
    m_llFilePosition = n >= 0 ? llPieceAt + n : -1;
    const int nGot = std::max(std::min(n - nInPiece, nWanted), 0);
    std::memcpy(m_pBuffer + nFrom, m_piece.data() + nInPiece, static_cast<size_t>(nGot));
    if (nGot < nWanted) {
        ShowMessage(">>> Error reading dict_definition_file");
        m_nBytes = nFrom + nGot;  // the file ended early: the window with it
        return FALSE;
    }
    // A piece is kept when it is wanted a second time: a look-up reads about one piece and
    // need not copy it, while the word list and a window moved back and forth, which come back
    // to the same pieces, read each from the file at most twice.
    const size_t nPieceNumber = static_cast<size_t>(llPiece);
    if (m_readOnce.size() <= nPieceNumber)
        m_readOnce.resize(std::max(nPieceNumber + 1, static_cast<size_t>(m_llFileLength / kLoadPiece + 1)));
    if (!m_readOnce[nPieceNumber]) {
        m_readOnce[nPieceNumber] = true;
        return TRUE;
    }
    if (m_keptPieces.size() >= kMaxKeptPieces)
        m_keptPieces.clear();
    m_keptPieces[llPiece].assign(m_piece.begin(), m_piece.begin() + static_cast<std::ptrdiff_t>(nRead));
    return TRUE;
}

void CDictionaryDoc::ReadAt(__int64 llOffset)
{
    llOffset = AtLeastZero(llOffset);
    m_llBufferOffset = llOffset;
    m_nBytes = 0;
    m_nCurrent = 0;
    m_nLoadedFrom = m_nLoadedTo = 0;
    m_bEndReached = FALSE;
    if (m_nHandle <= 0 || m_pBuffer == NULL)
        return;
    if (llOffset >= m_llFileLength) {
        ShowMessage(">>> Error reading dict_definition_file");
        return;
    }
    m_nBytes = static_cast<int>(std::min<__int64>(kBufferSize, m_llFileLength - llOffset));
}

void CDictionaryDoc::Position(__int64 llOffset)
{
    llOffset = AtLeastZero(llOffset);
    if (m_pBuffer == NULL || m_llBufferOffset < 0 || llOffset < m_llBufferOffset ||
        llOffset >= m_llBufferOffset + m_nBytes)
        ReadAt(llOffset - (m_bBackward ? kBackwardLead : kForwardLead));
    const __int64 llInside = llOffset - m_llBufferOffset;
    m_nCurrent = static_cast<int>(llInside < 0 ? 0 : (llInside > m_nBytes ? m_nBytes : llInside));
    m_bEndReached = FALSE;
}

void CDictionaryDoc::Next()
{
    if (Current() == kEndOfData) {
        m_bEndReached = TRUE;
        return;
    }
    ++m_nCurrent;
    if (m_nCurrent < m_nBytes)
        return;
    const __int64 llNext = m_llBufferOffset + m_nBytes;
    if (llNext >= m_llFileLength || m_nHandle <= 0) {
        m_bEndReached = TRUE;
        return;
    }
    // The window's end: the next bytes in sequence.
    m_llBufferOffset = llNext;
    m_nCurrent = 0;
    m_nLoadedFrom = m_nLoadedTo = 0;
    m_nBytes = static_cast<int>(std::min<__int64>(kBufferSize, m_llFileLength - llNext));
    if (Current() == kEndOfData && m_nBytes == 0)
        m_bEndReached = TRUE;
}

BOOL CDictionaryDoc::Back()
{
    if (m_pBuffer == NULL)
        return FALSE;
    if (m_nCurrent > 0) {
        --m_nCurrent;
        m_bEndReached = FALSE;
        return TRUE;
    }
    if (m_llBufferOffset <= 0)
        return FALSE;
    const __int64 llOld = m_llBufferOffset;
    ReadAt(llOld - (m_bBackward ? kBackwardLead : kForwardLead));
    const __int64 llInside = llOld - 1 - m_llBufferOffset;
    if (llInside < 0 || llInside >= m_nBytes) {
        m_bEndReached = TRUE;
        return FALSE;
    }
    m_nCurrent = static_cast<int>(llInside);
    return TRUE;
}

void CDictionaryDoc::SkipLine()
{
    while (!m_bEndReached && Current() != '\n')
        Next();
    Next();
}

void CDictionaryDoc::FindPreviousEntry()
{
    Position(m_llEntryStart);
    if (!Back())
        return;
    while (Current() != kEntryMark && Back()) {
    }
    m_llEntryStart = Current() == kEntryMark ? GetCurrentOffset() : 0;
    if (Current() != kEntryMark)
        Position(0);
}

CString CDictionaryDoc::CollectLine(BOOL bHeadword)
{
    char szLine[kMaxLine + 1];
    int n = 0;
    auto ends = [bHeadword](BYTE ch) {
        return ch == '\n' || ch == kEndOfData || (bHeadword && (ch == ',' || ch == kHeadwordEnd));
    };
    while (!m_bEndReached) {
        if (ends(Current()))
            break;
        // The run of the line's bytes in what the window holds now, taken at once; Next then
        // steps past its last byte (and slides the window at its end).
        const int nHeld = std::min(m_nLoadedTo, m_nBytes);
        int nEnd = m_nCurrent + 1;
        while (nEnd < nHeld && !ends(m_pBuffer[nEnd]))
            ++nEnd;
        // A line longer than the line buffer is cut there; the rest of it is passed over.
        const int nTake = std::min(nEnd - m_nCurrent, kMaxLine - n);
        if (nTake > 0) {
            std::memcpy(szLine + n, m_pBuffer + m_nCurrent, static_cast<size_t>(nTake));
            n += nTake;
        }
        m_nCurrent = nEnd - 1;
        Next();
    }
    return CString(szLine, n);
}

void CDictionaryDoc::AddEntryLine(const CString& strLine)
{
    m_pEntry->m_lines.Add(strLine);
    if (m_bInsertMode) {
        const int nAt = m_nInsertIndex < 0 ? 0 : (m_nInsertIndex > m_pEntry->m_accumulated.GetSize()
                                                       ? static_cast<int>(m_pEntry->m_accumulated.GetSize())
                                                       : m_nInsertIndex);
        m_pEntry->m_accumulated.InsertAt(nAt, strLine);
        m_nInsertIndex = nAt + 1;
    } else {
        m_pEntry->m_accumulated.Add(strLine);
    }
}

CDictionaryEntry* CDictionaryDoc::ReadEntryLines(BOOL bBackward)
{
    if (m_pEntry == NULL) {
        try {
            m_pEntry = new CDictionaryEntry;
        } catch (CException* e) {
            e->Delete();
            AfxMessageBox("Unable to create the Dictionary Word Line.");
            return NULL;
        }
    }
    // Room for a usual entry's lines at once.
    m_pEntry->m_lines.SetSize(0, 16);
    __int64 llResume = -1;
    if (bBackward) {
        llResume = GetCurrentOffset();
        const BOOL bEnded = m_bEndReached;
        m_bBackward = TRUE;
        if (m_llEntryStart <= 0) {
            // Nothing lies before the first entry.
            m_bBackward = FALSE;
            m_bEndReached = bEnded;
            return m_pEntry;
        }
        FindPreviousEntry();
    }
    m_bBackward = FALSE;
    BOOL bFirst = TRUE;
    for (;;) {
        if (m_bEndReached || Current() == kEndOfData) {
            m_bEndReached = TRUE;
            m_bAtEnd = TRUE;
            break;
        }
        const BYTE ch = Current();
        if (ch == kEntryEnd) {
            SkipLine();
            break;
        }
        // An entry without its end line stops at the next entry's mark.
        if (ch == kEntryMark && !bFirst)
            break;
        bFirst = FALSE;
        AddEntryLine(CollectLine(FALSE));
        Next();
    }
    if (bBackward) {
        // Forward reading goes on after the last entry laid out.
        Position(llResume);
        if (llResume >= m_llFileLength)
            m_bEndReached = TRUE;
    }
    return m_pEntry;
}

CDictionaryLines* CDictionaryDoc::ReadWordListLine(BOOL bBackward)
{
    if (m_pWordListLines == NULL) {
        try {
            m_pWordListLines = new CDictionaryLines;
        } catch (CException* e) {
            e->Delete();
            AfxMessageBox("Unable to create the Dictionary Word List Line.");
            return NULL;
        }
    }
    m_pWordListLines->m_lines.RemoveAll();
    __int64 llResume = -1;
    if (bBackward) {
        if (m_llEntryStart <= 0)
            return m_pWordListLines;
        llResume = GetCurrentOffset();
        m_bBackward = TRUE;
        FindPreviousEntry();
    }
    m_bBackward = FALSE;
    if (m_bEndReached || Current() == kEndOfData) {
        m_bEndReached = TRUE;
        m_bAtEnd = TRUE;
    } else {
        m_pWordListLines->m_lines.Add(CollectLine(TRUE));
        // To the start of the line after the headword line.
        if (Current() == '\n')
            Next();
        else
            SkipLine();
        while (!m_bEndReached && Current() != kEntryEnd && Current() != kEntryMark)
            SkipLine();
        if (m_bEndReached || Current() == kEndOfData)
            m_bAtEnd = TRUE;
        else if (Current() == kEntryEnd)
            SkipLine();
        if (Current() == kEndOfData)
            m_bAtEnd = TRUE;
    }
    if (bBackward) {
        Position(llResume);
        if (llResume >= m_llFileLength)
            m_bEndReached = TRUE;
    }
    return m_pWordListLines;
}

void CDictionaryDoc::SeekProportional(int nPosition, int nRange)
{
    __int64 llTarget = nRange > 0 ? m_llFileLength * nPosition / nRange : 0;
    if (nPosition == nRange)
        llTarget -= 500;
    m_bBackward = FALSE;
    Position(AtLeastZero(llTarget));
    while (!m_bEndReached && Current() != kEntryMark && Current() != kEndOfData)
        Next();
    if (Current() != kEntryMark) {
        m_bAtEnd = TRUE;
        return;
    }
    // The headword: up to a space or the line's end, without codes and tabs.
    const __int64 llMark = GetCurrentOffset();
    CString strHeading;
    Next();
    while (!m_bEndReached && strHeading.GetLength() < kMaxHeadword) {
        const BYTE ch = Current();
        if (ch == ' ' || ch == '\n' || ch == '\r' || ch == kEndOfData)
            break;
        if (!IsCode(ch) && ch != '\t')
            strHeading += static_cast<char>(ch);
        Next();
    }
    SetHeading(strHeading);
    Position(llMark);
}

CString CDictionaryDoc::HeadwordOf(const CString& strLine, BOOL bWordList)
{
    CString strWord;
    for (int i = 1; i < strLine.GetLength() && strWord.GetLength() < kMaxHeading; ++i) {
        const BYTE ch = static_cast<BYTE>(strLine[i]);
        if (IsStyleCode(ch) && i <= 2)
            continue;
        if (ch == ',' || ch == kHeadwordEnd || IsStyleCode(ch) || (bWordList && ch == '('))
            break;
        if (IsCode(ch) || ch == '\r')
            continue;
        strWord += static_cast<char>(ch);
    }
    strWord.TrimRight();
    return strWord;
}

void CDictionaryDoc::FindHeading(const CStringArray& lines, int nTop, BOOL bWordList)
{
    const int nCount = static_cast<int>(lines.GetSize());
    if (nTop < 0)
        nTop = 0;
    auto tryLine = [&](int i) {
        const CString& strLine = lines[i];
        if (strLine.IsEmpty() || static_cast<BYTE>(strLine[0]) != kEntryMark)
            return FALSE;
        SetHeading(HeadwordOf(strLine, bWordList));
        return TRUE;
    };
    for (int i = nTop; i < nCount; ++i)
        if (tryLine(i))
            return;
    for (int i = 0; i < nTop && i < nCount; ++i)
        if (tryLine(i))
            return;
}
