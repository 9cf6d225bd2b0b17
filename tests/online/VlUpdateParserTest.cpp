// The update record applier on the sample database made by the disc builder: a table of increment
// files against the rows of every table afterwards; a table of damaged files, a Stop, a database
// error and a bad checksum, after each of which every table is as it was; the percentage per line
// and the finished bar on the stop window (stepped clock); and the disc builder's increment
// writer with the sample update set's increments applied in order.
#include "online/VlUpdateParser.h"

#include "base/AppDatabase.h"
#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/ResourceLibrary.h"
#include "online/ModalStopWnd.h"
#include "online/UpdateProcessStatus.h"
#include "widgets/StatusWin.h"

#include <ChecksumTextWriter.h>
#include <ContentDatabaseSource.h>
#include <IncrementWriter.h>
#include <UpdateSetWriter.h>
#include <TempDir.h>
#include <UiTest.h>

#include <host/Clock.h>
#include <host/Drives.h>
#include <host/Paths.h>
#include <host/UiScript.h>

#include <afxwin.h>

#include <sqlite3.h>
#include <JetTextCollation.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The name the applier must store in [System Table].[Last Flag Increment] after a successful run;
// the apply cases expect it to replace the sample database's "flg00000.inc".
const char kIncrementName[] = "flg00007.inc";
// The same file as the program sees it: SetUp maps drive T to the temporary folder's "t", so this
// path and IncrementHost() name one file.
const char kIncrementPath[] = "T:\\download\\flg00007.inc";
// The one message box text expected from every damaged file; each such case scripts an IDOK answer
// for it before calling Apply.
const char kDamagedText[] = "Update file flg00007.inc is damaged.";
// A row of the random browser's count cache, put in before every case.
const char kCacheRow[] = "Dada Vaveroz Records-0A1Y|NULL|4";

// The columns each expectation names, "|"-joined in this order. The random ordinals of the
// random browser's rows are checked on their own.
const std::map<std::string, std::string> kCompared = {
    {"Flag File", "[RIT], [Type], [URL], [Article TimeStamp], [Title], [Category], [Description], [Year]"},
    {"Flag File Keyword", "[RIT], [Keyword]"},
    {"Flag File MTL", "[RIT], [MTL Number]"},
    {"Dada Vaveroz Data",
     "[Title], [Rin Code], [Category], [Content], [Which CD], [Show In JustLooking], [RandomContent], "
     "[RandomCategoryContent], [RandomMedia], [RandomCategoryMedia]"},
    {"Our Century List", "[Item]"},
    {"System Table", "[Last Flag Increment]"},
    {"Table Data", "[Key Value], [String Key], [Number Key]"},
};

// The database file as SQLite itself reads it, beside the program's own connection.
class Sql {
public:
    // A failed open is recorded as a test failure but does not stop the test, so later queries
    // report their own errors.
    explicit Sql(const std::string& hostPath)
    {
        if (sqlite3_open(hostPath.c_str(), &m_db) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << hostPath;
        // Collations are registered per connection in SQLite, so this second handle needs its own
        // copy to run statements on columns that use it.
        InstallJetTextCollation(m_db);
    }
    // sqlite3_close accepts a null handle and then does nothing.
    ~Sql() { sqlite3_close(m_db); }

    // Runs statements whose results are not needed; an engine error becomes a test failure
    // carrying the statement and SQLite's message.
    void Exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (error ? error : "");
        // error stays null on success, and sqlite3_free(nullptr) is a no-op, so freeing here is
        // correct either way.
        sqlite3_free(error);
    }

