/*
 * Wraps the subject index for topic searches. Open opens the index once. Search runs a query and
 * turns each subject result into a CTPReference that is titled with its entry text and holds its
 * own new list of article references. The index must be open and searched before entries or
 * reference lists are read, and Search keeps that order.
 */
#include "search/TopicEngine.h"

#include "search/SubjectIndex.h"

#include "base/ReferenceList.h"
#include "search/TPReference.h"

CTopicEngine::CTopicEngine() : m_bOpened(FALSE)
{
}

CTopicEngine::~CTopicEngine()
{
    // The index is closed only when Open was called at least once, whether or not it opened.
    if (m_bOpened)
        CloseSubjectIndex();
}

BOOL CTopicEngine::Open()
{
    if (!m_bOpened) {
        // Set before the attempt, so a failed open is not retried; later calls only report
        // IsSubjectIndexOpen.
        m_bOpened = TRUE;
        OpenSubjectIndex();
    }
    return IsSubjectIndexOpen();
}

void CTopicEngine::Search(LPCSTR lpszQuery, CReferenceList* pResults)
{
    if (pResults == NULL || !Open())
        return;
    SearchSubjectIndex(lpszQuery);
    for (int i = 0; i < GetSubjectResultCount(); ++i) {
        CTPReference* pReference = new CTPReference;
        GetSubjectEntry(i, pReference);
        pReference->SetTitle(pReference->GetText());
        CReferenceList* pSubList = new CReferenceList;
        BuildEntryReferences(pReference, pSubList);
        // The reference takes ownership of the list, even when BuildEntryReferences left it empty.
        pReference->SetSubList(pSubList);
        pResults->Append(pReference);
    }
}

void CTopicEngine::BuildEntryReferences(CTPReference* pReference, CReferenceList* pList)
{
    // Entries without sub-entries keep an empty list rather than none.
    if (GetSubjectResultCount() == 0 || pReference == NULL || pReference->GetEntryCount() == 0)
        return;
    BuildSubjectReferenceList(pReference, pList);
}
