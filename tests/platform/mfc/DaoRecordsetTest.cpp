// The DAO classes as programs use them: record sets bound through DoFieldExchange, databases,
// the default workspace's transactions, and CDaoException.
#include <gtest/gtest.h>

#include <afxdao.h>

#include <host/Paths.h>

#include "TempDir.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs f; gives the DAO error number it raised (the class library's own error as a negative
// number), 0 when it raised none.
long DaoError(const std::function<void()>& f)
{
    try {
        f();
    } catch (CDaoException* e) {
        // A Jet error carries error info and its own positive number (3021, 3061 and so on).
        // Otherwise the class library's own error is returned negated, as
        // -AFX_DAO_ERROR_OBJECT_NOT_OPEN. One long can then hold both kinds, and the sign tells
        // them apart.
        long code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -e->m_nAfxDaoError;
        // The exception is thrown as a heap pointer, so the catcher must Delete it before leaving.
        e->Delete();
        return code;
    }
    return 0;
}

// A flag-file set as the program binds one: a table, text and number columns, a filter.
class CItemSet : public CDaoRecordset {
public:
    // Five matches the five outputColumn bindings in DoFieldExchange. The parameter test shows
    // that a count which disagrees with its bindings fails Open.
    explicit CItemSet(CDaoDatabase* pdb) : CDaoRecordset(pdb) { m_nFields = 5; }
    // Open with no statement builds its SELECT from this table name and the bound columns, taken
    // in the order DoFieldExchange binds them (checked through GetSQL below).
    CString GetDefaultSQL() override { return "[Flag File]"; }
    void DoFieldExchange(CDaoFieldExchange* pFX) override
    {
        pFX->SetFieldType(CDaoFieldExchange::outputColumn);
        DFX_Text(pFX, "[RIT]", m_RIT);
        DFX_Text(pFX, "[Title]", m_Title);
        DFX_Double(pFX, "[Year]", m_Year);
        DFX_Bool(pFX, "[Online]", m_Online);
        DFX_DateTime(pFX, "[Added]", m_Added);
    }
    CString m_RIT, m_Title;
    // Members are Null after AddNew whatever these start as, so these values matter only before
    // the first fetch.
    double m_Year = 0;
    BOOL m_Online = FALSE;
    COleDateTime m_Added;
};

// A statistics set: a parameter in its filter.
class CStatsSet : public CDaoRecordset {
public:
    explicit CStatsSet(CDaoDatabase* pdb) : CDaoRecordset(pdb)
    {
        m_nFields = 3;
        // One parameter, matching the single DFX call in the param section of DoFieldExchange.
        m_nParams = 1;
        m_strFilter = "[Content] = [ContentParam]";
        // Open without setting the parameter selects the 'All' row, which the parameter test reads
        // first.
        m_ContentParam = "All";
    }
    CString GetDefaultSQL() override { return "[Dada Vaveroz Stats]"; }
    void DoFieldExchange(CDaoFieldExchange* pFX) override
    {
        pFX->SetFieldType(CDaoFieldExchange::outputColumn);
        DFX_Text(pFX, "[Content]", m_Content);
        DFX_Long(pFX, "[ALL]", m_All);
        DFX_Short(pFX, "[GEO]", m_Geo);
        // Calls after this bind parameters, not columns. Each Open or Requery takes the value of
        // [ContentParam] from m_ContentParam.
        pFX->SetFieldType(CDaoFieldExchange::param);
        DFX_Text(pFX, "[ContentParam]", m_ContentParam);
    }
    CString m_Content, m_ContentParam;
    long m_All = 0;
    short m_Geo = 0;
};

class DaoClassesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // name keeps the file's path, so tests can reopen or recreate the same database through
        // other objects.
        name = host::FromHostPath((dir.path() / "vl00i1.mdb").string()).value();
        db.Create(name.c_str());
        db.Execute("CREATE TABLE [Flag File] ([RIT] TEXT(255), [Title] TEXT(255), [Year] DOUBLE, [Online] BIT, "
                   "[Added] DATETIME)");
        db.Execute("CREATE TABLE [Dada Vaveroz Stats] ([Content] TEXT(255), [ALL] LONG, [GEO] SHORT)");
        db.Execute("INSERT INTO [Flag File] VALUES ('ws01', 'Museum', 0, False, #3/4/1999#)");
        db.Execute("INSERT INTO [Flag File] VALUES ('oc01', 'War (1941)', 1941, True, #12/31/1998 23:59:59#)");
        // Online and Added are left out, so the third row holds Null there. The first test checks
        // this through IsFieldNull.
        db.Execute("INSERT INTO [Flag File] ([RIT], [Title], [Year]) VALUES ('ol01', 'Space', 1969)");
        db.Execute("INSERT INTO [Dada Vaveroz Stats] VALUES ('All', 900, 120), ('Media', 300, 45)");
    }
    // The exception test installs CaptureBox; clearing the handler here keeps it from outliving
    // that test.
    void TearDown() override { AfxSetReportErrorHandler(NULL); }

    TempDir dir;
    std::string name;  // the database's platform path
    CDaoDatabase db;
};

TEST_F(DaoClassesFixture, OpensMovesAndReadsBoundMembers)
{
    CItemSet rs(&db);
    rs.Open();
    EXPECT_TRUE(rs.IsOpen());
    EXPECT_EQ(rs.GetType(), dbOpenDynaset);
    EXPECT_TRUE(rs.CanUpdate());
    EXPECT_STREQ(rs.m_RIT, "ws01");
    EXPECT_TRUE(rs.m_Added == COleDateTime(1999, 3, 4, 0, 0, 0));
    EXPECT_FALSE(rs.m_Online);
    // A dynaset counts only the rows it has visited, so the count is 1 right after Open and 3
    // after MoveLast.
    EXPECT_EQ(rs.GetRecordCount(), 1);
    rs.MoveNext();
    EXPECT_STREQ(rs.m_Title, "War (1941)");
    EXPECT_EQ(rs.m_Year, 1941);
    EXPECT_TRUE(rs.m_Online);
    EXPECT_EQ(rs.m_Added.GetSecond(), 59);
    rs.MoveNext();
    EXPECT_STREQ(rs.m_RIT, "ol01");
    // Added is Null in ol01. IsFieldNull reports it, and the bound COleDateTime carries status
    // null.
    EXPECT_TRUE(rs.IsFieldNull(&rs.m_Added));
    EXPECT_EQ(rs.m_Added.GetStatus(), COleDateTime::null);
    // Positions are zero-based, so the third row is 2. Past the end (EOF) the position is -1.
    EXPECT_EQ(rs.GetAbsolutePosition(), 2);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.GetAbsolutePosition(), -1);
    // Jet's 3021, no current record: MoveNext once already at EOF.
    EXPECT_EQ(DaoError([&] { rs.MoveNext(); }), 3021);
    rs.MoveFirst();
    // MovePrev from the first row reaches BOF without error; only the next MovePrev throws.
    rs.MovePrev();
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_EQ(DaoError([&] { rs.MovePrev(); }), 3021);  // past the start
    // Zero-based, so position 1 is the second row, oc01. Move(-1) then steps back relative to it.
    rs.SetAbsolutePosition(1);
    EXPECT_STREQ(rs.m_RIT, "oc01");
    rs.Move(-1);
    EXPECT_STREQ(rs.m_RIT, "ws01");
    rs.MoveLast();
    EXPECT_EQ(rs.GetRecordCount(), 3);
    // The filter is empty, so the built statement has no WHERE. Columns follow the DFX order.
    EXPECT_EQ(rs.GetSQL(), CString("SELECT [RIT], [Title], [Year], [Online], [Added] FROM [Flag File]"));

    // Filter and sort, the text compared without case.
    rs.m_strFilter = "RIT = 'OC01' OR RIT = 'WS01'";
    // Requery rebuilds the statement from the changed filter and sort. DESC puts "War (1941)"
    // before "Museum".
    rs.m_strSort = "[Title] DESC";
    rs.Requery();
    EXPECT_STREQ(rs.m_Title, "War (1941)");
    rs.MoveNext();
    EXPECT_STREQ(rs.m_Title, "Museum");

    // An empty set.
    rs.m_strFilter = "RIT = 'Aint nutton found honey'";
    rs.Requery();
    // With no matching row the set is at BOF and EOF at once and counts 0. The bound text stays
    // empty.
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.GetRecordCount(), 0);
    EXPECT_TRUE(rs.m_RIT.IsEmpty());
    EXPECT_EQ(DaoError([&] { rs.MoveFirst(); }), 3021);
    rs.Close();
    EXPECT_FALSE(rs.IsOpen());
    // A closed set raises the class library's own error with no Jet info, so DaoError returns it
    // negated.
    EXPECT_EQ(DaoError([&] { rs.MoveFirst(); }), -AFX_DAO_ERROR_OBJECT_NOT_OPEN);
}

