/*
 * Runs one checked line-record file into the database. Apply opens the file through a CTextFile
 * reader, verifies its checksum and begins a workspace transaction. ApplyRecords then opens the
 * main set and the subclass's side sets and passes each record line through SplitFields,
 * IsValidRecord and the add, remove or other-line hooks. The reader, the current line, its fields
 * and the main set are member state shared by these steps, so Field means something only after
 * SplitFields. Apply commits or rolls back and shows the caught exceptions only after that.
 */
#include "online/VlParser.h"

#include "base/AppDatabase.h"
#include "base/XRecordset.h"
#include "online/ModalStopWnd.h"
#include "online/TextFile.h"
#include "online/UpdateProcessStatus.h"

#include <crtext.h>
#include <windows.h>

IMPLEMENT_DYNAMIC(VlParser, CObject)

namespace {

// The line that ends the records: the checked file's trailer, as the writers put it.
const char kTrailerTag[] = "CHECKSUM";
// This is also the length of kTrailerTag, so the trailer test compares exactly these characters.
// Any shorter line, an empty one included, ends the records.
const int kShortestRecordLine = 8;
// How long the finished bar stays in view before the window goes on.
const DWORD kFinishedBarMilliseconds = 200;

}  // namespace

// No main set is made here; ApplyRecords creates one for each file through CreateMainRecordset.
VlParser::VlParser(CDaoDatabase* pDatabase)
    : m_pDatabase(pDatabase != NULL ? pDatabase : GetAppDatabase()), m_nLineFields(0), m_pReader(NULL),
      m_pMainSet(NULL)
{
}

VlParser::~VlParser()
{
    CloseReader();
    delete m_pMainSet;
}

void VlParser::AddRecord()
{
    // The subclass sets the columns between AddNew and Update, so one Update writes the whole row.
    m_pMainSet->AddNew();
    FillRecord();
    m_pMainSet->Update();
}

void VlParser::RemoveRecord() { DeleteRows(m_pMainSet, "RIT = " + JetTextLiteral(Field(1))); }

void VlParser::SplitFields()
{
    const int nCount = GetFieldCount();
    // Every slot is emptied, so no field of the previous line survives into a shorter one.
    if (m_fields.GetSize() != nCount)
        m_fields.SetSize(nCount);
    for (int i = 0; i < nCount; ++i)
        m_fields[i].Empty();
    m_nLineFields = 0;
    int nStart = 0;
    // Example with a count of 20: "+|a||b" gives "+", "a", "", "b" and m_nLineFields 4. A line
    // with no bar gives one field, the whole line.
    for (;;) {
        const int nBar = m_strLine.Find('|', nStart);
        if (m_nLineFields < nCount)
            m_fields[m_nLineFields] = nBar < 0 ? m_strLine.Mid(nStart) : m_strLine.Mid(nStart, nBar - nStart);
        ++m_nLineFields;
        if (nBar < 0)
            break;
        nStart = nBar + 1;
    }
}

void VlParser::ClearTable() { DeleteRows(m_pMainSet, CString()); }

BOOL VlParser::Apply(const CString& fileName, CModalStopWnd* pStop, CUpdateProcessStatus* pProgress)
{
    char szName[_MAX_FNAME];
    char szExt[_MAX_EXT];
    // Only the name and extension are kept: a path ending in flg00001.inc gives "flg00001.inc".
    _splitpath(fileName, NULL, NULL, szName, szExt);
    m_strIncrementName = CString(szName) + szExt;

    // No database, a closed one or a file that cannot be read gives FALSE with no message and no
    // transaction.
    if (m_pDatabase == NULL || !m_pDatabase->IsOpen() || !OpenFile(fileName))
        return FALSE;

    CException* pError = NULL;
    BOOL bVerified = FALSE;
    try {
        // The exception is held rather than shown, so the reader can be closed first.
        bVerified = m_pReader->VerifyChecksum();
    } catch (CException* e) {
        pError = e;
    }
    if (pError == NULL && !bVerified) {
        // The reader is closed so the file is not held open when RemoveFile deletes it. No
        // transaction exists yet.
        CloseReader();
        ReportDamaged();
        RemoveFile();
        return FALSE;
    }
    if (pError == NULL) {
        try {
            m_pDatabase->m_pWorkspace->BeginTrans();
        } catch (CException* e) {
            pError = e;
        }
    }
    if (pError != NULL) {
        CloseReader();
        pError->ReportError();
        pError->Delete();
        return FALSE;
    }

    // With pProgress the bar belongs to the whole run, so only a per-file bar is reset here.
    if (pStop != NULL && pProgress == NULL)
        pStop->SetPercent(0);
    CException* pRecordError = NULL;
    Outcome outcome = ApplyRecords(pStop, pProgress, pRecordError);
    CloseReader();
    CException* pEndError = NULL;
    try {
        // Only an applied file commits. A stop rolls back too, so nothing of a stopped file stays
        // even though Apply returns TRUE.
        if (outcome == applied)
            m_pDatabase->m_pWorkspace->CommitTrans();
        else
            m_pDatabase->m_pWorkspace->Rollback();
    } catch (CException* e) {
        pEndError = e;
        // After a failed commit a rollback is still tried. Its own error is dropped, so the commit
        // error is the one shown.
        if (outcome == applied) {
            // A commit that failed leaves the transaction open: nothing of the file may stay.
            try {
                m_pDatabase->m_pWorkspace->Rollback();
            } catch (CException* eRollback) {
                eRollback->Delete();
            }
        }
        outcome = failed;
    }
    // Errors are shown once the file's changes are gone.
    for (CException* e : {pRecordError, pEndError}) {
        if (e != NULL) {
            e->ReportError();
            e->Delete();
        }
    }

    // By now the records are rolled back, so the damaged file leaves nothing before it is reported
    // and deleted.
    if (outcome == damaged) {
        ReportDamaged();
        RemoveFile();
    }
    if (outcome == applied && pStop != NULL && pProgress == NULL) {
        pStop->SetPercent(99);
        pStop->SetPercent(100);
        ::Sleep(kFinishedBarMilliseconds);
    }
    return outcome == applied || outcome == stopped;
}

