// CMessageItem: one message of the message centre, as a manifest's message line gives it and as
// the archive "vlmc.maf" keeps it.
//
// A message line (every line of the manifest after its "CHECKSUM:" line):
//     TYPE|ID|PRIORITY|DATE|SUBJECT|TEXT
// TYPE "MD" (a library message) or "MT" (a text message); ID not empty, and able to name the
// message's files (IsValidId); PRIORITY 1 (low), 2 (normal) or 3 (high); DATE decimal seconds since 1 January 1970 (32 bits
// unsigned); SUBJECT not empty; TEXT the rest of the line, '|' included, not empty. An empty line
// or one starting with ';' is no message.
#pragma once

#include <afx.h>

enum MessageType {
    MessageTypeNone = 0,         // a blank or comment line
    MessageTypeUnknown = 1,      // a type word other than "MD" or "MT"
    MessageTypeBadId = 2,        // an empty id, or one that cannot name a file
    MessageTypeBadPriority = 3,  // a priority other than 1, 2 or 3
    MessageTypeLibrary = 6,      // "MD": a library that shows itself
    MessageTypeText = 7,         // "MT": a text shown by the viewer
};

enum MessagePriority {
    MessagePriInvalid = 0,
    MessagePriHigh = 1,
    MessagePriNormal = 2,
    MessagePriLow = 3,
    MessagePriMax = 4,
};

enum MessageStatus {
    MessageStatInvalid = 0,
    MessageStatUnRead = 1,
    MessageStatRead = 2,          // read, its acknowledgement due
    MessageStatAckRequested = 3,  // the acknowledgement sent, not yet answered
    MessageStatAcknowledged = 4,
    MessageStatMax = 5,
};

enum MessageDLState {
    MessageDLNotPresent = 1,
    MessageDLDownloading = 2,
    MessageDLDownloaded = 3,
    MessageDLFailed = 4,
};

// A line's parse result: 0, or this when the line is not a message.
constexpr int kMessageLineInvalid = 22;

class CMsgCtrRequestUrl;

class CMessageItem : public CObject {
    DECLARE_DYNAMIC(CMessageItem)
public:
    CMessageItem() = default;
    explicit CMessageItem(const CString& strLine) { parseMsgLine(strLine); }
    CMessageItem(const CMessageItem& other) : CObject() { *this = other; }
    CMessageItem& operator=(const CMessageItem& other);

    // Reads a message line: 0, or kMessageLineInvalid with the type saying what was wrong (a
    // blank or comment line answers 0 with type 0: no message, no error).
    int parseMsgLine(const CString& strLine);

    // The longest id: with an extension of four characters ("<id>.sig", "<id>.ack") the names of
    // its files still fit a file system's 255 characters (common/MessageId.h).
    enum { LongestId = 251 };

    // Whether an id can name the message's files: the message ids' rule (common/MessageId.h).
    static BOOL IsValidId(const CString& strId);

    // The file name (without ".dll") of a library message's library: the id, or for an id of
    // eight characters whose third is '0' its first six followed by "00". Empty for an id that
    // is not valid, so that no other name ever reaches a path.
    static CString LibraryName(const CString& strId);

    MessageType GetMsgType() const { return m_type; }
    MessagePriority GetMsgPriority() const { return m_priority; }
    MessageStatus GetMsgStatus() const { return m_status; }
    void SetMsgStatus(MessageStatus status) { m_status = status; }
    MessageDLState GetDLState() const { return m_dlState; }
    void SetDLState(MessageDLState state) { m_dlState = state; }
    BOOL IsDeleted() const { return m_bDeleted; }
    void MarkDeleted(BOOL bDeleted) { m_bDeleted = bDeleted ? TRUE : FALSE; }
    const CString& GetMsgID() const { return m_strId; }
    const CTime& GetMsgDate() const { return m_date; }
    const CString& GetMsgSubj() const { return m_strSubject; }
    const CString& GetMsgText() const { return m_strText; }

    // The status and priority names the list shows ("UnRead", "Read", "High", ...); a value out
    // of range shows the name of 0.
    LPCSTR GetMsgStatStr() const;
    LPCSTR GetMsgPriStr() const;
    // The date as "%m/%d/%Y".
    CString GetMsgDateStr() const;

    // The row of the message centre's list that shows the message, -1 when none.
    void SetCtlItem(int nItem) { m_nCtlItem = nItem; }
    int GetCtlItem() const { return m_nCtlItem; }
    void InvalidateCtlItem() { m_nCtlItem = -1; }

    // The message's pending request (borrowed), null when none.
    void SetReqUrl(CMsgCtrRequestUrl* pRequest) { m_pRequest = pRequest; }
    CMsgCtrRequestUrl* GetReqUrl() const { return m_pRequest; }

private:
    friend class CMessageList;  // the archive's reader and writer

    MessageType m_type = MessageTypeNone;
    MessagePriority m_priority = MessagePriInvalid;
    MessageStatus m_status = MessageStatInvalid;
    MessageDLState m_dlState = MessageDLNotPresent;
    int m_nCtlItem = -1;
    BOOL m_bDeleted = FALSE;
    CString m_strId;
    CTime m_date;
    CString m_strSubject;
    CString m_strText;
    CMsgCtrRequestUrl* m_pRequest = nullptr;
};
