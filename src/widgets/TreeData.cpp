/*
 * In-memory item tree, driven through tree-view records. Each node owns its children in a vector,
 * which is created on the first insert. Ids come from one static counter. Every lookup (by id,
 * parent or relation) is a linear, depth-first search from the node it is called on, so callers
 * normally start at the root.
 */
#include "widgets/TreeData.h"

CTreeData::CTreeData() = default;

CTreeData::CTreeData(const TVITEM& item, int nLevel) : m_nLevel(nLevel)
{
    SetItem(item);
}

CTreeData::~CTreeData() = default;

// The subtree is discarded, not copied. Id, expanded and checked flags stay with this node, so it
// keeps its place in the tree.
CTreeData& CTreeData::operator=(const CTreeData& other)
{
    if (this == &other)
        return *this;
    DeleteChildren();
    m_strText = other.m_strText;
    m_nImage = other.m_nImage;
    m_nValue = other.m_nValue;
    m_nState = other.m_nState;
    m_nLevel = other.m_nLevel;
    return *this;
}

HTREEITEM CTreeData::NewId()
{
    // Ids only grow: a deleted node's id is never given to another node. They stay positive,
    // clear of the root's -1 and of the TVI_ positions.
    static ULONG_PTR s_nLastId = 0;
    if (++s_nLastId > 0x7FFFFFFF)
        s_nLastId = 1;
    return reinterpret_cast<HTREEITEM>(s_nLastId);
}

void CTreeData::SetItem(const TVITEM& item)
{
    // A NULL text pointer becomes an empty string.
    if (item.mask & TVIF_TEXT)
        m_strText = item.pszText != NULL ? item.pszText : "";
    if (item.mask & TVIF_IMAGE)
        m_nImage = item.iImage;
    if (item.mask & TVIF_PARAM)
        m_nValue = item.lParam;
    if (item.mask & TVIF_STATE)
        m_nState = (m_nState & ~item.stateMask) | (item.state & item.stateMask);
}

int CTreeData::ChildIndex(HTREEITEM hId) const
{
    for (int i = 0; i < GetChildCount(); ++i)
        if (GetChild(i)->m_hId == hId)
            return i;
    return -1;
}

HTREEITEM CTreeData::InsertItem(const TVINSERTSTRUCT& insert)
{
    if (m_pChildren == NULL)
        m_pChildren = std::make_unique<std::vector<std::unique_ptr<CTreeData>>>();
    // A child sits one level below its parent, so children of the root (level -1) are at level 0.
    auto pNode = std::make_unique<CTreeData>(insert.item, m_nLevel + 1);
    pNode->m_hId = NewId();
    HTREEITEM hId = pNode->m_hId;

    std::vector<std::unique_ptr<CTreeData>>& children = *m_pChildren;
    size_t nAt = children.size();
    if (insert.hInsertAfter == TVI_FIRST) {
        nAt = 0;
    } else if (insert.hInsertAfter == TVI_SORT) {
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i]->m_strText.CompareNoCase(pNode->m_strText) > 0) {
                nAt = i;
                break;
            }
    } else if (insert.hInsertAfter != TVI_LAST && insert.hInsertAfter != NULL) {
        int nAfter = ChildIndex(insert.hInsertAfter);
        // An unknown id leaves nAt at the tail.
        if (nAfter >= 0)
            nAt = static_cast<size_t>(nAfter) + 1;
    }
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(nAt), std::move(pNode));
    return hId;
}

CTreeData* CTreeData::FindNodeById(HTREEITEM hId)
{
    // The root starts with id -1, so TREE_ROOT_ID finds it.
    if (hId == m_hId)
        return this;
    for (int i = 0; i < GetChildCount(); ++i)
        if (CTreeData* pFound = GetChild(i)->FindNodeById(hId))
            return pFound;
    return NULL;
}

CTreeData* CTreeData::FindParentOf(HTREEITEM hId)
{
    if (ChildIndex(hId) >= 0)
        return this;
    for (int i = 0; i < GetChildCount(); ++i)
        if (CTreeData* pFound = GetChild(i)->FindParentOf(hId))
            return pFound;
    return NULL;
}

BOOL CTreeData::RemoveChild(HTREEITEM hId)
{
    int nIndex = ChildIndex(hId);
    if (nIndex < 0)
        return FALSE;
    // Erasing the owning pointer destroys the child's whole subtree.
    m_pChildren->erase(m_pChildren->begin() + nIndex);
    return TRUE;
}

void CTreeData::DeleteChildren()
{
    m_pChildren.reset();
}

HTREEITEM CTreeData::GetNextItem(HTREEITEM hId, UINT nCode)
{
    // TVGN_CHILD ignores hId and answers for this node itself.
    if (nCode == TVGN_CHILD)
        return HasChildren() ? GetChild(0)->m_hId : NULL;
    if (nCode != TVGN_NEXT && nCode != TVGN_PREVIOUS && nCode != TVGN_PARENT)
        return NULL;
    const int nCount = GetChildCount();
    for (int i = 0; i < nCount; ++i) {
        CTreeData* pChild = GetChild(i);
        if (pChild->m_hId == hId) {
            switch (nCode) {
            case TVGN_NEXT: return i + 1 < nCount ? GetChild(i + 1)->m_hId : NULL;
            case TVGN_PREVIOUS: return i > 0 ? GetChild(i - 1)->m_hId : NULL;
            // TVGN_PARENT gives this node's id, which is -1 for a top-level item under the root.
            default: return m_hId;
            }
        }
        // Each child is checked first, then searched, which gives depth-first order.
        if (HTREEITEM hFound = pChild->GetNextItem(hId, nCode); hFound != NULL)
            return hFound;
    }
    return NULL;
}

void CTreeData::AddVisibleRows(CListBox* pList)
{
    // A collapsed node adds no rows, so a row appears only when every ancestor, the root included,
    // is expanded.
    if (!m_bExpanded || !HasChildren())
        return;
    for (int i = 0; i < GetChildCount(); ++i) {
        CTreeData* pChild = GetChild(i);
        // Index -1 appends the row at the end.
        pList->SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(pChild->m_hId));
        pChild->AddVisibleRows(pList);
    }
}
