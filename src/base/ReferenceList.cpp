/*
 * Implements an object list with one built-in cursor, and on top of it an owning list of
 * references whose cloning and merging operations all run through ForEach. ForEach walks with its
 * own position, bounded by the count taken at its start, and hands each reference to a callback
 * that filters or clones it into another list. Removals go through RemoveAtPosition, which keeps
 * the shared cursor m_posCursor off removed nodes so that a GetFirst/GetNext walk can go on.
 * MergeWith collects the second list's share in a local list before this list grows.
 */
#include "base/ReferenceList.h"

#include "base/Reference.h"

// ---------------------------------------------------------------------------------------------
// CVLList

IMPLEMENT_DYNAMIC(CVLList, CObList)

CVLList::CVLList() : CObList(10), m_posCursor(NULL) {}

void CVLList::Append(CObject* pObject)
{
    AddTail(pObject);
}

CObject* CVLList::GetFirst()
{
    // On an empty list the head position is NULL, so the GetNext below returns NULL at once.
    m_posCursor = GetHeadPosition();
    return GetNext();
}

CObject* CVLList::GetNext()
{
    if (m_posCursor == NULL)
        return NULL;
    // The framework's GetNext returns the element at m_posCursor and advances it; after the tail
    // it sets it to NULL, which ends the walk.
    return CObList::GetNext(m_posCursor);
}

CObject* CVLList::GetAtIndex(int nIndex) const
{
    POSITION position = FindIndex(nIndex);
    return position != NULL ? GetAt(position) : NULL;
}

BOOL CVLList::DeleteAtIndex(int nIndex)
{
    POSITION position = FindIndex(nIndex);
    if (position == NULL)
        return FALSE;
    CObject* pObject = GetAt(position);
    // Unlinked first, through RemoveAtPosition so that a cursor on this node moves on, and deleted
    // only afterwards.
    RemoveAtPosition(position);
    delete pObject;
    return TRUE;
}

void CVLList::RemoveAtPosition(POSITION position)
{
    // A walk under way goes on with the element after the one removed.
    if (m_posCursor == position) {
        // A copy, because the framework's GetNext advances the position it is given and the
        // removal still needs the original.
        POSITION next = position;
        CObList::GetNext(next);
        m_posCursor = next;
    }
    RemoveAt(position);
}

// ---------------------------------------------------------------------------------------------
// CReferenceList

IMPLEMENT_DYNAMIC(CReferenceList, CVLList)

CReferenceList::CReferenceList() : m_bKeepHeadings(FALSE) {}

CReferenceList::~CReferenceList()
{
    // The list owns its references, so destroying it deletes them all.
    DeleteAll();
}

void CReferenceList::Append(CReference* pReference)
{
    ASSERT(pReference != NULL);
    CVLList::Append(pReference);
}

void CReferenceList::Append(CObject* pObject)
{
    // NULL passes the check here, unlike the CReference overload, which rejects it.
    ASSERT(pObject == NULL || pObject->IsKindOf(RUNTIME_CLASS(CReference)));
    CVLList::Append(pObject);
}

CReference* CReferenceList::GetAtIndex(int nIndex) const
{
    return static_cast<CReference*>(CVLList::GetAtIndex(nIndex));
}

CReference* CReferenceList::GetFirstReference()
{
    return static_cast<CReference*>(GetFirst());
}

CReference* CReferenceList::GetNextReference()
{
    return static_cast<CReference*>(GetNext());
}

CReference* CReferenceList::RemoveFirst()
{
    if (IsEmpty())
        return NULL;
    POSITION head = GetHeadPosition();
    CReference* pReference = static_cast<CReference*>(GetAt(head));
    // Through RemoveAtPosition, so that a walk standing on the head goes on with the next node;
    // ownership passes to the caller.
    RemoveAtPosition(head);
    return pReference;
}

void CReferenceList::DeleteAll()
{
    // Head to tail, each taken off the list before it goes; the nodes are given back at once.
    POSITION position = GetHeadPosition();
    while (position != NULL) {
        CObject*& pElement = CObList::GetNext(position);
        CObject* pReference = pElement;
        // The slot is cleared before the delete, so that the list never holds a pointer to a
        // reference being destroyed.
        pElement = NULL;
        delete pReference;
    }
    RemoveAll();
    // RemoveAll frees the nodes, so any position the cursor held is gone with them.
    m_posCursor = NULL;
}

template <class Fn>
void CReferenceList::ForEach(Fn fn)
{
    // Bounded by the count at the start, so that a list may be cloned into itself; the walk keeps
    // its own position, so that fn may ask the list (Contains) on the way.
    int nLeft = GetCount();
    POSITION position = GetHeadPosition();
    while (nLeft-- > 0 && position != NULL) {
        CReference* pReference = static_cast<CReference*>(CObList::GetNext(position));
        // The cursor follows the walk and stands on the node after the one given to fn; after the
        // last node it is NULL.
        m_posCursor = position;
        fn(pReference);
    }
    m_posCursor = NULL;
}

void CReferenceList::AppendClone(CReferenceList* pDest, CReference* pReference)
{
    CReference* pClone = pReference->Clone();
    if (pClone != NULL)
        pDest->Append(pClone);
}