    // Every row of the query, its cells "|"-joined (Null as "NULL").
    std::vector<std::string> Rows(const std::string& sql)
    {
        std::vector<std::string> rows;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
            return rows;
        }
        // Each step that yields a row adds one joined string; the loop ends at the first result
        // that is not a row.
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                if (i > 0)
                    row += '|';
                // Integers are printed exactly from their 64-bit value, floats with %g, and both
                // text and blobs fall to the default branch and are appended byte for byte.
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_NULL: row += "NULL"; break;
                case SQLITE_INTEGER: row += std::to_string(sqlite3_column_int64(st, i)); break;
                case SQLITE_FLOAT: {
                    char number[64];
                    // %g keeps six significant digits, e.g. 0.25 becomes "0.25" and 1234567.0
                    // becomes "1.23457e+06".
                    std::snprintf(number, sizeof number, "%g", sqlite3_column_double(st, i));
                    row += number;
                    break;
                }
                default:
                    // The byte count is read after the blob pointer, so it matches the bytes that
                    // pointer refers to, and embedded separators or zero bytes are kept.
                    row.append(reinterpret_cast<const char*>(sqlite3_column_blob(st, i)),
                               static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
                }
            }
            rows.push_back(row);
        }
        sqlite3_finalize(st);
        return rows;
    }

    // Names sorted so that two dumps list their tables in the same order.
    std::vector<std::string> Tables() { return Rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"); }

    // Every table, every row in storage order with its row id and every cell's type.
    std::map<std::string, std::vector<std::string>> Dump()
    {
        // Both dumps of a test are compared whole, so any inserted, deleted or changed row, or a
        // row that moved to a new row id, shows up as a difference.
        std::map<std::string, std::vector<std::string>> dump;
        for (const std::string& table : Tables())
            dump[table] = Rows("SELECT rowid, * , typeof(rowid) FROM \"" + table + "\" ORDER BY rowid");
        return dump;
    }

    // The compared columns of a table, sorted.
    std::vector<std::string> Compared(const std::string& table)
    {
        // kCompared.at throws for a table it does not list. The rowid is left out and the rows
        // sorted, so a row written again under a new id still compares equal.
        std::vector<std::string> rows = Rows("SELECT " + kCompared.at(table) + " FROM \"" + table + "\"");
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Reads a query that must give exactly one row of digits and an optional minus sign, e.g.
    // COUNT(*) giving "2" returns 2.
    long Number(const std::string& sql)
    {
        std::vector<std::string> rows = Rows(sql);
        // A Null cell ("NULL"), a float, text, a second column ("a|b") or zero or several rows all
        // fail the test and return -999.
        if (rows.size() != 1 || rows[0].empty() || rows[0].find_first_not_of("-0123456789") != std::string::npos) {
            ADD_FAILURE() << sql << " gives no one number";
            return -999;
        }
        return std::stol(rows[0]);
    }

private:
    sqlite3* m_db = nullptr;
};

// Each test gets a temporary folder mapped as drive T, holding a freshly written sample database
// that the program has open as its application database.
class UpdateApplierTest : public ui::UiTest {
protected:
    void SetUp() override
    {
        ui::UiTest::SetUp();
        // download is where the increment files live, matching kIncrementPath.
        std::filesystem::create_directories(dir.path() / "t" / "download");
        // The mapping must exist before SetUpDatabaseAgain, whose OpenDatabase resolves "T:\\"
        // through it.
        host::MapDrive('T', (dir.path() / "t").string(), DRIVE_FIXED, "TESTDRIVE");
        SetUpDatabaseAgain();
    }
    // The sample database, fresh, with a row of the count cache, open as the application's.
    void SetUpDatabaseAgain()
    {
        // Both connections to the file are released first, the test's own and the application's,
        // so neither is open while WriteContentDatabase rewrites it.
        m_sql.reset();
        SetAppDatabase(NULL);
        db.Close();
        // The host path of the file the program later opens as T:\vl00i1.mdb, and the same file
        // sql() reopens.
        discbuilder::WriteContentDatabase(std::filesystem::path(VL_SAMPLE_DIR) / "database", HostT("vl00i1.mdb"));
        // The values are those of kCacheRow, in the order [Key Value], [String Key], [Number Key];
        // the apply cases expect this row to be gone after a successful run.
        sql().Exec("INSERT INTO [Table Data] VALUES ('Dada Vaveroz Records-0A1Y', NULL, 4)");
        // ASSERT_TRUE here returns only from this helper, not from the test that called it.
        ASSERT_TRUE(db.OpenDatabase("T:\\"));
        SetAppDatabase(&db);
        // The log is never cleared; remembering its length here lets BoxTexts report only boxes
        // shown after this fresh setup.
        m_nBoxesSeen = host::MessageBoxLog().size();
    }
    void TearDown() override
    {
        // The database is detached from the application before it is closed, the reverse of the
        // setup order.
        SetAppDatabase(NULL);
        db.Close();
        host::ResetDrives();
        ui::UiTest::TearDown();
    }

    std::string HostT(const std::string& name) const { return (dir.path() / "t" / name).string(); }
    std::string IncrementHost() const { return HostT(std::string("download/") + kIncrementName); }
    bool IncrementExists() const { return std::filesystem::exists(IncrementHost()); }

    // The increment flg00007.inc made of these lines, with its trailer.
    std::string WriteIncrement(const std::vector<std::string>& lines) const
    {
        // CheckedIncrementText adds the trailer that the damaged-file test finds by "CHECKSUM:";
        // an empty list gives a file that is only that trailer.
        std::string text = discbuilder::CheckedIncrementText(discbuilder::JoinTextLines(lines));
        // The text is returned so the stop tests can compute percentages from its size.
        WriteRaw(text);
        return text;
    }
    void WriteRaw(const std::string& bytes) const
    {
        // Binary mode keeps the bytes exactly, and trunc drops whatever a previous case wrote.
        std::ofstream out(IncrementHost(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // Applies flg00007.inc with a new applier.
    BOOL Apply(CModalStopWnd* pStop = NULL, CUpdateProcessStatus* pProgress = NULL)
    {
        VlUpdateParser parser;
        return parser.Apply(kIncrementPath, pStop, pProgress);
    }

    // The texts of the message boxes shown since the database was set up.
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        // Copied once, so the loop reads a stable list.
        const auto log = host::MessageBoxLog();
        for (std::size_t i = m_nBoxesSeen; i < log.size(); ++i)
            texts.push_back(log[i].text);
        return texts;
    }

    Sql& sql()
    {
        // Opened on first use after each setup, because SetUpDatabaseAgain resets the pointer
        // before rewriting the file.
        if (!m_sql)
            m_sql = std::make_unique<Sql>(HostT("vl00i1.mdb"));
        return *m_sql;
    }

    // The application object MFC expects; the stop fixture points its main window at its own
    // frame.
    CWinApp app{"vl00i1se"};
    TempDir dir;
    // The program's own connection, handed to SetAppDatabase and reopened on every fresh setup.
    CVLDatabase db;

private:
    std::unique_ptr<Sql> m_sql;
    // The length of the message box log at the last setup.
    std::size_t m_nBoxesSeen = 0;
};

// ---- what a file writes ----

struct Added {
    std::string table;
    // Column values in the order kCompared gives for the table, with Null written "NULL".
    std::string row;  // the compared columns, "|"-joined
};
// Every row of the table whose compared column `column` equals `value` goes (at least one must).
struct Gone {
    std::string table;
    // A zero-based index into the compared columns, e.g. 1 for [Rin Code] in "Dada Vaveroz Data".
    int column;
    std::string value;
};
struct ApplyCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<Added> added;
    std::vector<Gone> gone;
    // Run on the fresh database before the snapshot, so its effect is part of what is expected.
    std::string prepare = {};  // SQL run before the file
};

// Finds the column'th "|"-separated cell: for "a|b|c" and column 1, start moves from 0 past the
// "|" at 1 to 2, giving substr(2, 1), which is "b"; for the last column find gives npos and substr
// takes the rest.
std::string Cell(const std::string& row, int column)
{
    std::size_t start = 0;
    for (int i = 0; i < column; ++i)
        start = row.find('|', start) + 1;
    return row.substr(start, row.find('|', start) - start);
}

// Builds "kw1;kw2;...;kw20": a semicolon before every keyword but the first.
std::string TwentyKeywords()
{
    std::string keywords;
    for (int i = 1; i <= 20; ++i)
        keywords += (i > 1 ? ";kw" : "kw") + std::to_string(i);
    return keywords;
}

std::vector<ApplyCase> ApplyCases()
{
    // A 120-character title whose stored form is expected as its first 100 characters.
    const std::string longTitle(120, 'T');
    std::vector<Added> twenty;
    for (int i = 1; i <= 20; ++i)
        twenty.push_back({"Flag File Keyword", "ws000020|kw" + std::to_string(i)});
    // A web site's expected row has its address in [URL] and Null in [Year], and no "Dada Vaveroz
    // Data" row is expected for it.
    twenty.push_back({"Flag File", "ws000020|WS|https://twenty.example.org:8080/a?b=c|19990701000000|" +
                                       std::string(100, 'T') + "|REC|Many words.|NULL"});
    twenty.push_back({"Flag File MTL", "ws000020|001002"});

    // Each case gives a file's lines, the rows it adds and the rows it removes. The expectations
    // show how identifiers become [Rin Code]: yb001955 gives 15001955 with Content "Centry",
    // ma000104 gives 18000104 with "OnLine", sy000001 gives 17000001. A keyword field
    // "space;;orbit;o'neill's;" yields three keyword rows, empty items dropped, and a topic field
    // "001007;001001" yields two MTL rows.
    return {
        {"adds of each type with keywords and topics",
         {"+|yb001955|Television (1955)|1955|19990601120000|OC|SOC|Colour comes to the screen.||001007;001001",
          "+|ma000104|Rivers of Ice|1999|19990615090000|OL|GEO|Glaciers and valleys.||001006",
          "+|ws000007|Space Station Tracker|http://station.example.org/track|19990615000000|WS|PHY|Where it "
          "passes.|space;;orbit;o'neill's;|001001",
          "+|yb001989|Berlin Wall (1989)|1989|19990601120000|OC|HIS|A wall comes down.||"},
         {{"Flag File", "yb001955|OC|NULL|19990601120000|Television (1955)|SOC|Colour comes to the screen.|1955"},
          {"Flag File", "ma000104|OL|NULL|19990615090000|Rivers of Ice|GEO|Glaciers and valleys.|1999"},
          {"Flag File", "ws000007|WS|http://station.example.org/track|19990615000000|Space Station "
                        "Tracker|PHY|Where it passes.|NULL"},
          {"Flag File", "yb001989|OC|NULL|19990601120000|Berlin Wall (1989)|HIS|A wall comes down.|1989"},
          {"Flag File MTL", "yb001955|001007"},
          {"Flag File MTL", "yb001955|001001"},
          {"Flag File MTL", "ma000104|001006"},
          {"Flag File MTL", "ws000007|001001"},
          {"Flag File Keyword", "ws000007|space"},
          {"Flag File Keyword", "ws000007|orbit"},
          {"Flag File Keyword", "ws000007|o'neill's"},
          {"Dada Vaveroz Data", "Television (1955)|15001955|SOC|Centry|0|Y|-1|-1|-1|-1"},
          {"Dada Vaveroz Data", "Rivers of Ice|18000104|GEO|OnLine|0|Y|-1|-1|-1|-1"},
          {"Dada Vaveroz Data", "Berlin Wall (1989)|15001989|HIS|Centry|0|Y|-1|-1|-1|-1"},
          {"Our Century List", "Berlin Wall"}},
         {}},
        {"removes, the random browser's row by its mapped number",
         {"-|yb001927", "-|ws000002|further fields are not used", "-|ma000101"},
         {},
         {{"Flag File", 0, "yb001927"},
          {"Flag File MTL", 0, "yb001927"},
          {"Dada Vaveroz Data", 1, "15001927"},
          {"Flag File", 0, "ws000002"},
          {"Flag File Keyword", 0, "ws000002"},
          {"Flag File MTL", 0, "ws000002"},
          {"Flag File", 0, "ma000101"},
          {"Flag File MTL", 0, "ma000101"},
          {"Dada Vaveroz Data", 1, "18000101"}}},
        {"an entry added and removed again leaves nothing, nor does removing an unknown one",
         {"+|yb001999|Kites (1999)|1999|19990601120000|OC|REC|Paper in the wind.||001001", "-|yb001999", "-|sy000001"},
         {},
         {}},
        {"lines that are no records are ignored, and a short line ends the records",
         {";a comment line", " +|yb001990|Blank led (1990)|1990|19990601120000|OC|HIS|d||",
          "*|yb001990|Other (1990)|1990|19990601120000|OC|HIS|d||", "==========",
          "+|ma000105|The Radio Age|1999|19990701090000|OL|SOC|News by air.||", "short",
          "+|ma000106|Never Read|1999|19990701090000|OL|SOC|After the short line.||"},
         {{"Flag File", "ma000105|OL|NULL|19990701090000|The Radio Age|SOC|News by air.|1999"},
          {"Dada Vaveroz Data", "The Radio Age|18000105|SOC|OnLine|0|Y|-1|-1|-1|-1"}},
         {}},
        {"a file that is only its trailer records its name", {}, {}, {}},
        {"a web site with twenty keywords; its title cut to 100",
         {"+|ws000020|" + longTitle + "|https://twenty.example.org:8080/a?b=c|19990701000000|WS|REC|Many words.|" +
          TwentyKeywords() + "|001002"},
         twenty,
         {}},
        {"an unknown category", {"+|ma000107|Odd One|1999|19990701090000|OL|ZZZ|Of no category.||"},
         {{"Flag File", "ma000107|OL|NULL|19990701090000|Odd One|ZZZ|Of no category.|1999"},
          {"Dada Vaveroz Data", "Odd One|18000107|ZZZ|OnLine|0|Y|-1|-1|-1|-1"}},
         {}},
        {"zero counts in the stats", {"+|sy000001|Stats (1999)|1999|19990701090000|OL|HIS|Zero counts.||"},
         {{"Flag File", "sy000001|OL|NULL|19990701090000|Stats (1999)|HIS|Zero counts.|1999"},
          {"Dada Vaveroz Data", "Stats (1999)|17000001|HIS|OnLine|0|Y|-1|-1|-1|-1"}},
         {},
         "UPDATE [Dada Vaveroz Stats] SET [ALL] = 0, [HIS] = 0"},
    };
}

TEST_F(UpdateApplierTest, EachFileWritesItsRowsAndRecordsItsNameInOneGo)
{
    // Every case starts from a freshly written database so earlier cases leave nothing behind.
    for (const ApplyCase& c : ApplyCases()) {
        SCOPED_TRACE(c.name);
        SetUpDatabaseAgain();
        if (!c.prepare.empty())
            sql().Exec(c.prepare);
        // The compared tables are checked as sorted rows, and every other table must stay exactly
        // as dumped, row ids included.
        std::map<std::string, std::vector<std::string>> before;
        for (const auto& [table, columns] : kCompared)
            before[table] = sql().Compared(table);
        std::map<std::string, std::vector<std::string>> untouched = sql().Dump();
        for (const auto& [table, columns] : kCompared)
            untouched.erase(table);

        WriteIncrement(c.lines);
        // The file is applied with no stop window and no run status, and must succeed without any
        // message box.
        ASSERT_TRUE(Apply());
        EXPECT_TRUE(BoxTexts().empty());

        // Expected: the rows before, without those gone, with those added; the name recorded
        // and the count cache cleared (the program's other keyed values stay).
        std::map<std::string, std::vector<std::string>> expected = before;
        std::vector<Added> added = c.added;
        std::vector<Gone> gone = c.gone;
        // The sample's recorded increment name is replaced by this file's name, and the count
        // cache row is removed, on top of the case's own adds and removes.
        gone.push_back({"System Table", 0, "flg00000.inc"});
        added.push_back({"System Table", kIncrementName});
        gone.push_back({"Table Data", 0, Cell(kCacheRow, 0)});
        for (const Gone& g : gone) {
            auto& rows = expected[g.table];
            // remove_if moves matching rows to the end; requiring at least one match makes a
            // mistyped value fail instead of removing nothing.
            auto end = std::remove_if(rows.begin(), rows.end(), [&](const std::string& r) { return Cell(r, g.column) == g.value; });
            EXPECT_NE(end, rows.end()) << g.table << " has no row " << g.value << " to remove";
            rows.erase(end, rows.end());
        }
        for (const Added& a : added)
            expected[a.table].push_back(a.row);
        // The expected map holds every compared table, because before was filled for each, so
        // tables the case does not mention must be unchanged too.
        for (auto& [table, rows] : expected) {
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(sql().Compared(table), rows) << table;
        }
        // operator[] makes a missing table an empty list, so a dropped table fails the comparison.
        std::map<std::string, std::vector<std::string>> after = sql().Dump();
        for (const auto& [table, rows] : untouched)
            EXPECT_EQ(after[table], rows) << table;

        // The random ordinals of the new rows fall within the counts of the stats row "All";
        // -1 where the category is unknown or its count is 0.
        for (const Added& a : c.added) {
            // Only rows of "Dada Vaveroz Data" carry the random ordinals.
            if (a.table != "Dada Vaveroz Data")
                continue;
            const std::string category = Cell(a.row, 2);
            // Counts come from the stats row whose Content is 'All', read after the apply.
            const long all = sql().Number("SELECT [ALL] FROM [Dada Vaveroz Stats] WHERE Content = 'All'");
            // Only a three-letter category from this list has a stats column; "ZZZ" is not one, so
            // its category ordinal must be -1.
            const bool known = category.size() == 3 && std::string("GEO HIS HUM IND LIF PHY REC SOC").find(category) != std::string::npos;
            const long inCategory =
                known ? sql().Number("SELECT [" + category + "] FROM [Dada Vaveroz Stats] WHERE Content = 'All'") : 0;
            // The new row is found by its [Rin Code], the second compared column.
            const long random = sql().Number("SELECT [Random] FROM [Dada Vaveroz Data] WHERE [Rin Code] = '" + Cell(a.row, 1) + "'");
            const long randomCategory =
                sql().Number("SELECT [RandomCategory] FROM [Dada Vaveroz Data] WHERE [Rin Code] = '" + Cell(a.row, 1) + "'");
            // Example: the "zero counts" case sets [ALL] and [HIS] to 0, so both [Random] and
            // [RandomCategory] of Stats (1999) must be -1.
            if (all > 0) {
                EXPECT_GE(random, 0);
                EXPECT_LT(random, all);
            } else {
                EXPECT_EQ(random, -1);
            }
            if (inCategory > 0) {
                EXPECT_GE(randomCategory, 0);
                EXPECT_LT(randomCategory, inCategory);
            } else {
                EXPECT_EQ(randomCategory, -1);
            }
        }
    }
}

// ---- nothing of a file stays when it fails ----

// Good records around which a bad one is put: an add, a remove and a web site.
const std::vector<std::string> kGoodLines = {
    "+|yb001955|Television (1955)|1955|19990601120000|OC|SOC|Colour.||001007",
    "-|yb001927",
    "+|ws000007|Tracker|http://station.example.org/|19990615000000|WS|PHY|Passes.|space;orbit|001001",
};

TEST_F(UpdateApplierTest, ABadRecordAnywhereLeavesEveryTableAsItWasAndTheFileIsFetchedAgain)
{
    struct Bad {
        const char* why;
        std::string line;
    } const bad[] = {
        {"nine fields", "+|yb001990|Nine (1990)|1990|19990601120000|OC|HIS|d|"},
        {"eleven fields", "+|yb001990|Eleven (1990)|1990|19990601120000|OC|HIS|d|||"},
        {"an identifier with a quote", "+|yb00'990|Quote (1990)|1990|19990601120000|OC|HIS|d||"},
        {"a remove of an identifier with a quote", "-|yb00'927"},
        {"an empty title", "+|yb001990||1990|19990601120000|OC|HIS|d||"},
        {"an empty time stamp", "+|yb001990|Empty (1990)|1990||OC|HIS|d||"},
        {"an address without a host", "+|ws000011|No host|http:///path|19990615000000|WS|PHY|d||"},
        {"an address that is not http", "+|ws000011|Ftp|ftp://files.example.org/|19990615000000|WS|PHY|d||"},
        {"a blank in the address", "+|ws000011|Blank|http://a.example.org/x y|19990615000000|WS|PHY|d||"},
        {"an address of 151 characters",
         "+|ws000011|Long|http://a.example.org/" + std::string(130, 'x') + "|19990615000000|WS|PHY|d||"},
        {"an unknown type", "+|yb001990|Type (1990)|1990|19990601120000|XX|HIS|d||"},
        {"a web-site identifier on an article", "+|ws001990|Ws (1990)|1990|19990601120000|OC|HIS|d||"},
        {"a year of five digits", "+|yb001990|Year (1990)|19900|19990601120000|OC|HIS|d||"},
        {"a category in small letters", "+|yb001990|Small (1990)|1990|19990601120000|OC|his|d||"},
        {"a topic of five digits", "+|yb001990|Topic (1990)|1990|19990601120000|OC|HIS|d||001001;00100"},
        {"a keyword of 65 characters",
         "+|ws000011|Kw|http://a.example.org/|19990615000000|WS|PHY|d|" + std::string(65, 'k') + "|"},
        {"a control character", "+|yb001990|Tab\t(1990)|1990|19990601120000|OC|HIS|d||"},
        {"a description of 256 characters",
         "+|yb001990|Long (1990)|1990|19990601120000|OC|HIS|" + std::string(256, 'd') + "||"},
    };
    // Each bad line is placed first, second and after the last good line, so it fails before,
    // between and after good records were handled.
    for (const Bad& b : bad) {
        for (std::size_t at : {std::size_t{0}, std::size_t{1}, kGoodLines.size()}) {
            SCOPED_TRACE(std::string(b.why) + " at line " + std::to_string(at + 1));
            // A fresh database per placement, since a failed run must restore what each run
            // started with.
            SetUpDatabaseAgain();
            const auto before = sql().Dump();
            std::vector<std::string> lines = kGoodLines;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), b.line);
            WriteIncrement(lines);
            // The scripted answer is registered before Apply so the box the applier shows is
            // closed with OK.
            host::AnswerMessageBox(kDamagedText, IDOK);
            EXPECT_FALSE(Apply());
            // Exactly one box, with the damaged-file text, for every kind of bad record.
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{kDamagedText});
            EXPECT_EQ(sql().Dump(), before);
            // The damaged file is deleted.
            EXPECT_FALSE(IncrementExists());
        }
    }
}

