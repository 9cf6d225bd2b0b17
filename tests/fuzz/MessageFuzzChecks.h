// What the message centre's fuzz targets check of a message list: every message within the
// grammar, ids unique, and the archive "vlmc.maf" written, read back and written again giving
// the same messages and the same bytes.
#pragma once

#include "FuzzSupport.h"

#include "messages/MessageItem.h"
#include "messages/MessageList.h"

#include <string>

namespace fuzz {

// The fields of a message that the archive keeps, as one text.
inline std::string DescribeMessage(const CMessageItem& item)
{
    return std::to_string(item.GetMsgType()) + "|" + std::to_string(item.GetMsgPriority()) + "|" +
           std::to_string(item.GetMsgStatus()) + "|" + std::to_string(item.IsDeleted()) + "|" +
           std::string(item.GetMsgID()) + "|" + std::to_string(item.GetMsgDate().GetTime()) + "|" +
           std::string(item.GetMsgSubj()) + "|" + std::string(item.GetMsgText()) + "\n";
}

inline std::string DescribeList(const CMessageList& list)
{
    std::string text;
    POSITION pos = list.GetHeadPosition();
    while (pos != NULL)
        text += DescribeMessage(*list.GetNext(pos));
    return text;
}

// The list's archive bytes (CMessageList::Store into memory).
inline std::string StoreList(CMessageList& list)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        list.Store(ar);
        ar.Close();
    }
    const auto nLength = static_cast<UINT>(file.GetLength());
    BYTE* pBytes = file.Detach();
    std::string bytes(reinterpret_cast<const char*>(pBytes), nLength);
    free(pBytes);
    return bytes;
}

// Loads archive bytes into the list; false when the reader refused them as damaged.
inline bool LoadList(CMessageList& list, const std::string& bytes)
{
    CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        try {
            list.Load(ar);
        } catch (...) {
            ar.Abort();
            throw;
        }
        ar.Close();
        return true;
    } catch (CArchiveException* e) {
        e->Delete();
        return false;
    }
}

// The messages keep to the grammar, their ids are unique, and the archive round trips.
inline void CheckList(CMessageList& list, std::string_view input)
{
    POSITION pos = list.GetHeadPosition();
    while (pos != NULL) {
        const CMessageItem* item = list.GetNext(pos);
        if (item->GetMsgType() != MessageTypeLibrary && item->GetMsgType() != MessageTypeText)
            Fail("a message of no message type", input);
        if (!CMessageItem::IsValidId(item->GetMsgID()) || CMessageItem::LibraryName(item->GetMsgID()).IsEmpty())
            Fail("a message id outside the grammar", input);
        if (item->GetMsgPriority() < MessagePriHigh || item->GetMsgPriority() > MessagePriLow)
            Fail("a priority out of range", input);
        if (item->GetMsgStatus() < MessageStatUnRead || item->GetMsgStatus() > MessageStatAcknowledged)
            Fail("a status out of range", input);
        if (list.Find(*item) != item)
            Fail("an id twice", input);
    }
    const std::string stored = StoreList(list);
    CMessageList again;
    if (!LoadList(again, stored))
        Fail("the archive of a list does not read back", input);
    // Deleted and acknowledged messages are not written; the rest comes back as it was.
    std::string kept;
    pos = list.GetHeadPosition();
    while (pos != NULL) {
        const CMessageItem* item = list.GetNext(pos);
        if (!(item->IsDeleted() && item->GetMsgStatus() == MessageStatAcknowledged))
            kept += DescribeMessage(*item);
    }
    if (DescribeList(again) != kept)
        Fail("the archive read back holds other messages", input);
    if (StoreList(again) != stored)
        Fail("the archive written again gives other bytes", input);
}

}  // namespace fuzz
