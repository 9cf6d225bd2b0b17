// The Update Now run against the loopback update server serving the sample update set, through
// the real engine and the scripted dialer, on the sample content database: a first run that
// fetches and applies everything and a second that fetches nothing; the notice; a manifest that
// fails its checks; and faults injected one at a time, after each of which nothing is lost (the
// database as before or after its last committed increment, no ".part" file, the fetched manifest,
// "Last Update" unchanged) and a clean run completes. Also the clean-up's choice of files.
#include "CloudTestSupport.h"

#include "base/AppDatabase.h"
#include "base/DataFolders.h"
#include "base/ResourceLibrary.h"
#include "base/VLDatabase.h"
#include "base/VLMessages.h"
#include "online/ModalStopWnd.h"
#include "online/SystemSet.h"
#include "online/UpdateNoticeDlg.h"
#include "online/UpdateNowProcess.h"

#include <Poller.h>
#include <ChecksumTextWriter.h>
#include <ContentDatabaseSource.h>
#include <IncrementWriter.h>
#include <MessageLinesWriter.h>
#include <MonthlyUpdateWriter.h>
#include <UpdateServer.h>
#include <UpdateSetWriter.h>

#include <afxdao.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

using namespace cloudtest;
using updateserver::Fault;

namespace {

namespace fs = std::filesystem;

const char kOldManifest[] = "the manifest of an earlier run";
// What the run's hand-over to a message centre library without its entry point shows.
const std::string kHandOver = "Unable to locate vlMessageCenter function in Message Center library.";

// Counts every message of one kind that reaches it (a child of the frame, as the views are).
class CSpy : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CUpdateNowProcess::FlagFileMessage())
            ++flagFile;
        if (message == CUpdateNowProcess::MiniArticlesMessage())
            ++miniArticles;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int flagFile = 0;
    int miniArticles = 0;
};

// The frame: takes the status texts posted to it (the receiver owns them) and keeps the last.
class CFrame : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == VLM_STATUS_TEXT) {
            auto* pText = reinterpret_cast<CString*>(lParam);
            status = pText != nullptr ? std::string(*pText) : "";
            delete pText;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::string status;
};

// What identifies a state of the database: the last applied increment and the rows of the
// online article index and of the random browser.
struct DatabaseState {
    std::string lastIncrement;
    long flagRows = 0;
    long browserRows = 0;
    bool operator==(const DatabaseState&) const = default;
};
std::ostream& operator<<(std::ostream& out, const DatabaseState& s)
{
    return out << s.lastIncrement << " " << s.flagRows << " flag rows " << s.browserRows << " browser rows";
}

