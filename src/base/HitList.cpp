/*
 * Packs a hit position's three fields into one word through the shared SetField. Hits are kept in
 * a CArray that grows ten entries at a time, with a cursor beside it. GetFirst resets the cursor
 * and GetNext walks it forward. GetAt reads by index without moving it, and only GetFirst ever
 * resets it.
 */
#include "base/HitList.h"


// ---------------------------------------------------------------------------------------------
// CHitPosition

CHitPosition::CHitPosition(UINT nSection, UINT nOffset, UINT nLength)
    : m_dwValue(((nSection & sectionMask) << sectionShift) | ((nOffset & offsetMask) << offsetShift) |
                ((nLength & lengthMask) << lengthShift))
{
}

CHitPosition& CHitPosition::operator=(const CHitPosition& other)
{
    if (this != &other)
        m_dwValue = other.m_dwValue;
    return *this;
}

void CHitPosition::SetField(UINT nValue, DWORD dwShift, DWORD dwMask)
{
    // Clears the field's bits, then ORs in the cut value. For example, offset 7 on 0x0A000305
    // gives 0x0A000705, with section and length unchanged; offset 131079 gives the same, since it
    // is cut to 17 bits.
    m_dwValue = (m_dwValue & ~(dwMask << dwShift)) | ((nValue & dwMask) << dwShift);
}

void CHitPosition::SetSection(UINT nSection)
{
    SetField(nSection, sectionShift, sectionMask);
}

void CHitPosition::SetOffset(UINT nOffset)
{
    SetField(nOffset, offsetShift, offsetMask);
}

void CHitPosition::SetLength(UINT nLength)
{
    SetField(nLength, lengthShift, lengthMask);
}

// ---------------------------------------------------------------------------------------------
// CHitList

IMPLEMENT_DYNAMIC(CHitList, CObject)

CHitList::CHitList() : m_nCursor(0)
{
    m_hits.SetSize(0, growBy);
}

CHitList::~CHitList() = default;

void CHitList::AddHit(const CHitPosition& position)
{
    m_hits.Add(position);
}

CHitPosition* CHitList::GetFirst()
{
    m_nCursor = 0;
    return GetNext();
}

CHitPosition* CHitList::GetNext()
{
    // RemoveAll and AddHit leave the cursor where it was, so after them GetNext goes on from the
    // old index or gives NULL.
    if (m_nCursor < 0 || m_nCursor >= m_hits.GetSize() || m_hits.GetData() == NULL)
        return NULL;
    return &m_hits.ElementAt(m_nCursor++);
}

CHitPosition* CHitList::GetAt(UINT nIndex)
{
    if (nIndex >= static_cast<UINT>(m_hits.GetSize()))
        return NULL;
    return &m_hits.ElementAt(static_cast<int>(nIndex));
}

int CHitList::GetCount() const
{
    return m_hits.GetSize();
}

void CHitList::CopyTo(CHitList* pDest) const
{
    if (pDest == NULL || pDest == this)
        return;
    pDest->m_hits.Copy(m_hits);  // one block for all the hits
}

void CHitList::RemoveAll()
{
    m_hits.RemoveAll();
}
