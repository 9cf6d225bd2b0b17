// A message record and the reading of a manifest's message line.
#include "messages/MessageItem.h"

#include "common/MessageId.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CMessageItem, CObject)

namespace {

// The fields of a line before its text; the text is the rest of the line.
constexpr int kFieldsBeforeText = 5;

BOOL IsDecimal(const CString& str)
{
    if (str.IsEmpty())
        return FALSE;
    for (int i = 0; i < str.GetLength(); ++i)
        if (str[i] < '0' || str[i] > '9')
            return FALSE;
    return TRUE;
}

// A decimal number of at most 32 bits unsigned, without sign or blanks.
BOOL ReadDecimal32(const CString& str, DWORD& value)
{
    if (!IsDecimal(str))
        return FALSE;
    unsigned long long n = 0;
    for (int i = 0; i < str.GetLength(); ++i) {
        n = n * 10 + static_cast<unsigned>(str[i] - '0');
        if (n > 0xFFFFFFFFull)
            return FALSE;
    }
    value = static_cast<DWORD>(n);
    return TRUE;
}

// The text with its control characters shown as '?', for the log.
CString Printable(const CString& str)
{
    CString strOut = str;
    for (int i = 0; i < strOut.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(strOut[i]);
        if (c < 0x20 || c == 0x7F)
            strOut.SetAt(i, '?');
    }
    return strOut;
}

}  // namespace

CMessageItem& CMessageItem::operator=(const CMessageItem& other)
{
    if (this == &other)
        return *this;
    m_type = other.m_type;
    m_priority = other.m_priority;
    m_status = other.m_status;
    m_dlState = other.m_dlState;
    m_nCtlItem = other.m_nCtlItem;
    m_bDeleted = other.m_bDeleted;
    m_strId = other.m_strId;
    m_date = other.m_date;
    m_strSubject = other.m_strSubject;
    m_strText = other.m_strText;
    m_pRequest = other.m_pRequest;
    return *this;
}

static_assert(static_cast<int>(CMessageItem::LongestId) == static_cast<int>(longestMessageId));

BOOL CMessageItem::IsValidId(const CString& strId)
{
    return IsValidMessageId(strId, static_cast<std::size_t>(strId.GetLength()));
}

CString CMessageItem::LibraryName(const CString& strId)
{
    if (!IsValidId(strId))
        return CString();
    if (strId.GetLength() == 8 && strId[2] == '0')
        return strId.Left(6) + "00";
    return strId;
}

int CMessageItem::parseMsgLine(const CString& strLine)
{
    m_type = MessageTypeNone;
    // The line without its end.
    CString line = strLine;
    while (!line.IsEmpty() && (line[line.GetLength() - 1] == '\n' || line[line.GetLength() - 1] == '\r'))
        line = line.Left(line.GetLength() - 1);
    if (line.IsEmpty() || line[0] == ';')
        return 0;
    m_status = MessageStatUnRead;

    // The first five fields, each up to its '|' (an empty field stays a field); then the text.
    CString fields[kFieldsBeforeText];
    int start = 0;
    BOOL bEnded = FALSE;  // the line ended before its text
    for (int i = 0; i < kFieldsBeforeText && !bEnded; ++i) {
        const int bar = line.Find('|', start);
        if (bar < 0) {
            fields[i] = line.Mid(start);
            bEnded = TRUE;
        } else {
            fields[i] = line.Mid(start, bar - start);
            start = bar + 1;
        }
    }

    const CString& strType = fields[0];
    if (strType == "MD") {
        m_type = MessageTypeLibrary;
    } else if (strType == "MT") {
        m_type = MessageTypeText;
    } else {
        m_type = MessageTypeUnknown;
        return kMessageLineInvalid;
    }

    m_strId = fields[1];
    if (!IsValidId(m_strId)) {
        if (!m_strId.IsEmpty())
            AfxTrace("Message centre: a message line refused: its id \"%s\" cannot name a file.\n",
                     static_cast<LPCSTR>(Printable(m_strId)));
        m_type = MessageTypeBadId;
        return kMessageLineInvalid;
    }

    DWORD value = 0;
    if (!ReadDecimal32(fields[2], value) || value < 1 || value > 3) {
        m_type = MessageTypeBadPriority;
        m_priority = MessagePriInvalid;
        return kMessageLineInvalid;
    }
    // The file counts upwards (3 the most urgent); the list sorts High first.
    m_priority = value == 1 ? MessagePriLow : value == 2 ? MessagePriNormal : MessagePriHigh;

    if (!ReadDecimal32(fields[3], value))
        return kMessageLineInvalid;
    m_date = CTime(static_cast<time_t>(value));

    m_strSubject = fields[4];
    if (m_strSubject.IsEmpty())
        return kMessageLineInvalid;

    m_strText = bEnded ? CString() : line.Mid(start);
    if (m_strText.IsEmpty())
        return kMessageLineInvalid;
    return 0;
}

LPCSTR CMessageItem::GetMsgStatStr() const
{
    static const char* const names[] = {"MessageStatInvalid", "UnRead", "Read", "Read", "Read", "MessageStatMax"};
    return m_status >= MessageStatInvalid && m_status <= MessageStatAcknowledged ? names[m_status] : names[0];
}

LPCSTR CMessageItem::GetMsgPriStr() const
{
    static const char* const names[] = {"MessagePriInvalid", "High", "Normal", "Low", "MessagePriMax"};
    return m_priority >= MessagePriInvalid && m_priority <= MessagePriMax ? names[m_priority] : names[0];
}

CString CMessageItem::GetMsgDateStr() const { return m_date.Format("%m/%d/%Y"); }