TEST_F(DaoClassesFixture, ParametersComeFromTheParameterMembers)
{
    CStatsSet rs(&db);
    rs.Open();
    EXPECT_STREQ(rs.m_Content, "All");
    EXPECT_EQ(rs.m_All, 900);
    EXPECT_EQ(rs.m_Geo, 120);
    // The parameter is compared without case: "media" finds the row "Media".
    rs.m_ContentParam = "media";
    rs.Requery();
    EXPECT_STREQ(rs.m_Content, "Media");
    EXPECT_EQ(rs.m_All, 300);
    // Quotes in a parameter are bound as data. The statement still runs and simply finds no row.
    rs.m_ContentParam = "It's \"none\"";
    rs.Requery();
    EXPECT_TRUE(rs.IsEOF());

    // A parameter count that does not match the binding is the class library's bind error.
    CStatsSet wrong(&db);
    // DoFieldExchange still binds one parameter, so a count of 0 disagrees and Open fails with the
    // bind error.
    wrong.m_nParams = 0;
    EXPECT_EQ(DaoError([&] { wrong.Open(); }), -AFX_DAO_ERROR_DFX_BIND);
    // A filter that names a parameter no member supplies is Jet's "too few parameters".
    CItemSet items(&db);
    items.m_strFilter = "[Title] = [TitleParam]";
    // 3061 is Jet's "too few parameters": [TitleParam] is neither a column nor a bound parameter.
    EXPECT_EQ(DaoError([&] { items.Open(); }), 3061);
}