class UpdateNowProcessTest : public CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        discbuilder::WriteUpdateSet(fs::path(VL_SAMPLE_DIR) / "updates", set.path());
        discbuilder::WriteContentDatabase(fs::path(VL_SAMPLE_DIR) / "database", Host("vl00i1.mdb"));
        ASSERT_TRUE(db.OpenDatabase("T:\\"));
        SetAppDatabase(&db);
        ASSERT_NO_FATAL_FAILURE(ServeAndConnect(set.str()));
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 640, 400, nullptr, nullptr));
        ASSERT_TRUE(spy.CreateEx(0, nullptr, "Spy", WS_CHILD, 0, 0, 1, 1, frame.GetSafeHwnd(), nullptr));
        app.m_pMainWnd = &frame;
        Boxes();
    }
    void TearDown() override
    {
        EndCloud();
        app.m_pMainWnd = nullptr;
        spy.DestroyWindow();
        frame.DestroyWindow();
        server.reset();
        SetAppDatabase(NULL);
        db.Close();
        CloudTest::TearDown();
    }

    BOOL Run(BOOL bNotice = FALSE)
    {
        CUpdateNowProcess process(&frame, bNotice);
        const BOOL bDone = process.Run();
        ui::PumpUntilIdle();
        return bDone;
    }
    fs::path Download(const std::string& name = "") const { return dir.path() / "t" / "prog" / "download" / name; }
    std::set<std::string> DownloadFolder() const
    {
        std::set<std::string> names;
        if (fs::exists(Download()))
            for (const auto& entry : fs::directory_iterator(Download()))
                names.insert(entry.path().filename().string());
        return names;
    }
    // The files requested since the last fresh start.
    std::vector<std::string> ObjectRequests() const
    {
        std::vector<std::string> names;
        const auto requests = server->Requests();
        for (size_t i = m_nRequestBase; i < requests.size(); ++i)
            if (requests[i].name != "nph-identify")
                names.push_back(requests[i].name.substr(requests[i].name.find('/') + 1));
        return names;
    }
    // A fresh sample database, a download folder holding only an old manifest, no "Last Update",
    // the whole set served without faults.
    void SetUpFresh()
    {
        SetAppDatabase(NULL);
        db.Close();
        fs::remove(Host("vl00i1.mdb"));
        discbuilder::WriteContentDatabase(fs::path(VL_SAMPLE_DIR) / "database", Host("vl00i1.mdb"));
        ASSERT_TRUE(db.OpenDatabase("T:\\"));
        SetAppDatabase(&db);
        fs::remove_all(Download());
        fs::create_directories(Download());
        dir.Write("t/prog/download/online.upd", kOldManifest);
        SetProfile(VL_PRODUCT_SECTION, "Last Update", NULL);
        server->ClearFaults();
        discbuilder::WriteUpdateSet(fs::path(VL_SAMPLE_DIR) / "updates", set.path());
        m_nRequestBase = server->Requests().size();
        Boxes();
    }
    long Rows(const char* table)
    {
        CDaoRecordset rows(&db);
        rows.Open(dbOpenSnapshot, CString("SELECT * FROM [") + table + "]");
        long n = 0;
        for (; !rows.IsEOF(); rows.MoveNext())
            ++n;
        rows.Close();
        return n;
    }
    DatabaseState State()
    {
        CSystemSet system(&db);
        system.Open();
        DatabaseState state;
        state.lastIncrement = system.IsEOF() ? "" : std::string(system.m_LastFlagIncrement);
        system.Close();
        state.flagRows = Rows("Flag File");
        state.browserRows = Rows("Dada Vaveroz Data");
        return state;
    }
    // The set's manifest made again from its files (after a test changed one).
    void RewriteManifest()
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(set.path()))
            if (entry.path().filename() != "online.upd")
                files[entry.path().filename().string()] = set.Read(entry.path().filename().string());
        set.Write("online.upd", discbuilder::ManifestWithMessages(
                                    discbuilder::UpdateManifestLines(discbuilder::ManifestListsOf(files)), {}));
    }
    std::string LastUpdate() { return Profile(VL_PRODUCT_SECTION, "Last Update"); }

    TempDir set;
    CVLDatabase db;
    CFrame frame;
    CSpy spy;
    size_t m_nRequestBase = 0;
};

const std::set<std::string> kMonthlyFiles = {"brief199906.gif", "brief199907.gif", "mb199906.001", "mb199907.001",
                                             "up199906.001",    "up199907.001",    "yb199907.rcv"};