TEST_F(UpdateApplierTest, ADamagedOrMissingFileAppliesNothing)
{
    const std::string good = discbuilder::CheckedIncrementText(discbuilder::JoinTextLines(kGoodLines));
    // Everything before this offset is the records; the trailer starts here.
    const std::size_t trailer = good.find("CHECKSUM:");
    ASSERT_NE(trailer, std::string::npos);
    std::vector<std::pair<std::string, std::string>> damaged;
    std::string flipped = good;
    // Index 20 is inside the first record's title, e.g. the final 'n' of "Television" (0x6E)
    // becomes 'o' (0x6F).
    flipped[20] ^= 0x01;  // a byte of the records
    damaged.emplace_back("a byte changed", flipped);
    std::string wrongSum = good;
    // Offset trailer + 9 is just past "CHECKSUM:", the first digit of the sum; it becomes '1' if
    // it was '0' and '0' otherwise, so it always differs.
    wrongSum[trailer + 9] = wrongSum[trailer + 9] == '0' ? '1' : '0';
    damaged.emplace_back("the checksum changed", wrongSum);
    damaged.emplace_back("no trailer", good.substr(0, trailer));
    // Cuts give an empty file, a single byte, half the records, a file ending inside the word
    // "CHECKSUM" and one missing its last four bytes.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, trailer / 2, trailer + 5, good.size() - 4})
        damaged.emplace_back("cut at " + std::to_string(cut), good.substr(0, cut));
    for (const auto& [why, bytes] : damaged) {
        SCOPED_TRACE(why);
        SetUpDatabaseAgain();
        const auto before = sql().Dump();
        WriteRaw(bytes);
        host::AnswerMessageBox(kDamagedText, IDOK);
        EXPECT_FALSE(Apply());
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kDamagedText});
        EXPECT_EQ(sql().Dump(), before);
        EXPECT_FALSE(IncrementExists());
    }

    // A file that is not there: FALSE, nothing shown.
    SetUpDatabaseAgain();
    const auto before = sql().Dump();
    EXPECT_FALSE(Apply());
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(sql().Dump(), before);
}

