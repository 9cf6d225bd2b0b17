// The database wrapper: the checked open and its messages, transactions, and the checked open of
// record sets.
#include "RecordsetTestSupport.h"

#include "base/FlagSet.h"
#include "base/XRecordset.h"

#include <gtest/gtest.h>

#include <string>

namespace recordsets_test {
namespace {

TEST_F(DatabaseTest, OpensTheBuiltDatabaseWithoutAWord)
{
    BuildSampleDatabase();
    EXPECT_TRUE(db.OpenDatabase("T:\\"));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_TRUE(db.CanUpdate());
    EXPECT_STREQ(db.GetName(), "T:\\vl00i1.mdb");
    EXPECT_TRUE(host::MessageBoxLog().empty());
    EXPECT_STREQ(db.GetRuntimeClass()->m_lpszClassName, "CXDatabase");
}

TEST_F(DatabaseTest, AMissingFileIsNamedByItsBareName)
{
    // The expected box is answered up front by a fragment of its text. The open then shows exactly
    // one exclamation box.
    host::AnswerMessageBox("could not be found", IDOK);
    EXPECT_FALSE(db.OpenDatabase("T:\\"));
    EXPECT_FALSE(db.IsOpen());
    auto log = host::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    // A missing file is named by its bare file name, while the read-only case below quotes the
    // full path.
    EXPECT_EQ(log[0].text, "The Veltra database file \"vl00i1.mdb\" could not be found.");
    EXPECT_EQ(log[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(DatabaseTest, TheProgramFolderIsTheDefault)
{
    // The test program's folder holds no database.
    host::AnswerMessageBox("could not be found", IDOK);
    // The call passes no folder argument.
    EXPECT_FALSE(db.OpenDatabase());
    EXPECT_EQ(OnlyBoxText(), "The Veltra database file \"vl00i1.mdb\" could not be found.");
}

TEST_F(DatabaseTest, AReadOnlyFileIsRefusedBeforeTheEngineSeesIt)
{
    BuildSampleDatabase();
    // ASSERT stops the test if the attribute cannot be set, so the refusal that follows is known
    // to come from the read-only check and not from a missing file.
    ASSERT_TRUE(SetFileAttributes("T:\\vl00i1.mdb", FILE_ATTRIBUTE_READONLY));
    host::AnswerMessageBox("read-only", IDOK);
    EXPECT_FALSE(db.OpenDatabase("T:\\"));
    EXPECT_FALSE(db.IsOpen());
    auto log = host::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "The Veltra database file \"T:\\vl00i1.mdb\" is read-only and connot be opened properly.");
    EXPECT_EQ(log[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(DatabaseTest, ADamagedFileShowsTheEnginesErrorInTheStandardBox)
{
    // Bytes that are no database, and a file of no bytes (a copy cut short): refused at the open.
    const std::string files[] = {std::string(4096, '\x5A'), std::string()};
    // Each pass overwrites the same file, and the log is not cleared between passes. After pass i
    // it therefore holds i+1 boxes, and only the newest is checked with back().
    for (std::size_t i = 0; i < std::size(files); ++i) {
        // Failures are tagged with the file's size, 4096 or 0, so the two cases can be told apart.
        SCOPED_TRACE(files[i].size());
        dir.Write("t/vl00i1.mdb", files[i]);
        host::AnswerMessageBox("Unrecognized database format", IDOK);
        EXPECT_FALSE(db.OpenDatabase("T:\\"));
        EXPECT_FALSE(db.IsOpen());
        const auto log = host::MessageBoxLog();
        ASSERT_EQ(log.size(), i + 1);
        EXPECT_EQ(log.back().text, "Unrecognized database format 'T:\\vl00i1.mdb'.");
    }
}

TEST_F(DatabaseTest, TransactionsAnswerTrueOrFalseAndShowNothing)
{
    // Not open: no workspace to ask.
    EXPECT_FALSE(db.BeginTrans());
    BuildSampleDatabase();
    OpenAppDatabase();

    EXPECT_FALSE(db.CommitTrans());  // none begun
    EXPECT_FALSE(db.Rollback());

    // Each call opens a fresh set and counts every row. The count therefore reads the table as it
    // stands at that moment, inside or after the transaction.
    auto rows = [&] {
        CMtlSet set(&db);
        set.Open();
        long n = 0;
        for (; !set.IsEOF(); set.MoveNext())
            ++n;
        return n;
    };
    const long before = rows();
    ASSERT_TRUE(db.BeginTrans());
    // Deleting every row inside the transaction shows as zero rows. Rollback must then restore the
    // earlier count exactly.
    db.Execute("DELETE FROM [Flag File MTL];");
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(db.Rollback());
    EXPECT_EQ(rows(), before);

    ASSERT_TRUE(db.BeginTrans());
    // A committed insert stays, so the count rises by exactly one.
    db.Execute("INSERT INTO [Flag File MTL] ([MTL Number], RIT) VALUES ('009999', 'ws000001');");
    EXPECT_TRUE(db.CommitTrans());
    EXPECT_EQ(rows(), before + 1);
    // No call in this test, not even the ones that answered false, showed a box.
    EXPECT_TRUE(host::MessageBoxLog().empty());
}

// A record set over a table the database does not have.
class CMissingTableSet : public CXRecordset {
public:
    // m_nFields is 1 to match the single DFX_Text binding in DoFieldExchange.
    explicit CMissingTableSet(CDaoDatabase* pdb) : CXRecordset(pdb) { m_nFields = 1; }
    CString GetDefaultSQL() override { return "[No Such Table]"; }
    void DoFieldExchange(CDaoFieldExchange* pFX) override
    {
        pFX->SetFieldType(CDaoFieldExchange::outputColumn);
        DFX_Text(pFX, "[Item]", m_Item);
    }
    CString m_Item;
};

TEST_F(SampleDatabaseTest, AFailedRecordSetOpenShowsOneBoxAndStillThrows)
{
    host::AnswerMessageBox("No Such Table", IDOK);
    CMissingTableSet set(&db);
    bool caught = false;
    try {
        // The checked open shows one box and still rethrows the CDaoException. The handler owns
        // the heap-allocated MFC exception and must call Delete on it.
        set.OpenRecordsetChecked();
    } catch (CDaoException* e) {
        caught = true;
        ASSERT_NE(e->m_pErrorInfo, nullptr);
        EXPECT_EQ(e->m_pErrorInfo->m_lErrorCode, 3078);
        e->Delete();
    }
    EXPECT_TRUE(caught);
    // After the failure the set is left closed.
    EXPECT_FALSE(set.IsOpen());
    EXPECT_NE(OnlyBoxText().find("No Such Table"), std::string::npos);
}

TEST_F(SampleDatabaseTest, ACheckedOpenIsADynasetAndMayBeReadOnly)
{
    CFlagSet set(&db);
    EXPECT_TRUE(set.OpenRecordsetChecked());
    // The default open type is a dynaset and can be updated. Passing TRUE as the second argument
    // opens the same set read-only.
    EXPECT_EQ(set.GetType(), dbOpenDynaset);
    EXPECT_TRUE(set.CanUpdate());
    set.Close();
    EXPECT_TRUE(set.OpenRecordsetChecked(NULL, TRUE));
    EXPECT_FALSE(set.CanUpdate());
    EXPECT_STREQ(set.GetDefaultDBName(), "");
}

TEST(JetTextTest, LiteralsDoubleQuotesAndLikePatternsBracketWildcards)
{
    // Every single quote is doubled and the whole value is wrapped in quotes. An empty input still
    // gives a pair of quotes.
    EXPECT_STREQ(JetTextLiteral("O'Keeffe's"), "'O''Keeffe''s'");
    EXPECT_STREQ(JetTextLiteral(""), "''");
    // Each of *, ?, # and [ is wrapped in brackets so LIKE takes it literally. A lone ] is left as
    // it is.
    EXPECT_STREQ(JetLikeEscape("A*B?C#D[E]"), "A[*]B[?]C[#]D[[]E]");
    EXPECT_STREQ(JetLikeEscape("plain"), "plain");
}

}  // namespace
}  // namespace recordsets_test