TEST_F(UpdateNowProcessTest, AFirstRunBringsEverythingAndASecondFetchesNothing)
{
    const DatabaseState before = State();
    EXPECT_EQ(before.lastIncrement, "flg00000.inc");
    // The set's manifest carries messages: the run ends by handing over to the message centre,
    // here a library without its export, which says so.
    Link("libptdtestnc.so", "libbulletin.so");
    Expect({kHandOver});
    ASSERT_TRUE(Run());
    EXPECT_EQ(Boxes(), std::vector<std::string>{kHandOver});
    // In the order of the run: article updates, pictures, month files, increments, spotlight.
    EXPECT_EQ(ObjectRequests(),
              (std::vector<std::string>{"up199906.001", "up199907.001", "brief199906.gif", "brief199907.gif",
                                        "mb199906.001", "mb199907.001", "flg00001.inc", "flg00002.inc",
                                        "flg00003.inc", "yb199907.rcv"}));
    std::set<std::string> expected = kMonthlyFiles;
    expected.insert("online.upd");
    EXPECT_EQ(DownloadFolder(), expected) << "the increments are cleaned up, no part file stays";
    const DatabaseState after = State();
    EXPECT_EQ(after.lastIncrement, "flg00003.inc");
    EXPECT_EQ(after.flagRows, before.flagRows + 3 + 4 - 1 + 2);
    EXPECT_FALSE(LastUpdate().empty());
    EXPECT_EQ(spy.flagFile, 1);
    EXPECT_EQ(spy.miniArticles, 1);
    EXPECT_EQ(frame.status, "Download complete.");
    // A stock engine tool reads the updated database whole, or refuses its text rule by name.
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(Host("vl00i1.mdb").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr));
        std::string check;
        char* error = nullptr;
        sqlite3_exec(
            raw, "PRAGMA integrity_check",
            [](void* to, int, char** values, char**) {
                *static_cast<std::string*>(to) += values[0] ? values[0] : "";
                return 0;
            },
            &check, &error);
        if (error != nullptr)
            check = error;
        sqlite3_free(error);
        sqlite3_close_v2(raw);
        EXPECT_TRUE(check == "ok" || check == "no such collation sequence: JETTEXT") << check;
    }

    // Everything is there: only the manifest is fetched, and the run completes again.
    const size_t nRequests = server->Requests().size();
    Expect({kHandOver});
    ASSERT_TRUE(Run());
    EXPECT_EQ(server->Requests().size(), nRequests + 1);
    EXPECT_EQ(State(), after);
    EXPECT_EQ(spy.flagFile, 1) << "nothing changed, nothing told";
}

TEST_F(UpdateNowProcessTest, FilesNotWholeAreFetchedAgainAndSupersededOnesGo)
{
    // A picture cut by an earlier run, a month file with a wrong checksum, an older article update.
    fs::create_directories(Download());
    dir.Write("t/prog/download/brief199906.gif", set.Read("brief199906.gif").substr(0, 100));
    std::string month = set.Read("mb199907.001");
    month[month.find("parliament")] = 'P';
    dir.Write("t/prog/download/mb199907.001", month);
    dir.Write("t/prog/download/up199906.000", "older");
    dir.Write("t/prog/download/up199907.001", set.Read("up199907.001"));  // whole: kept
    dir.Write("t/prog/download/notes.txt", "not ours");
    ASSERT_TRUE(Run());
    const auto requests = ObjectRequests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "brief199906.gif"), 1);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "mb199907.001"), 1);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "up199907.001"), 0);
    EXPECT_EQ(set.Read("mb199907.001"), dir.Read("t/prog/download/mb199907.001"));
    std::set<std::string> expected = kMonthlyFiles;
    expected.insert({"online.upd", "notes.txt"});
    EXPECT_EQ(DownloadFolder(), expected);
}