TEST_F(DaoClassesFixture, EditAddNewDeleteAndRequery)
{
    CItemSet rs(&db);
    // Sorted by title, the rows start Museum, Space, War (1941).
    rs.m_strSort = "[Title]";
    rs.Open();
    ASSERT_STREQ(rs.m_Title, "Museum");
    rs.Edit();
    rs.m_Title = "Zoo of O'Brien's \"days\"";  // quotes are data, never statement text
    rs.m_Online = TRUE;
    rs.Update();
    EXPECT_STREQ(rs.m_Title, "Zoo of O'Brien's \"days\"");
    // Requery after the edit: the sort puts the row last.
    rs.Requery();
    // Once Museum is renamed, Space sorts first.
    EXPECT_STREQ(rs.m_Title, "Space");
    rs.MoveLast();
    EXPECT_STREQ(rs.m_Title, "Zoo of O'Brien's \"days\"");
    EXPECT_TRUE(rs.m_Online);

    // CancelUpdate puts the members back.
    rs.Edit();
    rs.m_Title = "never";
    // CancelUpdate reloads the members from the record and ends the edit. An Update with no edit
    // pending is then Jet's 3020.
    rs.CancelUpdate();
    EXPECT_STREQ(rs.m_Title, "Zoo of O'Brien's \"days\"");
    EXPECT_EQ(DaoError([&] { rs.Update(); }), 3020);

    // AddNew starts from Null members; the record that was current stays current.
    rs.MoveFirst();
    // After MoveFirst, Space is current; it is current again once the new row is stored.
    rs.AddNew();
    EXPECT_EQ(rs.GetEditMode(), dbEditAdd);
    EXPECT_TRUE(rs.m_Title.IsEmpty());
    EXPECT_EQ(rs.m_Added.GetStatus(), COleDateTime::null);
    rs.m_RIT = "yb02";
    rs.m_Title = "Apollo";
    rs.m_Added = COleDateTime(1969, 7, 20, 20, 17, 40);
    rs.Update();
    EXPECT_STREQ(rs.m_Title, "Space");
    rs.MoveLast();
    // The added row comes last in the dynaset, though "Apollo" would sort first.
    EXPECT_STREQ(rs.m_Title, "Apollo");
    EXPECT_TRUE(rs.m_Added == COleDateTime(1969, 7, 20, 20, 17, 40));
    // Year was never assigned after AddNew, so the table holds Null. GetFieldValue returns it as a
    // VT_NULL variant.
    EXPECT_TRUE(rs.IsFieldNull(&rs.m_Year));  // never set: Null in the table
    COleVariant year = rs.GetFieldValue("[Year]");
    EXPECT_EQ(year.vt, VT_NULL);

    // Delete, then move on.
    rs.MoveFirst();
    // Space is deleted. The set stays on it, but reading a field gives Jet's 3167, and MoveNext
    // goes on to the row after it.
    rs.Delete();
    EXPECT_TRUE(rs.IsDeleted());
    EXPECT_EQ(DaoError([&] { rs.GetFieldValue("RIT"); }), 3167);
    rs.MoveNext();
    EXPECT_STREQ(rs.m_Title, "War (1941)");
    // A second set over the table shows the row is gone from the file, not just from this set.
    CItemSet check(&db);
    check.m_strFilter = "[Title] = 'Space'";
    check.Open();
    EXPECT_TRUE(check.IsEOF());
}