TEST_F(UpdateApplierTest, ADatabaseErrorOnTheLastRecordRollsTheWholeFileBackAndKeepsIt)
{
    // The engine refuses one keyword row of the last record.
    sql().Exec("CREATE TRIGGER refuse BEFORE INSERT ON [Flag File Keyword] WHEN NEW.Keyword = 'orbit' "
               "BEGIN SELECT RAISE(ABORT, 'keyword refused by the test'); END");
    const auto before = sql().Dump();
    WriteIncrement(kGoodLines);
    // Only the number of boxes is checked below, so the text the applier shows may differ from
    // this scripted one.
    host::AnswerMessageBox("keyword refused by the test", IDOK);
    EXPECT_FALSE(Apply());
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(sql().Dump(), before);
    // Not damaged: it stays for the next run.
    EXPECT_TRUE(IncrementExists());

    // Without the refusal the same file applies.
    sql().Exec("DROP TRIGGER refuse");
    EXPECT_TRUE(Apply());
    EXPECT_EQ(sql().Rows("SELECT [Last Flag Increment] FROM [System Table]"), std::vector<std::string>{kIncrementName});
    EXPECT_EQ(sql().Number("SELECT COUNT(*) FROM [Flag File] WHERE RIT IN ('yb001955', 'ws000007')"), 2);
}