TEST_F(UpdateNowProcessTest, TheNoticeShowsTheMonthsAndCancelEndsWithNothingWritten)
{
    // The notice is a tab dialog: its close box comes from the screen-class library.
    ASSERT_TRUE(LoadAppPalettes());
    AppServices().env.nScreenWidth = 1024;
    const auto library = host::FromHostPath(std::string(VL_LIBRARY_DIR) + "/vl_res0.dll");
    ASSERT_TRUE(library.has_value());
    AppServices().env.hResourceLibrary = ::LoadLibrary(library->c_str());
    ASSERT_NE(AppServices().env.hResourceLibrary, nullptr);
    const DatabaseState before = State();
    std::vector<std::string> shown;
    auto notice = [&](int button, bool untick) {
        host::RunInNextModalLoop([&shown, button, untick](HWND h) {
            ui::dialog::Pump(h);
            auto* pDialog = static_cast<CUpdateNoticeDlg*>(CWnd::FromHandlePermanent(h));
            shown.clear();
            for (INT_PTR i = 0; i < pDialog->GetEntries().GetSize(); ++i)
                shown.push_back(std::string(pDialog->GetEntries()[i]));
            if (untick)
                ::SendMessageA(::GetDlgItem(h, IDC_UPDATE_NOTICE_SLEEP), BM_SETCHECK, BST_UNCHECKED, 0);
            ::SendMessageA(h, WM_COMMAND, button, 0);
        });
    };
    // Cancel with the box ticked: nothing fetched, nothing written; the manifest fetched stays
    // and its messages go to the message centre (here a library without its export, which says
    // so), not those of the manifest before it.
    fs::create_directories(Download());
    dir.Write("t/prog/download/online.upd", kOldManifest);
    Link("libptdtestnc.so", "libbulletin.so");
    Expect({kHandOver});
    notice(IDCANCEL, false);
    EXPECT_FALSE(Run(TRUE));
    EXPECT_EQ(Boxes(), std::vector<std::string>{kHandOver});
    EXPECT_EQ(dir.Read("t/prog/download/online.upd"), set.Read("online.upd"));
    fs::remove(dir.path() / "t" / "prog" / "libbulletin.so");
    EXPECT_EQ(shown, (std::vector<std::string>{"June 1999", "July 1999"}));
    EXPECT_TRUE(ObjectRequests().empty());
    EXPECT_EQ(Profile(VL_PRODUCT_SECTION, "Update Notice Sleep"), "");
    EXPECT_EQ(LastUpdate(), "");
    EXPECT_EQ(State(), before);

    // Update Now with the box ticked: 30 days of quiet from now.
    notice(IDOK, false);
    const long now = static_cast<long>(CTime::GetCurrentTime().GetTime());
    EXPECT_TRUE(Run(TRUE));
    const long sleep = std::stol(Profile(VL_PRODUCT_SECTION, "Update Notice Sleep"));
    EXPECT_GE(sleep, now + 30L * 86400);
    EXPECT_LE(sleep, now + 30L * 86400 + 60);

    // With nothing monthly left to fetch the notice does not come and the run ends quietly.
    EXPECT_FALSE(Run(TRUE));
    EXPECT_TRUE(Boxes().empty());
    ::FreeLibrary(AppServices().env.hResourceLibrary);
    AppServices().env.hResourceLibrary = NULL;
}

