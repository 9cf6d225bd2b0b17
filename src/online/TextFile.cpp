/*
 * Reads a file opened in binary line by line through one heap buffer of bufferSize bytes.
 * FillBuffer loads a chunk and records its file offset. GetPosition and Seek therefore work on the
 * logical position, which trails the real file pointer by the unread bytes. ReadLine consumes the
 * buffer and refills it across chunk boundaries. VerifyChecksum sums the file in overlapping
 * chunks in the same buffer and rewinds afterwards.
 */
#include "online/TextFile.h"

#include "common/CheckedText.h"

#include <cstring>
#include <new>

namespace {

// Bytes of a chunk left for the next read, so that a trailer across two chunks is found.
const UINT kChunkOverlap = 8;

BYTE* AllocateBuffer()
{
    // A failed allocation raises the class library's memory exception rather than returning NULL.
    BYTE* p = new (std::nothrow) BYTE[CTextFile::bufferSize];
    if (p == NULL)
        AfxThrowMemoryException();
    return p;
}

UINT BinaryFlags(UINT nOpenFlags)
{
    return (nOpenFlags & ~static_cast<UINT>(CFile::typeText)) | CFile::typeBinary;
}

}  // namespace

CTextFile::CTextFile() : m_pBuffer(AllocateBuffer()), m_pRead(m_pBuffer), m_nCount(0), m_dwBufferPos(0) {}

CTextFile::CTextFile(LPCSTR lpszFileName, UINT nOpenFlags)
    : m_pBuffer(AllocateBuffer()), m_pRead(m_pBuffer), m_nCount(0), m_dwBufferPos(0)
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e)) {
        // A throwing constructor runs no destructor, so the buffer is freed here.
        delete[] m_pBuffer;
        m_pBuffer = NULL;
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
    }
}

CTextFile::~CTextFile()
{
    delete[] m_pBuffer;
}

BOOL CTextFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (!CFile::Open(lpszFileName, BinaryFlags(nOpenFlags), pError))
        return FALSE;
    EmptyBuffer(0);
    return TRUE;
}

void CTextFile::Close()
{
    EmptyBuffer(0);
    if (m_hFile != hFileNull)
        CFile::Close();
}

void CTextFile::EmptyBuffer(DWORD dwFilePosition)
{
    m_pRead = m_pBuffer;
    m_nCount = 0;
    m_dwBufferPos = dwFilePosition;
}

BOOL CTextFile::FillBuffer()
{
    // Taken before the read, so the offset names the buffer's first byte.
    m_dwBufferPos = CFile::GetPosition();
    m_nCount = CFile::Read(m_pBuffer, bufferSize);
    m_pRead = m_pBuffer;
    return m_nCount > 0;
}

BOOL CTextFile::ReadLine(CString& rLine, DWORD* pSum)
{
    rLine.Empty();
    BOOL bGotChars = FALSE;
    for (;;) {
        BYTE* pEnd = m_pBuffer + m_nCount;
        BYTE* pStart = m_pRead;
        BYTE* p = pStart;
        while (p < pEnd && *p != '\r' && *p != '\n')
            ++p;
        if (p > pStart) {
            rLine += CString(reinterpret_cast<LPCSTR>(pStart), static_cast<int>(p - pStart));
            if (pSum != NULL) {
                for (const BYTE* q = pStart; q < p; ++q)
                    *pSum += *q;
            }
            bGotChars = TRUE;
        }
        m_pRead = p;
        if (p < pEnd) {
            // The terminator: CR LF counts as one, even when the LF starts the next chunk.
            BYTE chTerminator = *m_pRead++;
            if (chTerminator == '\r') {
                // CR was the chunk's last byte, so the next chunk is loaded to see whether LF
                // follows: "ab\r" then "\nc" gives "ab" and leaves "c".
                if (m_pRead == m_pBuffer + m_nCount)
                    FillBuffer();
                if (m_pRead < m_pBuffer + m_nCount && *m_pRead == '\n')
                    ++m_pRead;
            }
            return TRUE;
        }
        // An empty refill means end of file: a last line without a terminator still returns TRUE,
        // and the next call returns FALSE.
        if (!FillBuffer())
            return bGotChars;
    }
}

DWORD CTextFile::GetPosition() const
{
    return m_dwBufferPos + static_cast<DWORD>(m_pRead - m_pBuffer);
}

LONG CTextFile::Seek(LONG lOff, UINT nFrom)
{
    if (nFrom != end) {
        // Relative targets are made absolute because the file pointer stands at the buffer's end,
        // not at the logical position. E.g. a buffer at 2048 holding 2048 bytes, read to 2060,
        // with Seek(-10, current) gives 2050, served from the buffer.
        LONG lTarget = nFrom == begin ? lOff : static_cast<LONG>(GetPosition()) + lOff;
        if (lTarget >= 0 && static_cast<DWORD>(lTarget) >= m_dwBufferPos &&
            static_cast<DWORD>(lTarget) <= m_dwBufferPos + m_nCount) {
            m_pRead = m_pBuffer + (static_cast<DWORD>(lTarget) - m_dwBufferPos);
            return lTarget;
        }
        lOff = lTarget;
        nFrom = begin;
    }
    LONG lNew = CFile::Seek(lOff, nFrom);
    EmptyBuffer(static_cast<DWORD>(lNew));
    return lNew;
}

BOOL CTextFile::VerifyChecksum()
{
    CFile::Seek(0, begin);
    FillBuffer();

    CTextChecksum sum;
    BOOL bTrailer = FALSE;
    UINT nCarried = 0;  // bytes of the buffer that were read again from the previous chunk
    while (m_nCount > 0) {
        const BYTE* pEnd = m_pBuffer + m_nCount;
        if (StartsWithChecksumTag(m_pBuffer, pEnd)) {
            bTrailer = TRUE;
            break;
        }
        // Leave the last bytes of the chunk for the next read, unless the file ends here.
        const BOOL bLastChunk = m_nCount - nCarried <= kChunkOverlap;
        const BYTE* pLimit = bLastChunk ? pEnd : pEnd - kChunkOverlap;
        const BYTE* p = m_pBuffer;
        for (; p < pLimit; ++p) {
            if ((*p == 'c' || *p == 'C') && StartsWithChecksumTag(p, pEnd))
                break;
            sum.Add(*p);
        }
        nCarried = static_cast<UINT>(pEnd - p);
        CFile::Seek(static_cast<LONG>(m_dwBufferPos + static_cast<DWORD>(p - m_pBuffer)), begin);
        FillBuffer();
    }

    const BOOL bValid =
        bTrailer && ReadChecksumDigits(m_pBuffer + checksumTagLength, m_pBuffer + m_nCount) == sum.GetValue();

    CFile::Seek(0, begin);
    EmptyBuffer(0);
    return bValid;
}

BOOL PASCAL CTextFile::OpenVerified(LPCSTR lpszFileName)
{
    CTextFile file(lpszFileName, typeBinary | shareDenyWrite);
    BOOL bValid = file.VerifyChecksum();
    file.Close();
    return bValid;
}

UINT CTextFile::Read(void*, UINT)
{
    AfxThrowNotSupportedException();
}

void CTextFile::Write(const void*, UINT)
{
    AfxThrowNotSupportedException();
}

LPSTR CTextFile::ReadString(LPSTR, UINT)
{
    AfxThrowNotSupportedException();
}

void CTextFile::WriteString(LPCSTR)
{
    AfxThrowNotSupportedException();
}