TEST_F(UpdateApplierTest, WithoutTheStatsTableTheReaderIsToldAndTheUpdateEnds)
{
    // The parser's constructor reads the stats table, so dropping it makes construction itself
    // fail.
    sql().Exec("DROP TABLE [Dada Vaveroz Stats]");
    host::AnswerMessageBox("Unable to open Dada Vaveroz Stats table.", IDOK);
    bool bThrown = false;
    try {
        VlUpdateParser parser;
    } catch (CUserException* e) {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to open Dada Vaveroz Stats table."});
}

TEST(VlUpdateParserAddress, OnlyAbsoluteWebAddressesWithAHostOfUpTo150Characters)
{
    const std::string at150 = "http://a.example.org/" + std::string(129, 'x');
    ASSERT_EQ(at150.size(), 150u);
    // Cases show the scheme is compared without regard to case, a port needs digits, and user
    // info, blanks, DEL, other schemes and scheme-relative or bare hosts are refused.
    struct Case {
        std::string address;
        BOOL valid;
    } const cases[] = {
        {"http://example.org", TRUE},
        {"HTTPS://Example.ORG/a/b?c=d#e", TRUE},
        {"http://example.org:8080/", TRUE},
        {at150, TRUE},
        {at150 + "x", FALSE},
        {"http://", FALSE},
        {"http:///x", FALSE},
        {"http://:80/", FALSE},
        {"http://example.org:/", FALSE},
        {"http://exa mple.org/", FALSE},
        {"http://example.org/\x7f", FALSE},
        {"http://user@example.org/", FALSE},
        {"ftp://example.org/", FALSE},
        {"javascript:alert(1)", FALSE},
        {"//example.org/", FALSE},
        {"example.org", FALSE},
        {"", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VlUpdateParser::IsWebAddress(c.address.c_str()), c.valid) << c.address;
}

// ---- the stop window ----

// Records the stop window's percentage each time CheckStop lets one of its messages through, and
// presses Stop at a given one.
class LineRecorder : public CWnd {
public:
    // A private message number; NewStop posts one per line of the file.
    enum { lineMessage = WM_APP + 55 };

    CModalStopWnd* pStop = nullptr;
    // Compared with the count after each push, which is at least 1, so 0 never matches.
    std::size_t nStopAt = 0;  // 0: never
    std::vector<int> percents;

protected:
    // Other messages take the normal path; a line message reads the bar only while a stop window
    // is attached, so leftovers after teardown do nothing.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != lineMessage)
            return CWnd::WindowProc(message, wParam, lParam);
        if (pStop == nullptr)
            return 0;
        percents.push_back(pStop->GetStatusBar()->GetPercent());
        // Pressing Stop on the nStopAt'th message, e.g. 2 stops while the second line is checked.
        if (percents.size() == nStopAt)
            pStop->OnStopPressed();
        return 0;
    }
};

class UpdateApplierStopTest : public UpdateApplierTest {
protected:
    // The frame is 640 by 400 at (100, 50), and the status bar takes its bottom 16 pixels from y =
    // 384.
    void SetUp() override
    {
        UpdateApplierTest::SetUp();
        ResetAppServices();
        ASSERT_TRUE(LoadAppPalettes());
        AppServices().env.nScreenClass = 1;
        ASSERT_TRUE(main.CreateEx(0, nullptr, "Frame", WS_POPUP | WS_VISIBLE, 100, 50, 640, 400, nullptr, nullptr));
        app.m_pMainWnd = &main;
        ASSERT_TRUE(status.Create(&main));
        status.MoveWindow(0, 384, 640, 16);
        status.ShowWindow(SW_SHOW);
        // A 1 by 1 popup without WS_VISIBLE, so it only receives posted messages.
        ASSERT_TRUE(recorder.CreateEx(0, AfxRegisterWndClass(0), "Recorder", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
        // Creation messages are handled now, before any test posts its own.
        ui::PumpUntilIdle();
    }
    void TearDown() override
    {
        // The stop window is detached from the recorder before it is destroyed, so a late line
        // message cannot reach a deleted window.
        recorder.pStop = nullptr;
        stop.reset();
        recorder.DestroyWindow();
        // The application stops pointing at the frame before the frame is destroyed.
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        ResetAppServices();
        UpdateApplierTest::TearDown();
    }

    // A new stop window, and one recorder message per line waiting for its CheckStop calls.
    CModalStopWnd& NewStop(std::size_t nLines, std::size_t nStopAt = 0)
    {
        stop = std::make_unique<CModalStopWnd>();
        // The new window's own messages are drained before the line messages are queued behind
        // them.
        ui::PumpUntilIdle();
        recorder.pStop = stop.get();
        recorder.nStopAt = nStopAt;
        recorder.percents.clear();
        for (std::size_t i = 0; i < nLines; ++i)
            recorder.PostMessage(LineRecorder::lineMessage);
        return *stop;
    }

    // The offset after each line of the file, as the reader's position after reading it.
    static std::vector<long> LineEnds(const std::vector<std::string>& lines)
    {
        std::vector<long> ends;
        long offset = 0;
        for (const std::string& line : lines)
            ends.push_back(offset += static_cast<long>(line.size()) + 2);
        return ends;
    }

    CWnd main;
    CStatusWin status;
    LineRecorder recorder;
    std::unique_ptr<CModalStopWnd> stop;
};

TEST_F(UpdateApplierStopTest, ThePercentageFollowsTheLinesAndEndsAt100For200Milliseconds)
{
    const std::string text = WriteIncrement(kGoodLines);
    CModalStopWnd& w = NewStop(kGoodLines.size());
    const std::uint64_t start = host::ClockMilliseconds();
    ASSERT_TRUE(Apply(&w));
    std::vector<int> expected;
    for (long end : LineEnds(kGoodLines))
        expected.push_back(static_cast<int>(end * 100 / static_cast<long>(text.size())));
    EXPECT_EQ(recorder.percents, expected);
    EXPECT_EQ(w.GetStatusBar()->GetPercent(), 100);
    // On the stepped clock the finished bar holds for exactly 200 milliseconds.
    EXPECT_EQ(host::ClockMilliseconds() - start, 200u);
    EXPECT_FALSE(w.IsStopped());
    // The Back in Time list was rebuilt under its status text.
    w.GetStatusBar()->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(std::string(w.GetStatusBar()->GetDrawnText()), "Building 'Back in Time' list.");
}

TEST_F(UpdateApplierStopTest, WithTheRunsStatusThePercentageIsTheRunsAndTheFileEndsWithoutPause)
{
    const std::string text = WriteIncrement(kGoodLines);
    // The run is four file sizes long and two are counted before this file starts.
    const long runBytes = 4 * static_cast<long>(text.size());
    CUpdateProcessStatus progress(3, runBytes);
    progress.AddBytes(2 * static_cast<long>(text.size()));
    CModalStopWnd& w = NewStop(kGoodLines.size());
    const std::uint64_t start = host::ClockMilliseconds();
    ASSERT_TRUE(Apply(&w, &progress));
    std::vector<int> expected;
    for (long end : LineEnds(kGoodLines))
        expected.push_back(progress.GetPercent(end));
    EXPECT_EQ(recorder.percents, expected);
    EXPECT_LT(w.GetStatusBar()->GetPercent(), 99);
    // With a run status no pause is taken at the end of the file.
    EXPECT_EQ(host::ClockMilliseconds() - start, 0u);
}

TEST_F(UpdateApplierStopTest, StopAfterAnyLineLeavesEveryTableAsItWas)
{
    // Stop is pressed while the k-th line is checked, for each line of the file.
    for (std::size_t k = 1; k <= kGoodLines.size(); ++k) {
        SCOPED_TRACE("Stop at line " + std::to_string(k));
        SetUpDatabaseAgain();
        const auto before = sql().Dump();
        WriteIncrement(kGoodLines);
        CModalStopWnd& w = NewStop(kGoodLines.size(), k);
        // TRUE: the caller asks the stop window.
        EXPECT_TRUE(Apply(&w));
        EXPECT_TRUE(w.IsStopped());
        // No line is checked after Stop, so exactly k percentages were read.
        EXPECT_EQ(recorder.percents.size(), k);
        EXPECT_EQ(sql().Dump(), before);
        EXPECT_TRUE(BoxTexts().empty());
        // A stopped file is kept.
        EXPECT_TRUE(IncrementExists());
        // Between iterations the window is detached, destroyed and the queue drained, so leftover
        // line messages cannot reach the next case.
        recorder.pStop = nullptr;
        stop.reset();
        ui::PumpUntilIdle();
    }
}

// ---- the disc builder's increment files ----

TEST(IncrementWriter, RecordsBecomeLinesAndRefuseWhatWouldBreakALine)
{
    discbuilder::IncrementRecord add;
    add.entry.rit = "yb001955";
    add.entry.type = "OC";
    add.entry.year = 1955;
    add.entry.timeStamp = "19990601120000";
    add.entry.title = "Television (1955)";
    add.entry.category = "SOC";
    add.entry.description = "Colour.";
    add.entry.mtlNumbers = {"001007", "001001"};
    // Fields in order: kind, identifier, title, year, time stamp, type, category, description,
    // keywords and topics, topics joined with ';'.
    EXPECT_EQ(discbuilder::IncrementLine(add), "+|yb001955|Television (1955)|1955|19990601120000|OC|SOC|Colour.||001007;001001");
    discbuilder::IncrementRecord site = add;
    site.entry.rit = "ws000007";
    site.entry.type = "WS";
    site.entry.url = "http://a.example.org/";
    site.entry.keywords = {"o'keeffe", "museum"};
    site.entry.mtlNumbers = {};
    // For a web site the address takes the year's place, even though the entry still holds 1955,
    // and keywords are joined with ';' with apostrophes kept as they are.
    EXPECT_EQ(discbuilder::IncrementLine(site),
              "+|ws000007|Television (1955)|http://a.example.org/|19990601120000|WS|SOC|Colour.|o'keeffe;museum|");
    discbuilder::IncrementRecord remove;
    remove.kind = discbuilder::IncrementRecord::Kind::Remove;
    remove.entry.rit = "yb001927";
    // A remove carries only its identifier.
    EXPECT_EQ(discbuilder::IncrementLine(remove), "-|yb001927");

    const std::string text = discbuilder::IncrementText({add, remove});
    const std::string content = "+|yb001955|Television (1955)|1955|19990601120000|OC|SOC|Colour.||001007;001001\r\n"
                                "-|yb001927\r\n";
    char trailer[32];
    // The trailer is "CHECKSUM:" followed by TextChecksum of the lines, each ending "\r\n", as
    // eight upper-case hex digits and "\r\n".
    std::snprintf(trailer, sizeof trailer, "CHECKSUM:%08X\r\n", discbuilder::TextChecksum(content));
    EXPECT_EQ(text, content + trailer);

    discbuilder::IncrementRecord bad = add;
    bad.entry.title = "A|B";
    // A '|' in a field, a ';' inside a keyword, an unknown type or a line break would make the
    // line unreadable, so each throws std::invalid_argument.
    EXPECT_THROW(discbuilder::IncrementLine(bad), std::invalid_argument);
    bad = site;
    bad.entry.keywords = {"a;b"};
    EXPECT_THROW(discbuilder::IncrementLine(bad), std::invalid_argument);
    bad = add;
    bad.entry.type = "XX";
    EXPECT_THROW(discbuilder::IncrementLine(bad), std::invalid_argument);
    bad = add;
    bad.entry.description = "two\r\nlines";
    EXPECT_THROW(discbuilder::IncrementLine(bad), std::invalid_argument);
}

TEST_F(UpdateApplierTest, TheSampleIncrementsApplyInOrder)
{
    // The update set carries them, announced by the manifest's FL and FLSZ (newest first).
    const std::filesystem::path download = dir.path() / "t" / "download";
    // Writes the sample's update files and the manifest online.upd into the download folder.
    discbuilder::WriteUpdateSet(std::filesystem::path(VL_SAMPLE_DIR) / "updates", download);
    const std::vector<std::string> names = {"flg00001.inc", "flg00002.inc", "flg00003.inc"};
    std::string sizes;
    // Sizes are listed newest first, e.g. those of flg00003, flg00002 and flg00001 joined by '|'.
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        sizes += (sizes.empty() ? "" : "|") + std::to_string(std::filesystem::file_size(download / *it));
    std::ifstream manifestFile(download / "online.upd", std::ios::binary);
    const std::string manifest((std::istreambuf_iterator<char>(manifestFile)), std::istreambuf_iterator<char>());
    // The manifest must hold the newest name and its size list as whole "\r\n"-separated lines.
    EXPECT_NE(manifest.find("\r\nFL:flg00003\r\nFLSZ:" + sizes + "\r\n"), std::string::npos) << manifest;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        VlUpdateParser parser;
        // Each file is applied by a new parser, in order, and must record its own name before the
        // next runs.
        EXPECT_TRUE(parser.Apply(("T:\\download\\" + name).c_str(), NULL, NULL));
        EXPECT_EQ(sql().Rows("SELECT [Last Flag Increment] FROM [System Table]"), std::vector<std::string>{name});
    }
    EXPECT_TRUE(BoxTexts().empty());
    // flg00001: Back in Time; flg00002: Special Reports and sites; flg00003: one withdrawn, and
    // apostrophes.
    EXPECT_EQ(sql().Number("SELECT COUNT(*) FROM [Flag File] WHERE RIT IN ('yb001955', 'yb001961', 'yb001989', "
                           "'ma000104', 'ma000105', 'ws000007', 'ws000008', 'ws000009', 'ws000010')"),
              9);
    EXPECT_EQ(sql().Number("SELECT COUNT(*) FROM [Flag File] WHERE RIT = 'yb001927'"), 0);
    EXPECT_EQ(sql().Number("SELECT COUNT(*) FROM [Dada Vaveroz Data] WHERE [Rin Code] = '15001927'"), 0);
    EXPECT_EQ(sql().Number("SELECT COUNT(*) FROM [Dada Vaveroz Data] WHERE [Rin Code] IN ('15001955', '15001961', "
                           "'15001989', '18000104', '18000105')"),
              5);
    // Quotes are doubled in SQL, so 'o''keeffe' matches the keyword o'keeffe.
    EXPECT_EQ(sql().Rows("SELECT RIT FROM [Flag File Keyword] WHERE Keyword = 'o''keeffe' ORDER BY RIT"),
              (std::vector<std::string>{"ws000006", "ws000009"}));
    EXPECT_EQ(sql().Number("SELECT COUNT(*) FROM [Flag File Keyword] WHERE Keyword IN ('children''s art', "
                           "'printer''s devil', 'o''brien''s press')"),
              3);
    // The topic list is read sorted, so only membership is checked.
    auto topics = sql().Compared("Our Century List");
    EXPECT_NE(std::find(topics.begin(), topics.end(), "Berlin Wall"), topics.end());
    EXPECT_NE(std::find(topics.begin(), topics.end(), "Spaceflight"), topics.end());
    // Aviation stays: its 1969 article is still there.
    EXPECT_NE(std::find(topics.begin(), topics.end(), "Aviation"), topics.end());
}

}  // namespace