TEST_F(UpdateNowProcessTest, AManifestThatFailsItsChecksFetchesNothing)
{
    fs::create_directories(Download());
    dir.Write("t/prog/download/online.upd", kOldManifest);
    const struct {
        std::vector<std::string> lines;
        std::string box;
    } cases[] = {
        {{"UP:..\\..\\vl00i1se.ini", "UPSZ:10"}, CUpdateManifest::damagedText},
        {{"UP:up199913.001", "UPSZ:10"}, CUpdateManifest::damagedText},
        {{"FL:flg00600", "FLSZ:10"}, CUpdateManifest::damagedText},
        {{"UP:up199907.001", "UPSZ:10|20"}, "Invalid online.upd format.  Missing Article Update file size information."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        set.Write("online.upd", discbuilder::ManifestWithMessages(c.lines, {}));
        Expect({c.box});
        EXPECT_FALSE(Run());
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
        EXPECT_TRUE(ObjectRequests().empty());
        EXPECT_EQ(dir.Read("t/prog/download/online.upd"), set.Read("online.upd")) << "the reply verified: it stays";
        EXPECT_EQ(LastUpdate(), "");
    }
}

TEST_F(UpdateNowProcessTest, NothingIsLostWhenARunFails)
{
    const DatabaseState before = State();
    // The state after the first increment alone, from a run that stops there on purpose.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool firstIncrementStays;
    };
    const Case cases[] = {
        {"404 on an article update, then Cancel",
         [&] {
             server->AddFault("nph-get_object/up199907.001", Fault::WithStatus(404, "Not Found"));
             host::AnswerMessageBox("The July 1999 Update file download failed.", IDNO);
             host::AnswerMessageBox("Continue with Update process?", IDCANCEL);
         },
         false},
        {"404 on an increment, then No",
         [&] {
             server->AddFault("nph-get_object/flg00002.inc", Fault::WithStatus(404, "Not Found"));
             host::AnswerMessageBox("The Flag Increment File download failed.",
                                    IDNO);
         },
         true},
        {"a cut increment",
         [&] {
             server->AddFault("nph-get_object/flg00002.inc", Fault::Cut(40));
             host::AnswerMessageBox("The file transfer process has been interrupted.", IDCANCEL);
         },
         true},
        {"an increment with a bad record",
         [&] {
             set.Write("flg00002.inc", discbuilder::CheckedIncrementText(discbuilder::JoinTextLines(
                                           {"+|yb001999|A bad year|19x9|19990601120000|OC|HIS|d||001001"})));
             RewriteManifest();
             host::AnswerMessageBox("Update file flg00002.inc is damaged.", IDOK);
         },
         true},
        {"Stop during the second increment",
         [&] { server->AddFault("nph-get_object/flg00002.inc", Fault::SlowChunks(20, 200)); },
         true},
        {"the server gone",
         [&] {
             server->AddFault("nph-get_object/flg00002.inc", Fault::CloseFirst(), 0);
             host::AnswerMessageBoxWith("", [](const host::MessageBoxRecord& box) {
                 return (box.type & MB_TYPEMASK) == MB_RETRYCANCEL ? IDCANCEL : IDNO;
             });
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUpFresh();
        c.arrange();
        std::unique_ptr<CPoller> stopper;
        if (std::string(c.what).rfind("Stop", 0) == 0) {
            stopper = std::make_unique<CPoller>([this] {
                const auto requests = ObjectRequests();
                if (std::find(requests.begin(), requests.end(), "flg00002.inc") == requests.end())
                    return false;
                HWND hStop = ::FindWindowA(nullptr, "Stop Window");
                auto* pStop = static_cast<CModalStopWnd*>(CWnd::FromHandlePermanent(hStop));
                if (pStop == nullptr)
                    return false;
                pStop->OnStopPressed();
                return true;
            });
        }
        EXPECT_FALSE(Run());
        stopper.reset();
        DatabaseState expected = before;
        if (c.firstIncrementStays) {
            expected.lastIncrement = "flg00001.inc";
            expected.flagRows += 3;
            expected.browserRows += 3;
        }
        EXPECT_EQ(State(), expected);
        for (const std::string& name : DownloadFolder())
            EXPECT_EQ(name.find(".part"), std::string::npos) << name;
        EXPECT_EQ(dir.Read("t/prog/download/online.upd"), set.Read("online.upd")) << "the reply verified: it stays";
        EXPECT_EQ(LastUpdate(), "");
        if (c.firstIncrementStays && std::string(c.what).rfind("Stop", 0) != 0 &&
            std::string(c.what).find("bad record") == std::string::npos) {
            EXPECT_EQ(frame.status, "Update incomplete.") << "the reader went on without the item";
        }

        // The next clean run completes.
        server->ClearFaults();
        discbuilder::WriteUpdateSet(fs::path(VL_SAMPLE_DIR) / "updates", set.path());
        host::StepClock(2000);
        Boxes();
        EXPECT_TRUE(Run());
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(State().lastIncrement, "flg00003.inc");
        EXPECT_FALSE(LastUpdate().empty());
    }
}

TEST(UpdateNowCleanUpTest, OnlyTheDownloadFormsAndOnlyTheSuperseded)
{
    const char* const names[] = {
        "flg00001.inc", "FLG00002.INC", "flg00003.txt",            // increments go; another name stays
        "up199906.001", "up199906.002", "UP199906.003",            // the greatest version stays
        "up199907.001", "mb199906.001", "mb199906.002",
        "yb199907.rcv", "yb199907.001", "yb199908.rcv",            // "rcv" counts as "000"
        "brief199906.gif", "notes.txt", "up199906.001.bak", "online.upd", "yb001922.rcv",
    };
    CStringArray all;
    for (const char* name : names)
        all.Add(name);
    CStringArray superseded;
    CUpdateNowProcess::GetSuperseded(all, superseded);
    std::set<std::string> got;
    for (INT_PTR i = 0; i < superseded.GetSize(); ++i)
        got.insert(std::string(superseded[i]));
    EXPECT_EQ(got, (std::set<std::string>{"flg00001.inc", "FLG00002.INC", "up199906.001", "up199906.002",
                                          "mb199906.001", "yb199907.rcv"}));
}

}  // namespace
