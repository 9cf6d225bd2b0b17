#include "common/CheckedText.h"

#include <memory>
#include <new>

namespace {

const char kChecksumTag[] = "checksum:";
const DWORD kLargestUpdatesFile = 16UL * 1024 * 1024;

BOOL IsLineEnd(BYTE ch)
{
    return ch == '\r' || ch == '\n';
}

int HexDigitValue(BYTE ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

// The byte after the line end that ends the line holding p (CR LF counts as one), or pEnd.
const BYTE* AfterLine(const BYTE* p, const BYTE* pEnd)
{
    while (p < pEnd && !IsLineEnd(*p))
        ++p;
    if (p < pEnd && *p == '\r')
        ++p;
    else if (p < pEnd)
        return p + 1;
    if (p < pEnd && *p == '\n')
        ++p;
    return p;
}

// The lines between p and pEnd, without their ends; line ends alone give none. Each line is
// kept whole, whatever bytes it holds.
void SplitLines(const BYTE* p, const BYTE* pEnd, CStringArray& lines)
{
    BOOL bAny = FALSE;
    for (const BYTE* q = p; q < pEnd && !bAny; ++q)
        bAny = !IsLineEnd(*q);
    if (!bAny)
        return;
    INT_PTR nLines = 0;
    for (const BYTE* q = p; q < pEnd; q = AfterLine(q, pEnd))
        ++nLines;
    // Assigned, not added: adding goes through the characters up to the first NUL.
    INT_PTR n = lines.GetSize();
    lines.SetSize(n + nLines);
    while (p < pEnd) {
        const BYTE* pLineEnd = p;
        while (pLineEnd < pEnd && !IsLineEnd(*pLineEnd))
            ++pLineEnd;
        lines[n++] = CString(reinterpret_cast<LPCSTR>(p), static_cast<int>(pLineEnd - p));
        p = AfterLine(pLineEnd, pEnd);
    }
}

// The start of the last line between p and pEnd that holds anything but its end, or NULL.
const BYTE* LastLine(const BYTE* p, const BYTE* pEnd)
{
    const BYTE* pLast = pEnd;
    while (pLast > p && IsLineEnd(pLast[-1]))
        --pLast;
    if (pLast == p)
        return NULL;
    while (pLast > p && !IsLineEnd(pLast[-1]))
        --pLast;
    return pLast;
}

// TRUE when the bytes from p to the end of its line are a closing trailer in its one form: the
// tag, eight hexadecimal digits and the line's end (or the file's).
BOOL IsClosingTrailerForm(const BYTE* p, const BYTE* pEnd)
{
    if (!StartsWithChecksumTag(p, pEnd))
        return FALSE;
    const BYTE* pDigits = p + checksumTagLength;
    for (int i = 0; i < 8; ++i)
        if (pDigits + i >= pEnd || HexDigitValue(pDigits[i]) < 0)
            return FALSE;
    const BYTE* pAfter = pDigits + 8;
    while (pAfter < pEnd && IsLineEnd(*pAfter))
        ++pAfter;
    return pAfter == pEnd;
}

}  // namespace

DWORD CTextChecksum::GetValue() const
{
    DWORD dwGroup = m_dwGroup;
    for (DWORD n = m_nBytes; n % 4 != 0; ++n)
        dwGroup <<= 8;
    return m_dwAccumulator ^ dwGroup;
}

BOOL StartsWithChecksumTag(const BYTE* p, const BYTE* pEnd)
{
    if (pEnd - p < checksumTagLength)
        return FALSE;
    for (int i = 0; i < checksumTagLength; ++i) {
        BYTE ch = p[i];
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<BYTE>(ch - 'A' + 'a');
        if (ch != static_cast<BYTE>(kChecksumTag[i]))
            return FALSE;
    }
    return TRUE;
}

const BYTE* FindChecksumTag(const BYTE* p, const BYTE* pEnd)
{
    for (; pEnd - p >= checksumTagLength; ++p)
        if (StartsWithChecksumTag(p, pEnd))
            return p;
    return NULL;
}

DWORD ReadChecksumDigits(const BYTE* p, const BYTE* pEnd)
{
    DWORD dwValue = 0;
    for (; p < pEnd; ++p) {
        const int nDigit = HexDigitValue(*p);
        if (nDigit < 0)
            break;
        dwValue = (dwValue << 4) | static_cast<DWORD>(nDigit);
    }
    return dwValue;
}

BOOL IsChecksumTrailer(const CString& strLine)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(strLine));
    return FindChecksumTag(p, p + strLine.GetLength()) != NULL;
}

MessageLinesState SplitMessageLines(const BYTE* p, const BYTE* pEnd, CStringArray& lines)
{
    lines.RemoveAll();
    const BYTE* pTrailer = FindChecksumTag(p, pEnd);
    if (pTrailer == NULL)
        return messageLinesNone;
    const BYTE* pStart = AfterLine(pTrailer, pEnd);
    // A text holds no NUL byte: lines that do were damaged on the way.
    for (const BYTE* q = pStart; q < pEnd; ++q)
        if (*q == 0)
            return messageLinesDamaged;
    // The closing trailer is the last line, and a line that begins with the tag is nothing else
    // (a message line begins with its type word); the tag anywhere else is part of a message.
    const BYTE* pClosing = LastLine(pStart, pEnd);
    if (pClosing == NULL)
        return messageLinesNone;
    if (!StartsWithChecksumTag(pClosing, pEnd)) {
        // The lines alone, as the first format writes them.
        SplitLines(pStart, pEnd, lines);
        return messageLinesUnchecked;
    }
    if (!IsClosingTrailerForm(pClosing, pEnd))
        return messageLinesDamaged;
    CTextChecksum sum;
    sum.Add(pStart, pClosing);
    const BYTE* pDigits = pClosing + checksumTagLength;
    if (sum.GetValue() != ReadChecksumDigits(pDigits, pDigits + 8))
        return messageLinesDamaged;
    SplitLines(pStart, pClosing, lines);
    return lines.GetSize() > 0 ? messageLinesVerified : messageLinesNone;
}

MessageLinesState ReadMessageLines(LPCSTR lpszPath, CStringArray& lines)
{
    lines.RemoveAll();
    CFile file(lpszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
    const DWORD nBytes = file.GetLength();
    if (nBytes > kLargestUpdatesFile)
        return messageLinesDamaged;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[nBytes + 1]);
    if (!buffer)
        AfxThrowMemoryException();
    UINT nRead = 0;
    while (nRead < nBytes) {
        const UINT n = file.Read(buffer.get() + nRead, nBytes - nRead);
        if (n == 0)
            break;
        nRead += n;
    }
    file.Close();
    return SplitMessageLines(buffer.get(), buffer.get() + nRead, lines);
}
