// A line-record parser: reads a checked text file line by line, splits each record line at "|"
// into fields and lets its subclass write the add and remove records into record sets. One file
// is one transaction: it commits after the last record, and a stop, an invalid record, a
// database error or a file that cannot be read leaves the database as it was before the file.
//
// A file is read when its "checksum:" line verifies (CTextFile). Reading stops at the first line
// shorter than 8 characters or beginning "CHECKSUM" (the trailer, written in capitals); every
// line before it is a record or is ignored.
#pragma once

#include <afx.h>
#include <afxcoll.h>
#include <afxdao.h>

class CModalStopWnd;
class CTextFile;
class CUpdateProcessStatus;
class CXRecordset;

class VlParser : public CObject {
    DECLARE_DYNAMIC(VlParser)
public:
    virtual ~VlParser();

    // The record operations, in the order of their slots.

    // AddNew on the main record set, FillRecord, Update.
    virtual void AddRecord();
    // Removes the main record set's rows whose RIT is field 1.
    virtual void RemoveRecord();
    // Splits the current line at every "|": empty fields are kept in their place, the fields the
    // line does not have are empty, at most GetFieldCount are kept (m_nLineFields counts all).
    virtual void SplitFields();
    // Deletes every row of the main record set.
    virtual void ClearTable();
    // Applies one file (see the file comment). pStop, when given, shows the percentage after
    // each line and is asked for Stop; pProgress, when given, makes the percentage that of the
    // whole update run rather than of this file. FALSE when the file cannot be opened, is damaged
    // (the subclass tells the reader and the file is removed) or a database or file error
    // stopped it; TRUE when it was applied, and also after Stop (nothing of it stays then: the
    // caller asks the stop window).
    virtual BOOL Apply(const CString& fileName, CModalStopWnd* pStop, CUpdateProcessStatus* pProgress);
    // Reads the next line into m_strLine; FALSE at the end, at a line shorter than 8 characters
    // or at a line beginning "CHECKSUM".
    virtual BOOL ReadRecordLine();
    // Fills the main record set's new row (and whatever goes with it) from the fields.
    virtual void FillRecord() = 0;
    // Keeps the name and opens the line reader on the file; FALSE when it cannot be opened.
    virtual BOOL OpenFile(const CString& fileName);
    virtual BOOL IsAddLine() = 0;
    virtual BOOL IsRemoveLine() = 0;
    // A line that is neither an add nor a remove, for a parser that handles such lines.
    virtual void OtherLine() = 0;
    virtual CXRecordset* CreateMainRecordset() = 0;
    // Closes and frees the main record set.
    virtual void Close();
    virtual int GetFieldCount() = 0;
    virtual BOOL ClearTableFirst() = 0;
    virtual void OpenSideRecordsets() = 0;
    virtual void CloseSideRecordsets() = 0;
    virtual BOOL HandlesOtherLines() = 0;

    // Checks the current record before it is applied: FALSE rolls the whole file back as
    // damaged. Every record is valid here.
    virtual BOOL IsValidRecord();
    // Inside the file's transaction: before the first record, and after the last one when
    // nothing failed or stopped. Nothing here.
    virtual void BeginFile();
    virtual void EndFile();
    // Tells the reader that the file (m_strIncrementName) is damaged. Nothing here.
    virtual void ReportDamaged();

protected:
    // On pDatabase (NULL: the application's database).
    explicit VlParser(CDaoDatabase* pDatabase);

    // Field n of the current line ("" beyond the line's fields).
    const CString& Field(int n) const;
    // Deletes the rows of pSet that the filter picks; the filter is cleared afterwards.
    static void DeleteRows(CXRecordset* pSet, const CString& strFilter);

    CDaoDatabase* m_pDatabase;
    CString m_strFileName;
    CString m_strIncrementName;
    CString m_strLine;
    CStringArray m_fields;
    int m_nLineFields;  // the fields of the current line, also those beyond GetFieldCount
    CTextFile* m_pReader;
    CXRecordset* m_pMainSet;
    CModalStopWnd* m_pStopWnd = NULL;  // the stop window of the file being applied, if any

private:
    enum Outcome { applied, stopped, damaged, failed };

    // The records of the open file, in the transaction that Apply began; an exception that
    // ended them is handed back in pError (failed) for the caller to show after the rollback.
    Outcome ApplyRecords(CModalStopWnd* pStop, CUpdateProcessStatus* pProgress, CException*& pError);
    // The percentage of the run after the current line.
    int GetPercentDone(CUpdateProcessStatus* pProgress) const;
    // Removes the file, so that the next update run fetches it again.
    void RemoveFile();
    void CloseReader();
    void CloseAllRecordsets();
};
