// CMessageList: the messages of the message centre (it owns them), their archive "vlmc.maf" beside
// the manifest, and the merge of the manifest's message lines into them.
//
// The archive, little-endian, in the class library's archive conventions:
//     count (signed 32 bits), then count records of
//     type, priority, status, download state, deleted flag (32 bits each), id (string),
//     date (unsigned 32 bits, seconds since 1970), subject (string), text (string)
// A string is a length prefix and its bytes: one byte below 255; else 0xFF and a 16-bit length
// below 0xFFFE; else 0xFF, 0xFFFF and a 32-bit length. A file of no bytes is an empty archive.
// A message that is deleted and acknowledged is no longer written. Every id is in it once. An
// acknowledgement asked for but never answered (status 3) is written and read as due again (2).
//
// The archive is written to a new file beside it ("vlmc.maf.~1"), flushed to the disc and renamed
// over it. One that does not read (cut, a count or a length past its end, a value out of range,
// an id twice, a NUL byte in a subject or text) keeps the messages read before the damage; the
// damaged file is moved aside under a name that no file has yet ("vlmc.bad", else "vlmc.bad2",
// "vlmc.bad3" ...), said in the box with the error, and the messages kept are written back at
// once. A damaged file is never overwritten.
#pragma once

#include "messages/MessageItem.h"

#include <afx.h>
#include <afxcoll.h>

class CMessageList : public CObList {
public:
    CMessageList() : CObList(10) {}
    ~CMessageList() override;
    CMessageList(const CMessageList&) = delete;
    CMessageList& operator=(const CMessageList&) = delete;

    // The archive of a manifest: its folder (up to and including the last backslash) followed
    // by "vlmc.maf".
    static CString GetArchFilename(const CString& strUpdates);

    // Opens the archive of the manifest for loading (CArchive::load; NULL when there is none
    // yet, or it is empty) or for storing (into a new file beside it). Throws the file's exception.
    CArchive* OpenArchive(const CString& strUpdates, UINT nMode);
    // Closes the open archive; a storing one's new file then takes the archive's place. Throws
    // the file's exception when that fails (the archive is then as it was).
    void CloseArchive();
    // Reads the records into the list (each one's download state "not present") / writes the
    // list. A damaged archive throws a CArchiveException.
    void Load(CArchive& ar);
    void Store(CArchive& ar);

    // Loading and saving with the failures handled: TRUE when done. A failure is shown with its
    // standard error text; a damaged archive is moved aside first and the box names its copy.
    BOOL ReadArchive(const CString& strUpdates);
    BOOL WriteArchive(const CString& strUpdates);

    // Reads the manifest's message lines (after its trailer, as common/CheckedText.h finds them;
    // none of them when their closing trailer does not verify them) and merges them: a new id is
    // appended, a deleted one brought back. The number of messages added or brought back (an id
    // counts once); -1 when the manifest could not be read (told in a message box).
    int MergeUpdates(const CString& strUpdates);
    // The whole parse: the archive read, the manifest merged, the archive written. The number of
    // messages added or brought back, or 0 when the manifest could not be read or the archive
    // not written (each told in its message box): no message counts as new unless it was kept.
    int UpdateArchive(const CString& strUpdates);
    // Merges one parsed line: TRUE when it was added (an id not in the list) or brought back (a
    // deleted one, nothing else of it changed). A known id that is not deleted changes nothing,
    // whatever the line says of it.
    BOOL Merge(const CMessageItem& item);

    // The message with the same id (exactly), or null.
    CMessageItem* Find(const CMessageItem& item) const;
    // The position of this message, or null.
    POSITION Find(const CMessageItem* pItem) const;
    CMessageItem* GetNext(POSITION& pos) const;
    // The first message whose acknowledgement is due (status 2), or null.
    CMessageItem* GetNextMsgToAck() const;
    int GetNumMsgs() const { return static_cast<int>(GetCount()); }
    void RemoveAllMessages();

private:
    void Abandon();

    CFile* m_pFile = nullptr;
    CArchive* m_pArchive = nullptr;
    CString m_strArchive;    // the archive's path
    // The archive could be neither read nor moved aside: it is not written over.
    BOOL m_bKeepArchive = FALSE;
};