BOOL CReferenceList::Contains(const CReference* pReference)
{
    // Walks with a position of its own, so that a list may be asked while it is being walked.
    POSITION position = GetHeadPosition();
    while (position != NULL) {
        CReference* pElement = static_cast<CReference*>(CObList::GetNext(position));
        if (pElement->IsSameItem(pReference)) {
            // On a match the cursor is left just past the matching node; on a miss it is cleared.
            m_posCursor = position;
            return TRUE;
        }
    }
    m_posCursor = NULL;
    return FALSE;
}

void CReferenceList::CloneInto(CReferenceList* pDest)
{
    if (pDest == NULL)
        return;
    // The walk runs over the count taken at its start, so when pDest is this list the clones
    // appended meanwhile are not walked again.
    ForEach([&](CReference* pReference) { AppendClone(pDest, pReference); });
}

void CReferenceList::CloneInto(CReferenceList* pDest, CReferenceList* pSpares)
{
    if (pDest == NULL)
        return;
    // Spares are taken only from a third list: taking them from this list or from pDest would
    // remove references that are being walked or have just been appended. Only the head of pSpares
    // is checked, because RemoveFirst takes the head.
    ForEach([&](CReference* pReference) {
        // A plain reference's clone is a plain reference with its members: a spare plain one
        // becomes it by Copy. Other classes clone as they do.
        if (pSpares != NULL && pSpares != this && pSpares != pDest && !pSpares->IsEmpty() &&
            pReference->GetRuntimeClass() == RUNTIME_CLASS(CReference) &&
            static_cast<CReference*>(pSpares->GetHead())->GetRuntimeClass() == RUNTIME_CLASS(CReference)) {
            CReference* pSpare = pSpares->RemoveFirst();
            pSpare->Copy(*pReference);
            pDest->Append(pSpare);
            return;
        }
        AppendClone(pDest, pReference);
    });
}

int CReferenceList::CloneCategoryInto(CReferenceList* pDest, LONG nMask)
{
    if (pDest == NULL)
        return 0;
    int nCount = 0;
    ForEach([&](CReference* pReference) {
        if ((pReference->GetCategory() & nMask) != 0) {
            AppendClone(pDest, pReference);
            ++nCount;
        }
    });
    return nCount;
}

int CReferenceList::CloneKindInto(CReferenceList* pDest, LONG nMask)
{
    if (pDest == NULL)
        return 0;
    int nCount = 0;
    ForEach([&](CReference* pReference) {
        const LONG nKind = pReference->GetKind();
        // A heading (REFKIND_NONE) never meets the mask, so the flag is the only way it is copied.
        // Example with mask 2, kinds [0,1,2,0] and the flag set: both headings and the kind-2
        // reference are copied, and 3 is returned.
        if ((nKind & nMask) != 0 || (m_bKeepHeadings && nKind == REFKIND_NONE)) {
            AppendClone(pDest, pReference);
            ++nCount;
        }
    });
    return nCount;
}

int CReferenceList::CloneKindWithHeadingsInto(CReferenceList* pDest, LONG nMask)
{
    if (pDest == NULL)
        return 0;
    int nCount = 0;
    CReference* pHeading = NULL;  // the last heading not copied yet
    ForEach([&](CReference* pReference) {
        const LONG nKind = pReference->GetKind();
        // A later heading replaces a held one, and a reference that misses the mask leaves the
        // held heading in place. Example with mask 2, kinds [0a,1,0b,2,2]: 0b, 2, 2 are copied and
        // 2 is returned; 0a is dropped.
        if (nKind == REFKIND_NONE) {
            pHeading = pReference;
        } else if ((nKind & nMask) != 0) {
            if (pHeading != NULL) {
                AppendClone(pDest, pHeading);
                pHeading = NULL;
            }
            AppendClone(pDest, pReference);
            ++nCount;
        }
    });
    return nCount;
}

template <class Clone>
void CReferenceList::MergeWith(CReferenceList* pFirst, CReferenceList* pSecond, Clone clone)
{
    auto append = [&clone](CReferenceList* pDest, CReference* pReference) {
        if (CReference* pClone = clone(pReference))
            pDest->Append(pClone);
    };
    // The second list is walked first, into a list of its own, so that neither walk sees clones
    // already appended here, even when this list is one of the inputs.
    CReferenceList others;
    if (pSecond != NULL)
        pSecond->ForEach([&](CReference* pReference) {
            if (pFirst == NULL || !pFirst->Contains(pReference))
                append(&others, pReference);
        });
    if (pFirst != NULL)
        pFirst->ForEach([&](CReference* pReference) { append(this, pReference); });
    // The clones of the second list's references are this list's now.
    while (CReference* pReference = others.RemoveFirst())
        Append(pReference);
}

void CReferenceList::Merge(CReferenceList* pFirst, CReferenceList* pSecond)
{
    MergeWith(pFirst, pSecond, [](CReference* pReference) { return pReference->Clone(); });
}

void CReferenceList::MergeTaking(CReferenceList* pFirst, CReferenceList* pSecond)
{
    // Two NULL inputs are not counted as the same list, which is why pFirst must be non-NULL for
    // the third test.
    if (pFirst == this || pSecond == this || (pFirst != NULL && pFirst == pSecond)) {
        Merge(pFirst, pSecond);
        return;
    }
    MergeWith(pFirst, pSecond, [](CReference* pReference) { return pReference->CloneTaking(); });
}