VlParser::Outcome VlParser::ApplyRecords(CModalStopWnd* pStop, CUpdateProcessStatus* pProgress, CException*& pError)
{
    Outcome outcome = applied;
    pError = NULL;
    try {
        m_pMainSet = CreateMainRecordset();
        m_pMainSet->Open();
        // Clearing runs inside the transaction, so a rollback brings the cleared rows back.
        if (ClearTableFirst())
            ClearTable();
        OpenSideRecordsets();
        BeginFile();
        while (ReadRecordLine()) {
            SplitFields();
            if (!IsValidRecord()) {
                outcome = damaged;
                break;
            }
            // The add test comes first. Lines that match neither test are skipped unless
            // HandlesOtherLines returns TRUE.
            if (IsAddLine())
                AddRecord();
            else if (IsRemoveLine())
                RemoveRecord();
            else if (HandlesOtherLines())
                OtherLine();
            if (pStop != NULL) {
                // Progress is shown after every line, ignored ones included. A stop is noticed
                // only after the current line is applied.
                pStop->SetPercent(GetPercentDone(pProgress));
                if (pStop->CheckStop()) {
                    outcome = stopped;
                    break;
                }
            }
        }
        if (outcome == applied) {
            // m_pStopWnd is set only while EndFile runs, so a subclass can post status text there.
            m_pStopWnd = pStop;
            EndFile();
            m_pStopWnd = NULL;
        }
    } catch (CException* e) {
        m_pStopWnd = NULL;
        pError = e;
    }
    try {
        // This runs whatever happened before. The first exception is kept and a later one is
        // deleted.
        CloseAllRecordsets();
    } catch (CException* e) {
        if (pError == NULL)
            pError = e;
        else
            e->Delete();
    }
    // An exception outranks stopped and damaged.
    return pError != NULL ? failed : outcome;
}

int VlParser::GetPercentDone(CUpdateProcessStatus* pProgress) const
{
    const DWORD dwPosition = m_pReader->GetPosition();
    if (pProgress != NULL)
        return pProgress->GetPercent(static_cast<long>(dwPosition));
    const DWORD dwLength = m_pReader->GetLength();
    if (dwLength == 0)
        return 100;
    // Example: position 512 of 2048 bytes gives 25. The 64-bit product keeps files above about
    // 42.9 million bytes from overflowing.
    const unsigned long long nPercent = static_cast<unsigned long long>(dwPosition) * 100u / dwLength;
    return nPercent > 100 ? 100 : static_cast<int>(nPercent);
}

BOOL VlParser::ReadRecordLine()
{
    if (!m_pReader->ReadLine(m_strLine))
        return FALSE;
    if (m_strLine.GetLength() < kShortestRecordLine)
        return FALSE;
    // The comparison is case-sensitive: a long enough "checksum" line in lower case is read as a
    // record.
    return m_strLine.Left(kShortestRecordLine) != kTrailerTag;
}

BOOL VlParser::OpenFile(const CString& fileName)
{
    // The name is kept for RemoveFile. A failed open leaves m_pReader NULL.
    m_strFileName = fileName;
    CloseReader();
    m_pReader = new CTextFile;
    if (!m_pReader->Open(fileName, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
        CloseReader();
        return FALSE;
    }
    return TRUE;
}

void VlParser::Close()
{
    if (m_pMainSet == NULL)
        return;
    CXRecordset* pSet = m_pMainSet;
    // The member is cleared before Close, so a throwing Close cannot lead to a second delete.
    m_pMainSet = NULL;
    if (pSet->IsOpen())
        pSet->Close();
    delete pSet;
}

BOOL VlParser::IsValidRecord() { return TRUE; }

void VlParser::BeginFile() {}

void VlParser::EndFile() {}

void VlParser::ReportDamaged() {}

const CString& VlParser::Field(int n) const
{
    // The static empty string keeps the returned reference valid for missing fields.
    static const CString s_strNone;
    return n >= 0 && n < m_fields.GetSize() ? m_fields[n] : s_strNone;
}

void VlParser::DeleteRows(CXRecordset* pSet, const CString& strFilter)
{
    pSet->m_strFilter = strFilter;
    // Requery applies the new filter to an open set. An empty filter picks every row.
    if (pSet->IsOpen())
        pSet->Requery();
    else
        pSet->Open();
    while (!pSet->IsEOF()) {
        pSet->Delete();
        pSet->MoveNext();
    }
    // Clearing the filter lets later requeries of this set see all rows again.
    pSet->m_strFilter.Empty();
}

void VlParser::RemoveFile()
{
    try {
        // A file that cannot be deleted stays without any message.
        CFile::Remove(m_strFileName);
    } catch (CException* e) {
        e->Delete();
    }
}

void VlParser::CloseReader()
{
    if (m_pReader == NULL)
        return;
    CTextFile* pReader = m_pReader;
    m_pReader = NULL;
    try {
        pReader->Close();
    } catch (CException* e) {
        e->Delete();
    }
    delete pReader;
}

void VlParser::CloseAllRecordsets()
{
    CException* pError = NULL;
    try {
        CloseSideRecordsets();
    } catch (CException* e) {
        pError = e;
    }
    // The main set is closed even when the side sets fail, and their error is rethrown afterwards.
    Close();
    if (pError != NULL)
        throw pError;
}