TEST_F(DaoClassesFixture, ANumberSetToZeroAfterAddNewIsWrittenAndOneLeftAloneStaysNull)
{
    CStatsSet stats(&db);
    // "none" matches no row. The set starts empty and is used only to add rows.
    stats.m_ContentParam = "none";
    stats.Open();
    struct Case {
        const char* content;
        bool setAll, setGeo;
        const char* row;  // [ALL], [GEO] as stored
    } const cases[] = {
        {"Zeros", true, true, "0|0"},
        {"NoGeo", true, false, "0|NULL"},
        {"Neither", false, false, "NULL|NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // After AddNew every member is Null. Assigning 0, even if the member already held 0, still
        // marks it to be written; an unassigned member stays Null.
        stats.AddNew();
        stats.m_Content = c.content;
        if (c.setAll)
            stats.m_All = 0;
        if (c.setGeo)
            stats.m_Geo = 0;
        stats.Update();
        // A fresh set filtered on the new Content reads back exactly the row just added.
        CStatsSet check(&db);
        check.m_ContentParam = c.content;
        check.Open();
        ASSERT_FALSE(check.IsEOF());
        const COleVariant all = check.GetFieldValue("[ALL]");
        const COleVariant geo = check.GetFieldValue("[GEO]");
        auto text = [](const COleVariant& v) {
            // [GEO] is SHORT and comes back as VT_I2, read from iVal; [ALL] is LONG and read from
            // lVal. Null prints "NULL", so "NoGeo" gives "0|NULL".
            return v.vt == VT_NULL ? std::string("NULL") : std::to_string(v.vt == VT_I2 ? v.iVal : v.lVal);
        };
        EXPECT_EQ(text(all) + "|" + text(geo), c.row);
    }
    // SetFieldNull after setting a number writes Null again.
    stats.AddNew();
    stats.m_Content = "Cleared";
    stats.m_All = 5;
    // SetFieldNull overrides the 5 assigned just before, so the stored value is Null.
    stats.SetFieldNull(&stats.m_All, TRUE);
    stats.Update();
    CStatsSet check(&db);
    check.m_ContentParam = "Cleared";
    check.Open();
    EXPECT_EQ(check.GetFieldValue("[ALL]").vt, VT_NULL);
}

TEST_F(DaoClassesFixture, FieldValuesByName)
{
    CDaoRecordset rs(&db);  // no bound members: fields are read by name
    rs.Open(dbOpenDynaset, "SELECT * FROM [Flag File] WHERE RIT = 'oc01'");
    EXPECT_EQ(rs.GetFieldCount(), 5);
    COleVariant v;
    // Field names are looked up without case: "title" finds Title.
    rs.GetFieldValue("title", v);
    ASSERT_EQ(v.vt, VT_BSTR);
    EXPECT_STREQ(V_BSTRT(&v), "War (1941)");
    // Variant types follow the column types: DOUBLE gives VT_R8, BIT gives VT_BOOL, DATETIME gives
    // VT_DATE.
    EXPECT_EQ(rs.GetFieldValue("[Year]").vt, VT_R8);
    EXPECT_EQ(rs.GetFieldValue("Online").vt, VT_BOOL);
    EXPECT_EQ(rs.GetFieldValue("Online").boolVal, VARIANT_TRUE);
    // SELECT * keeps table column order, so index 4 is Added.
    COleVariant added = rs.GetFieldValue(4);
    ASSERT_EQ(added.vt, VT_DATE);
    EXPECT_EQ(COleDateTime(added.date).GetYear(), 1998);
    EXPECT_EQ(DaoError([&] { rs.GetFieldValue("Nope"); }), 3265);
    // SetFieldValue outside Edit or AddNew is refused with 3020.
    EXPECT_EQ(DaoError([&] { rs.SetFieldValue("Title", "x"); }), 3020);  // not editing

    rs.Edit();
    rs.SetFieldValue("Title", "Peace");
    rs.SetFieldValue("Year", COleVariant(1945.0));
    // SetFieldValueNull stores Null. After Requery, Added reads back as VT_NULL.
    rs.SetFieldValueNull("Added");
    rs.Update();
    rs.Requery();
    COleVariant title = rs.GetFieldValue("Title");
    EXPECT_STREQ(V_BSTRT(&title), "Peace");
    EXPECT_EQ(rs.GetFieldValue("Year").dblVal, 1945.0);
    EXPECT_EQ(rs.GetFieldValue("Added").vt, VT_NULL);
}

TEST_F(DaoClassesFixture, OpenTypesAndOptions)
{
    CItemSet snap(&db);
    snap.Open(dbOpenSnapshot);
    EXPECT_FALSE(snap.CanUpdate());
    // A snapshot cannot be updated, and Edit gives 3027.
    EXPECT_EQ(DaoError([&] { snap.Edit(); }), 3027);

    CItemSet table(&db);
    table.Open(dbOpenTable, "[Flag File]");
    // A table-type set knows its full count at once, unlike the dynaset, which only counted rows
    // it had visited.
    EXPECT_EQ(table.GetRecordCount(), 3);  // known at once

    CItemSet ro(&db);
    ro.Open(dbOpenDynaset, NULL, dbReadOnly);
    EXPECT_FALSE(ro.CanUpdate());
    EXPECT_FALSE(ro.CanAppend());
    EXPECT_EQ(DaoError([&] { ro.AddNew(); }), 3027);

    CItemSet append(&db);
    // An append-only set shows none of the existing rows, so it is at EOF at once. MoveFirst later
    // finds only the row it added.
    append.Open(dbOpenDynaset, NULL, dbAppendOnly);
    EXPECT_TRUE(append.IsEOF());
    append.AddNew();
    append.m_RIT = "new";
    append.Update();
    append.MoveFirst();
    EXPECT_STREQ(append.m_RIT, "new");

    // The join the online extras pane reads: not updatable.
    CDaoRecordset join(&db);
    // 'WS01' matches ws01 because text compares without case.
    join.Open(dbOpenDynaset, "SELECT DISTINCTROW a.RIT AS RIT, b.Title AS TITLE FROM [Flag File] AS a INNER JOIN "
                             "[Flag File] AS b ON a.RIT = b.RIT WHERE a.RIT = 'WS01'");
    EXPECT_FALSE(join.CanUpdate());
    COleVariant joined = join.GetFieldValue("TITLE");
    EXPECT_STREQ(V_BSTRT(&joined), "Museum");

    // Closing the database closes its record sets.
    db.Close();
    EXPECT_FALSE(snap.IsOpen());
    EXPECT_FALSE(append.IsOpen());
    EXPECT_FALSE(join.IsOpen());
}

TEST_F(DaoClassesFixture, TransactionsOfTheDefaultWorkspace)
{
    CDaoWorkspace ws;
    // Open with no name gives the default workspace, whose transactions cover db.
    ws.Open();  // the default workspace: the one db joined
    EXPECT_TRUE(ws.IsOpen());
    EXPECT_EQ(ws.GetName(), CString("#Default Workspace#"));
    EXPECT_TRUE(db.CanTransact());

    ws.BeginTrans();
    db.Execute("DELETE FROM [Flag File]");
    EXPECT_EQ(db.GetRecordsAffected(), 3);
    // The Rollback undoes the DELETE of all 3 rows, so MoveLast counts 3 again.
    ws.Rollback();
    CItemSet rs(&db);
    rs.Open();
    rs.MoveLast();
    EXPECT_EQ(rs.GetRecordCount(), 3);

    ws.BeginTrans();
    rs.AddNew();
    rs.m_RIT = "kept";
    rs.Update();
    // Inside the outer transaction, the inner Rollback undoes only the ws01 deletion. The commit
    // then keeps "kept", for 4 rows.
    ws.BeginTrans();  // nested: only this level is undone
    db.Execute("DELETE FROM [Flag File] WHERE RIT = 'ws01'");
    ws.Rollback();
    ws.CommitTrans();

    // Another database object in the same workspace sees the committed rows.
    CDaoDatabase other;
    other.Open(name.c_str());
    CItemSet check(&other);
    check.Open();
    check.MoveLast();
    // "kept" was added last, so MoveLast in table order lands on it.
    EXPECT_EQ(check.GetRecordCount(), 4);
    EXPECT_STREQ(check.m_RIT, "kept");

    // No transaction is left open, so both CommitTrans and Rollback give 3034.
    EXPECT_EQ(DaoError([&] { ws.CommitTrans(); }), 3034);
    EXPECT_EQ(DaoError([&] { ws.Rollback(); }), 3034);
}

int g_boxes = 0;
CString g_boxText;
// Installed through AfxSetReportErrorHandler. It receives the text ReportError shows, counts calls
// and keeps the last text, so no dialog appears.
int AFXAPI CaptureBox(LPCSTR lpszText, UINT)
{
    ++g_boxes;
    g_boxText = lpszText;
    return 1;  // IDOK
}

TEST_F(DaoClassesFixture, ExecuteFailureRaisesAReadableException)
{
    g_boxes = 0;
    AfxSetReportErrorHandler(&CaptureBox);
    try {
        // dbFailOnError makes the misspelt table name raise 3078, not pass quietly.
        db.Execute("DELETE FROM [Flag Files]", dbFailOnError);
        FAIL() << "no exception";
    } catch (CDaoException* e) {
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CDaoException)));
        ASSERT_NE(e->m_pErrorInfo, nullptr);
        EXPECT_EQ(e->GetErrorCount(), 1);
        EXPECT_EQ(e->m_pErrorInfo->m_lErrorCode, 3078);
        EXPECT_EQ(e->m_pErrorInfo->m_strSource, CString("DAO.Database"));
        EXPECT_EQ(e->m_pErrorInfo->m_strDescription,
                  CString("The database engine cannot find the input table or query 'Flag Files'. Make sure it "
                          "exists and that its name is spelled correctly."));
        // With the handler installed, ReportError passes the description to CaptureBox, which the
        // checks below rely on.
        e->ReportError();
        e->Delete();
    }
    EXPECT_EQ(g_boxes, 1);
    EXPECT_TRUE(g_boxText.Find("'Flag Files'") >= 0);

    // A title with an apostrophe put into the text as it stands breaks the statement, as the
    // program's record sets expect; doubled, it is a plain literal.
    EXPECT_EQ(DaoError([&] { db.Execute("INSERT INTO [Flag File] (Title) VALUES ('O'Brien')"); }), 3075);
    db.Execute("INSERT INTO [Flag File] (Title) VALUES ('O''Brien')");
    EXPECT_EQ(db.GetRecordsAffected(), 1);
}

