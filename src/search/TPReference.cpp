/*
 * Implements the topic reference: a CReference of REFTYPE_TOPIC that can own a sub-list, keeps an
 * entry count and a fixed text buffer, stores its hits in a CHitList set as its data, and maps a
 * media note index to a phrase from a fixed table.
 */
#include "search/TPReference.h"

#include "base/HitList.h"
#include "base/ReferenceList.h"

#include <cstring>

namespace {

// Indexed by media note index; indexes 0 and 5 to 12 give an empty phrase.
const char* const kMediaNotes[CTPReference::mediaNoteCount + 1] = {
    "",
    ", with portrait",
    ", with pictures and maps",
    ", with picture and map",
    ", with pictures and map",
    "", "", "", "", "", "", "", "",
    ", with picture",
    ", with pictures",
    ", with multimedia",
    ", with sound",
    ", with map",
    ", with maps",
};

}  // namespace

IMPLEMENT_DYNAMIC(CTPReference, CReference)

CTPReference::CTPReference() : CReference(REFTYPE_TOPIC), m_pSubList(NULL), m_pEntry(NULL), m_nTextOffset(0)
{
    std::memset(m_abCounts, 0, sizeof m_abCounts);
    std::memset(m_szText, 0, sizeof m_szText);
}

CTPReference::~CTPReference()
{
    delete m_pSubList;
}

// Takes ownership of pList. The old list is deleted unless the same list is passed again, which
// would otherwise delete it while still in use.
void CTPReference::SetSubList(CReferenceList* pList)
{
    if (pList == m_pSubList)
        return;
    delete m_pSubList;
    m_pSubList = pList;
}

CReferenceList* CTPReference::GetSubList()
{
    return m_pSubList;
}

BOOL CTPReference::HasMediaNote() const
{
    int nIndex = GetMediaNoteIndex();
    // Counts as a note for any index in range, even one whose phrase is empty.
    return nIndex >= 1 && nIndex <= mediaNoteCount;
}

CString& CTPReference::GetMediaNote(CString& strNote) const
{
    strNote.Empty();
    strNote += MediaNoteText(GetMediaNoteIndex());
    return strNote;
}

LPCSTR CTPReference::MediaNoteText(int nIndex)
{
    return nIndex >= 1 && nIndex <= mediaNoteCount ? kMediaNotes[nIndex] : "";
}

void CTPReference::AddHit(const CHitPosition& position)
{
    // The hit list is created on first use, when the data is not already a CHitList.
    CHitList* pHits = DYNAMIC_DOWNCAST(CHitList, GetData());
    if (pHits == NULL) {
        pHits = new CHitList;
        SetData(pHits);
    }
    pHits->AddHit(position);
}

void CTPReference::SetEntryCount(int nCount)
{
    if (nCount < 0)
        nCount = 0;
    // Clamped to 0 through maxEntryCount and stored in byte 1 of m_abCounts.
    m_abCounts[1] = static_cast<BYTE>(nCount > maxEntryCount ? maxEntryCount : nCount);
}

void CTPReference::SetText(LPCSTR lpszText)
{
    // Zeroing first means the copy, at most one byte short of the buffer, always stays
    // NUL-terminated.
    std::memset(m_szText, 0, sizeof m_szText);
    if (lpszText != NULL)
        std::strncpy(m_szText, lpszText, sizeof m_szText - 1);
}
