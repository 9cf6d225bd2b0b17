// Feeds arbitrary flag increment files to the update record applier under AddressSanitizer and
// UBSan, on a copy of the sample content database in a scratch folder. The first byte's lowest
// bit chooses whether the harness puts the checksum right (so that the records are applied) or
// leaves the bytes as they came; the rest is the file "flg00007.inc".
// Besides crashes, leaks and hangs, the run stops on a broken promise of the applier:
// - a file that fails leaves every table as it was, row for row;
// - a damaged file is told ("Update file flg00007.inc is damaged.") and removed;
// - a file that is applied shows nothing, clears the random browser's count cache and is
//   recorded as the last applied increment.
// The database goes back to its first state after every file that changed it.
#include "FuzzSupport.h"

#include "base/AppDatabase.h"
#include "online/VlUpdateParser.h"

#include <ContentDatabaseSource.h>
#include <IncrementWriter.h>

#include <afxwin.h>

#include <host/UiScript.h>

#include <sqlite3.h>

#include "../support/JetTextCollation.h"

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char kIncrementPath[] = "T:\\download\\flg00007.inc";
const char kDamagedText[] = "Update file flg00007.inc is damaged.";
const char kCacheRow[] = "INSERT INTO [Table Data] VALUES ('Dada Vaveroz Records-0A1Y', NULL, 4)";

std::string g_input;

void Check(bool ok, const char* what)
{
    if (!ok)
        fuzz::Fail(what, g_input);
}

std::filesystem::path DatabaseFile() { return fuzz::ScratchFolder() / "vl00i1.mdb"; }
std::filesystem::path TemplateFile() { return fuzz::ScratchFolder() / "template.mdb"; }
std::filesystem::path IncrementFile() { return fuzz::ScratchFolder() / "download" / "flg00007.inc"; }

// Every row of one query, its cells "|"-joined with their types.
std::vector<std::string> Rows(sqlite3* db, const std::string& sql)
{
    std::vector<std::string> rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        fuzz::Fail(sqlite3_errmsg(db), g_input);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            row += std::to_string(sqlite3_column_type(st, i)) + ":";
            const auto* text = sqlite3_column_blob(st, i);
            row.append(text ? static_cast<const char*>(text) : "", static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
            row += '|';
        }
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    return rows;
}

// Every table of the database file, every row in storage order, as SQLite itself reads them.
using Dump = std::map<std::string, std::vector<std::string>>;
Dump DumpDatabase()
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(DatabaseFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fuzz::Fail("cannot open the database with SQLite", g_input);
    Dump dump;
    for (const std::string& row : Rows(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        const std::string table = row.substr(2, row.size() - 3);
        dump[table] = Rows(db, "SELECT rowid, * FROM \"" + table + "\" ORDER BY rowid");
    }
    sqlite3_close(db);
    return dump;
}

struct State {
    CWinApp app{"vl00i1se"};
    CVLDatabase db;
    Dump first;
};
State* g_state = nullptr;

void OpenFreshDatabase()
{
    SetAppDatabase(NULL);
    g_state->db.Close();
    // libFuzzer's timer signal may interrupt the copy: it is tried again.
    std::error_code ec;
    for (int nTry = 0; nTry < 10; ++nTry) {
        ec.clear();
        std::filesystem::copy_file(TemplateFile(), DatabaseFile(), std::filesystem::copy_options::overwrite_existing, ec);
        if (ec != std::errc::interrupted)
            break;
    }
    if (ec)
        fuzz::Fail("cannot copy the database", g_input);
    if (!g_state->db.OpenDatabase("T:\\"))
        fuzz::Fail("cannot open the database", g_input);
    SetAppDatabase(&g_state->db);
}

}  // namespace

void FuzzSetUp()
{
    const auto& folder = fuzz::ScratchFolder();
    std::filesystem::create_directories(folder / "download");
    discbuilder::WriteContentDatabase(std::filesystem::path(VL_SAMPLE_DIR) / "database", TemplateFile().string());
    sqlite3* db = nullptr;
    sqlite3_open(TemplateFile().c_str(), &db);
    InstallJetTextCollation(db);
    sqlite3_exec(db, kCacheRow, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    host::SetUiFailureHandler([](const std::string&) {});  // unanswered boxes are looked at below
    g_state = new State;
    OpenFreshDatabase();
    g_state->first = DumpDatabase();
}

void WriteFuzzSeeds(const fuzz::SeedSink& seeds)
{
    using discbuilder::IncrementRecord;
    for (const auto& [name, text] : discbuilder::SampleIncrementFiles(std::filesystem::path(VL_SAMPLE_DIR) / "updates" / "increments"))
        seeds.Add("sample-" + name, "\x01" + text);
    IncrementRecord add;
    add.entry.rit = "ws000007";
    add.entry.type = "WS";
    add.entry.category = "PHY";
    add.entry.timeStamp = "19990615000000";
    add.entry.title = "Space Station Tracker";
    add.entry.url = "http://station.example.org/track";
    add.entry.description = "Where it passes.";
    add.entry.keywords = {"space", "orbit"};
    add.entry.mtlNumbers = {"001001"};
    IncrementRecord remove;
    remove.kind = IncrementRecord::Kind::Remove;
    remove.entry.rit = "yb001927";
    IncrementRecord comment;
    comment.kind = IncrementRecord::Kind::Comment;
    comment.comment = "a comment";
    const std::string text = discbuilder::IncrementText({comment, add, remove});
    seeds.Add("records", "\x01" + text);
    seeds.Add("records-raw", std::string(1, '\0') + text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    g_input.assign(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    const std::string bytes = (pData[0] & 1) ? fuzz::WithTrailer(g_input) : g_input;
    {
        std::ofstream out(IncrementFile(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    host::ResetUiScript();
    BOOL bApplied = FALSE;
    {
        VlUpdateParser parser;
        bApplied = parser.Apply(kIncrementPath, NULL, NULL);
    }
    const auto boxes = host::MessageBoxLog();
    const Dump after = DumpDatabase();
    if (!bApplied) {
        Check(after == g_state->first, "a file that failed changed the tables");
        bool bDamaged = false;
        for (const auto& box : boxes)
            bDamaged = bDamaged || box.text == kDamagedText;
        if (bDamaged)
            Check(!std::filesystem::exists(IncrementFile()), "a damaged file was kept");
    } else {
        Check(boxes.empty(), "a file that was applied showed a box");
        const auto system = after.find("System Table");
        Check(system != after.end() && !system->second.empty() &&
                  system->second[0].find("flg00007.inc") != std::string::npos,
              "a file that was applied is not recorded");
        const auto cache = after.find("Table Data");
        Check(cache != after.end(), "no [Table Data]");
        for (const std::string& row : cache->second)
            Check(row.find("Dada Vaveroz Records-") == std::string::npos, "the count cache kept a row");
    }
    if (after != g_state->first)
        OpenFreshDatabase();
    return 0;
}