TEST_F(DaoClassesFixture, OpeningDatabases)
{
    CDaoDatabase missing;
    try {
        // A missing file gives 3024, and the message repeats the path. The object stays closed.
        missing.Open("C:\\no\\such\\folder\\vl00i1.mdb");
        FAIL() << "no exception";
    } catch (CDaoException* e) {
        EXPECT_EQ(e->m_pErrorInfo->m_lErrorCode, 3024);
        EXPECT_EQ(e->m_pErrorInfo->m_strDescription, CString("Couldn't find file 'C:\\no\\such\\folder\\vl00i1.mdb'."));
        e->Delete();
    }
    EXPECT_FALSE(missing.IsOpen());

    CDaoDatabase ro;
    // The second argument is exclusive and the third read-only. Writes through this database, or
    // through sets opened on it, are then refused.
    ro.Open(name.c_str(), FALSE, TRUE);
    EXPECT_FALSE(ro.CanUpdate());
    EXPECT_EQ(DaoError([&] { ro.Execute("DELETE FROM [Flag File]"); }), 3027);
    CItemSet rs(&ro);
    rs.Open();
    EXPECT_FALSE(rs.CanUpdate());
    ro.Close();

    // db must be closed first, or the exclusive open would fail. While ex holds the file, a second
    // open gives 3045.
    db.Close();
    CDaoDatabase ex;
    ex.Open(name.c_str(), TRUE);
    CDaoDatabase second;
    EXPECT_EQ(DaoError([&] { second.Open(name.c_str()); }), 3045);
    ex.Close();
    second.Open(name.c_str());
    EXPECT_TRUE(second.IsOpen());
    // Create over an existing file fails with 3204.
    EXPECT_EQ(DaoError([&] { CDaoDatabase again; again.Create(name.c_str()); }), 3204);
}

