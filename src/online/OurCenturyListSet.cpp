/*
 * Maintains the [Our Century List] table of Back in Time topics. COurCenturyListSet reads its Item
 * column and rebuilds it from the titles that COurCenturyTopicSet reads from the "OC" rows of the
 * [Flag File]. The Back in Time choice box reads the table this fills.
 */
#include "online/OurCenturyListSet.h"

#include "base/AppDatabase.h"

#include <afxcoll.h>
#include <afxwin.h>

// ---- COurCenturyListSet ----

IMPLEMENT_DYNAMIC(COurCenturyListSet, CXRecordset)

COurCenturyListSet::COurCenturyListSet(CDaoDatabase* pDatabase) : CXRecordset(pDatabase) { m_nFields = 1; }

CString COurCenturyListSet::GetDefaultSQL() { return "[Our Century List]"; }

void COurCenturyListSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    DFX_Text(pFX, "[Item]", m_Item);
}

namespace {

// The distinct topics of the Back in Time titles, in the order they first occur; FALSE when
// there is no Back in Time article at all.
BOOL CollectTopics(CDaoDatabase* pDatabase, CStringArray& topics)
{
    COurCenturyTopicSet titles(pDatabase);
    titles.OpenRecordsetChecked(NULL, TRUE);
    if (titles.IsEOF())
        return FALSE;
    CMapStringToPtr seen;
    for (; !titles.IsEOF(); titles.MoveNext()) {
        // The topic is the text before the first " (": "Moon Landing (1969)" and "Moon Landing
        // (1970)" add "Moon Landing" once, in order of first occurrence, and a title without " ("
        // adds nothing.
        int nParen = titles.m_Title.Find(" (");
        if (nParen < 0)
            continue;
        CString strTopic = titles.m_Title.Left(nParen);
        void* pDummy;
        if (!seen.Lookup(strTopic, pDummy)) {
            seen.SetAt(strTopic, NULL);
            topics.Add(strTopic);
        }
    }
    // TRUE whenever an "OC" row exists, even if no title yields a topic and the table ends up
    // empty.
    return TRUE;
}

}  // namespace

BOOL COurCenturyListSet::Rebuild(CDaoDatabase* pDatabase, BOOL bTellReader)
{
    if (pDatabase == NULL)
        pDatabase = GetAppDatabase();
    // With no open database, nothing is changed and FALSE comes back.
    if (pDatabase == NULL || !pDatabase->IsOpen())
        return FALSE;

    CStringArray topics;
    BOOL bFound;
    // The delete and the inserts commit together, so the table is replaced as a whole or not at
    // all.
    pDatabase->m_pWorkspace->BeginTrans();
    try {
        pDatabase->Execute("DELETE FROM [Our Century List];", dbFailOnError);
        bFound = CollectTopics(pDatabase, topics);
        for (INT_PTR i = 0; i < topics.GetSize(); ++i)
            pDatabase->Execute("INSERT INTO [Our Century List] ( Item ) VALUES ( " + JetTextLiteral(topics[i]) + " );",
                               dbFailOnError);
        pDatabase->m_pWorkspace->CommitTrans();
    } catch (CException*) {
        // On failure the old rows come back; a failing rollback is dropped so that the first
        // exception is the one rethrown to the caller.
        try {
            pDatabase->m_pWorkspace->Rollback();
        } catch (CException* eRollback) {
            eRollback->Delete();
        }
        throw;
    }
    // The notice comes only after the commit, and only when the caller asks for it.
    if (!bFound && bTellReader)
        AfxMessageBox("No 'Back In Time' articles available.", MB_OK | MB_ICONINFORMATION);
    return bFound;
}

// ---- COurCenturyTopicSet ----

IMPLEMENT_DYNAMIC(COurCenturyTopicSet, CXRecordset)

COurCenturyTopicSet::COurCenturyTopicSet(CDaoDatabase* pDatabase) : CXRecordset(pDatabase)
{
    m_nFields = 1;
    // Only Back in Time rows are read for topics.
    m_strFilter = "Type = 'OC'";
}

CString COurCenturyTopicSet::GetDefaultSQL() { return "[Flag File]"; }

void COurCenturyTopicSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    DFX_Text(pFX, "[Title]", m_Title);
}
