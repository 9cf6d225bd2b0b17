// Checked texts, as the main program and the message centre both read them.
//
// A checked text ends with its trailer: a line holding "checksum:" (in any case) followed by
// eight hexadecimal digits that protect every byte before the tag. The bytes are cut into 4-byte
// groups, each read as a big-endian 32-bit number (the last group filled with zero bytes on the
// right); the sum is 0xFFFFFFFF XOR all groups. The first tag of the file is its trailer.
//
// The updates file "online.upd" is a checked text followed by the message lines of the message
// centre, every line after the one that holds the first trailer. Our update server closes those
// lines with a trailer of their own over their bytes (the lines, each ended by CR LF): the last
// line of the file, in the trailer's one form (the tag, eight digits, the line's end). Where that
// closing trailer is present it must match, or the lines were changed on the way and none is
// used; a last line that begins with the tag in any other form is a cut or damaged trailer. The
// tag anywhere else (inside a message's text) is the message's own. A server that writes the
// lines alone, as the file's first format has them, is read as that format reads it: every line
// is used as it came (the connection engine has already checked the reply's length). The
// closing trailer line reads to an older message centre as a line of no known type, which it
// passes over. A text holds no NUL byte: message lines that do are damaged in either form.
#pragma once

#include <afx.h>
#include <afxcoll.h>

// The sum of the checked texts, fed one byte at a time.
class CTextChecksum {
public:
    void Add(BYTE ch)
    {
        if (m_nBytes % 4 == 0) {
            m_dwAccumulator ^= m_dwGroup;
            m_dwGroup = 0;
        }
        m_dwGroup = (m_dwGroup << 8) | ch;
        ++m_nBytes;
    }
    void Add(const BYTE* p, const BYTE* pEnd)
    {
        for (; p < pEnd; ++p)
            Add(*p);
    }
    // The sum of the bytes added so far.
    DWORD GetValue() const;

private:
    DWORD m_dwAccumulator = 0xFFFFFFFF;
    DWORD m_dwGroup = 0;
    DWORD m_nBytes = 0;
};

enum { checksumTagLength = 9 };

// TRUE when the bytes at p (before pEnd) begin with "checksum:" in any case.
BOOL StartsWithChecksumTag(const BYTE* p, const BYTE* pEnd);
// The first tag in the bytes, or NULL.
const BYTE* FindChecksumTag(const BYTE* p, const BYTE* pEnd);
// The value of the hexadecimal digits at p (0-9, A-F, a-f; the first other byte or pEnd ends
// them).
DWORD ReadChecksumDigits(const BYTE* p, const BYTE* pEnd);
// TRUE when the line holds the tag: the first such line of a checked text is its trailer.
BOOL IsChecksumTrailer(const CString& strLine);

// What ReadMessageLines found after the updates file's trailer.
enum MessageLinesState {
    messageLinesNone,       // nothing but line ends, or no trailer at all
    messageLinesVerified,   // lines closed by a trailer that matches them
    messageLinesUnchecked,  // lines without a closing trailer: the first format, used as they are
    messageLinesDamaged,    // a closing trailer cut or not matching the lines, or a NUL byte in them
};

// Reads the message lines of an updates file: lines receives them (without their ends) when
// they verify or come without a closing trailer, each whole, and is empty otherwise. Throws the
// CFileException of a file that cannot be opened or read; a file larger than 16 MB counts as
// damaged.
MessageLinesState ReadMessageLines(LPCSTR lpszPath, CStringArray& lines);
// The same over the bytes of a whole updates file.
MessageLinesState SplitMessageLines(const BYTE* p, const BYTE* pEnd, CStringArray& lines);