TEST(OleDateTime, PartsFormatsAndParsing)
{
    struct Case {
        int y, mo, d, h, mi, s;
        double dt;
    };
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},      {1900, 1, 1, 0, 0, 0, 2.0},
        {1899, 12, 29, 6, 0, 0, -1.25},    {2000, 2, 29, 12, 0, 0, 36585.5},
        {1969, 7, 20, 20, 17, 40, 25404.845601851851},
    };
    for (const Case& c : cases) {
        COleDateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
        // m_dt counts days from 1899-12-30. 1900-01-01 is 2.0. -1.25 is 12/29 with a quarter day,
        // 06:00.
        EXPECT_NEAR(t.m_dt, c.dt, 1e-9) << c.y << "-" << c.mo << "-" << c.d;
        COleDateTime back(c.dt);
        EXPECT_EQ(back.GetYear(), c.y);
        EXPECT_EQ(back.GetMonth(), c.mo);
        EXPECT_EQ(back.GetDay(), c.d);
        EXPECT_EQ(back.GetHour(), c.h);
        EXPECT_EQ(back.GetMinute(), c.mi);
        EXPECT_EQ(back.GetSecond(), c.s);
    }
    // Before the epoch the fraction still counts forward: 06:00 comes after midnight.
    EXPECT_TRUE(COleDateTime(-1.25) > COleDateTime(-1.0));
    // GetDayOfWeek counts 1 as Sunday, so 5 is Thursday.
    EXPECT_EQ(COleDateTime(2026, 12, 10, 0, 0, 0).GetDayOfWeek(), 5);  // a Thursday
    EXPECT_EQ(COleDateTime(2000, 12, 31, 0, 0, 0).GetDayOfYear(), 366);
    // 2001 is no leap year. The date is invalid, its parts report AFX_OLE_DATETIME_ERROR, and
    // Format gives the fixed text.
    COleDateTime bad(2001, 2, 29, 0, 0, 0);
    EXPECT_EQ(bad.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(bad.GetYear(), AFX_OLE_DATETIME_ERROR);
    EXPECT_EQ(bad.Format(), CString("Invalid DateTime"));
    EXPECT_EQ(COleDateTime(1999, 3, 4, 13, 5, 0).Format(), CString("3/4/1999 1:05:00 PM"));
    // At midnight the default Format leaves out the time.
    EXPECT_EQ(COleDateTime(1999, 3, 4, 0, 0, 0).Format(), CString("3/4/1999"));
    EXPECT_EQ(COleDateTime(1999, 3, 4, 13, 5, 0).Format("%Y-%m-%d %H:%M:%S %A"),
              CString("1999-03-04 13:05:00 Thursday"));
    COleDateTime p;
    EXPECT_TRUE(p.ParseDateTime("12/31/1998 11:59:59 PM"));
    EXPECT_TRUE(p == COleDateTime(1998, 12, 31, 23, 59, 59));
    EXPECT_FALSE(p.ParseDateTime("sometime"));
    // A failed parse leaves the object with invalid status.
    EXPECT_EQ(p.GetStatus(), COleDateTime::invalid);
}

TEST(OleVariant, ConversionsAndCopies)
{
    COleVariant text("1941");
    COleVariant copy = text;
    EXPECT_TRUE(copy == text);
    EXPECT_TRUE(copy.ChangeType(VT_I4));
    EXPECT_EQ(copy.lVal, 1941);
    EXPECT_TRUE(copy.ChangeType(VT_BSTR));
    EXPECT_STREQ(V_BSTRT(&copy), "1941");
    COleVariant word("war");
    // A failed ChangeType leaves the variant unchanged, still VT_BSTR.
    EXPECT_FALSE(word.ChangeType(VT_R8));
    EXPECT_EQ(word.vt, VT_BSTR);
    COleVariant big(100000L);
    // 100000 does not fit a 16-bit VT_I2, so the change fails.
    EXPECT_FALSE(big.ChangeType(VT_I2));
    COleVariant flag(static_cast<short>(1), VT_BOOL);
    EXPECT_EQ(flag.boolVal, VARIANT_TRUE);
    EXPECT_TRUE(flag.ChangeType(VT_I2));
    // A true VT_BOOL is VARIANT_TRUE, which becomes -1 as a short.
    EXPECT_EQ(flag.iVal, -1);
    COleVariant date(COleDateTime(1999, 3, 4, 0, 0, 0));
    EXPECT_TRUE(date.ChangeType(VT_BSTR));
    EXPECT_STREQ(V_BSTRT(&date), "3/4/1999");
    COleVariant null;
    null.vt = VT_NULL;
    // Null cannot become a number. Clear resets the variant to VT_EMPTY.
    EXPECT_FALSE(null.ChangeType(VT_I4));
    null.Clear();
    EXPECT_EQ(null.vt, VT_EMPTY);
}

}  // namespace
