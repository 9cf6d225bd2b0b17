// The connection engine's request side against the loopback update server: for each case the
// reports the caller gets and the output file it is left with. Every request keeps the same
// rules: 16464 first, exactly one final report, all reports on the requesting thread while it
// pumps, and an output file only after 16469 (no partial file left anywhere).
#include "PortixTestSupport.h"

#include <TestCertificate.h>

#include <host/ProcessLiveness.h>

#include <fstream>
#include <optional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace portixtest;
using updateserver::Fault;
namespace fs = std::filesystem;

namespace {

const size_t kBigSize = 300000;
const size_t kSmallSize = 5000;

class PortixContract : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The served folder holds two bodies made with different Pattern seeds, so a wrong file
        // cannot pass for the right one. It also holds online.upd, which nph-identify answers
        // with. The server starts once for the whole suite, and every test shares it.
        s_set = new TempDir;
        s_set->Write("big.bin", Pattern(kBigSize, 1));
        s_set->Write("small.bin", Pattern(kSmallSize, 2));
        s_set->Write("online.upd", Manifest());
        s_server = new updateserver::UpdateServer(updateserver::Options(s_set->str()));
        std::string error;
        ASSERT_TRUE(s_server->Start(error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        // The server goes before the folder it serves from. The pointers are reset to null so that
        // nothing can reach a freed object after the suite.
        delete s_set;
        s_server = nullptr;
        s_set = nullptr;
    }
    void SetUp() override
    {
        // Settings and faults are shared by the whole suite, so each test starts from the defaults
        // and no fault left by an earlier test can change its results.
        portix::host::ResetEngineSettings();
        s_server->ClearFaults();
    }
    void TearDown() override { portix::host::ResetEngineSettings(); }

    static std::string Manifest()
    {
        // Lines end in CRLF. IdentifyPostsItsFields expects the output to equal this text byte for
        // byte, and expects its length as the total reported with the begin report.
        return "FL:flg00002.inc|1200\r\nUP:up000001.rcv|300\r\nCHECKSUM:4711\r\nMSG:AB012345|1|Welcome\r\n";
    }
    static std::string Url(const std::string& name) { return s_server->BaseUrl() + name; }
    // Each test gets a fresh m_out, so these names never collide between tests.
    fs::path Out(const std::string& name = "out.bin") const { return m_out.path() / name; }

    // Runs a request to its final report, pumps until the engine has nothing left that could
    // report, and checks the common rules.
    void Run(CPortix& engine, Recorder& r)
    {
        ASSERT_EQ(engine.RequestUrl(&r), PTX_SUCCESS);
        // The wait for the final report comes first. The wait for idle comes second, so any report
        // that arrived late would be counted by CheckRules instead of being missed.
        ASSERT_TRUE(PumpUntil([&] { return r.Ended(); })) << r.Sequence();
        ASSERT_TRUE(PumpUntilEngineIdle());
        CheckRules(r);
    }

    void CheckRules(const Recorder& r)
    {
        // An empty list would make front() and Last() undefined, so this check must come first.
        ASSERT_FALSE(r.calls.empty());
        EXPECT_EQ(r.calls.front().major, PTX_XFER_PENDING) << r.Sequence();
        int finals = 0, begun = 0;
        long lastProgress = -1;
        for (const Call& c : r.calls) {
            // Each report must come on the thread that runs the test, which is the thread that
            // pumps.
            EXPECT_EQ(c.thread, GetCurrentThreadId());
            if (Recorder::IsFinal(c.major))
                ++finals;
            if (c.major == PTX_XFER_BEGUN) {
                ++begun;
                EXPECT_EQ(lastProgress, -1) << "progress before the transfer began: " << r.Sequence();
            }
            if (c.major == PTX_XFER_IN_PROCESS) {
                EXPECT_EQ(begun, 1) << r.Sequence();
                EXPECT_GT(c.minor, lastProgress) << r.Sequence();
                lastProgress = c.minor;
            }
        }
        EXPECT_EQ(finals, 1) << r.Sequence();
        EXPECT_TRUE(Recorder::IsFinal(r.Last().major)) << r.Sequence();
        EXPECT_LE(begun, 1);
        // The recorded output name is turned into a host path. If it cannot be, the path is empty,
        // fs::exists of an empty path is false, and the check then expects a non-ENDED final.
        const fs::path output = ::host::ToHostPath(static_cast<LPCSTR>(r.output)).value_or("");
        EXPECT_EQ(fs::exists(output), r.Last().major == PTX_XFER_ENDED) << r.Sequence();
        // The folder may not exist, as in the missing-folder case of OutputFileRules, so it is
        // listed only when present. Names with ".ptx" are the engine's partial files.
        if (fs::is_directory(output.parent_path())) {
            for (const std::string& name : FolderNames(output.parent_path()))
                EXPECT_EQ(name.find(".ptx"), std::string::npos) << "left behind: " << name;
        }
    }

    size_t RequestsOf(const std::string& name) const
    {
        // Each matching request adds 1, because the bool becomes 0 or 1.
        size_t n = 0;
        for (const auto& req : s_server->Requests())
            n += req.name == name;
        return n;
    }

    static TempDir* s_set;
    static updateserver::UpdateServer* s_server;
    // A new temporary folder for each test. It holds every output the test writes.
    TempDir m_out;
};

TempDir* PortixContract::s_set = nullptr;
updateserver::UpdateServer* PortixContract::s_server = nullptr;

// One row per server behaviour. The fault stays unset for a plain answer. A stallMs or bodyCap of
// 0 leaves the engine's default in place.
struct Case {
    const char* label;
    std::string name;
    std::optional<Fault> fault;
    long major;
    long minor;
    bool begins;
    std::string body;              // what the output holds when the transfer ends
    std::string minorDescAfter5;   // the reason after "NNN: ", when checked
    long stallMs = 0;
    std::int64_t bodyCap = 0;
};

TEST_F(PortixContract, EachServerBehaviourGivesItsReportsAndFile)
{
    // Expected bodies are rebuilt here with the same seeds as SetUpTestSuite, so the output can be
    // compared byte for byte.
    const std::string big = Pattern(kBigSize, 1), small = Pattern(kSmallSize, 2);
    const std::string bigName = "nph-get_object/big.bin", smallName = "nph-get_object/small.bin";
    const std::vector<Case> cases = {
        {"complete", bigName, {}, PTX_XFER_ENDED, long(kBigSize), true, big, ""},
        {"not found", "nph-get_object/missing.bin", {}, PTX_SERVER_ERROR, 404, false, "", "Not Found"},
        {"gone, with its reason", bigName, Fault::WithStatus(410, "This version is retired"), PTX_SERVER_ERROR, 410,
         false, "", "This version is retired"},
        {"precondition, with its reason", bigName, Fault::WithStatus(412, "Install the update disc first"),
         PTX_SERVER_ERROR, 412, false, "", "Install the update disc first"},
        {"server error", bigName, Fault::WithStatus(500), PTX_SERVER_ERROR, 500, false, "", ""},
        {"body cut short", bigName, Fault::Cut(1000), PTX_REMOTE_ERROR, PTX_REMOTE_CLOSED, true, "", ""},
        {"closed before the headers", bigName, Fault::CloseFirst(), PTX_REMOTE_ERROR, PTX_NO_VALID_HEADER, false, "",
         ""},
        {"stall past the read time-out", bigName, Fault::StallAfter(1000, 5000), PTX_REMOTE_ERROR,
         PTX_HOST_CONNECTION_LOST, true, "", "", 400},
        {"slow but complete", smallName, Fault::SlowChunks(1000, 120), PTX_XFER_ENDED, long(kSmallSize), true, small,
         "", 500},
        {"more declared than sent", bigName, Fault::LengthOff(100), PTX_REMOTE_ERROR, PTX_REMOTE_CLOSED, true, "", ""},
        {"less declared than sent", bigName, Fault::LengthOff(-100), PTX_XFER_ENDED, long(kBigSize - 100), true,
         big.substr(0, kBigSize - 100), ""},
        {"body over the size cap", bigName, {}, PTX_REMOTE_ERROR, PTX_ABORTED_LOCALLY, false, "", "", 0, 1000},
        {"redirect on the same host", "nph-get_object/moved.bin",
         Fault::RedirectTo(Fault::Where::SameHost, smallName), PTX_XFER_ENDED, long(kSmallSize), true, small, ""},
        {"redirect to another host", "nph-get_object/moved.bin",
         Fault::RedirectTo(Fault::Where::OtherHost, smallName), PTX_SERVER_ERROR, 302, false, "", ""},
        {"redirect to another scheme", "nph-get_object/moved.bin",
         Fault::RedirectTo(Fault::Where::OtherScheme, smallName), PTX_SERVER_ERROR, 302, false, "", ""},
    };
    // One engine object serves every case in turn. This also shows that one object can make
    // requests one after another.
    CPortix engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Faults are cleared so that only this case's fault applies to its name.
        s_server->ClearFaults();
        portix::host::EngineSettings settings;
        // The stall case uses a 400 ms time-out against a server that goes quiet for longer, so
        // the time-out ends it. The slow case uses 500 ms and still completes, so slow chunks that
        // keep arriving never trip the time-out.
        if (c.stallMs)
            settings.stallTimeoutMs = c.stallMs;
        // A cap of 1000 against a declared 300000 bytes ends the request before it begins, which
        // is why that case expects begins to be false.
        if (c.bodyCap)
            settings.bodyCap = c.bodyCap;
        portix::host::SetEngineSettings(settings);
        if (c.fault)
            s_server->AddFault(c.name, *c.fault);
        const size_t smallBefore = RequestsOf(smallName);

        // The case index gives each case its own file, for example case-0 and case-1. A file left
        // by one case cannot then be mistaken for the next case's output.
        const fs::path out = Out(std::string("case-") + std::to_string(&c - cases.data()));
        Recorder r(Url(c.name), out);
        Run(engine, r);
        EXPECT_EQ(r.Last().major, c.major) << r.Sequence();
        EXPECT_EQ(r.Last().minor, c.minor) << r.Sequence() << r.Last().minorDesc;
        EXPECT_EQ(r.Has(PTX_XFER_BEGUN), c.begins) << r.Sequence();
        if (c.major == PTX_XFER_ENDED) {
            // An ended case must leave exactly the body. For "less declared than sent", that is
            // the first 299900 bytes, which is 300000 minus 100, because the engine stops at the
            // declared length.
            EXPECT_TRUE(m_out.Read(out.filename().string()) == c.body) << "the output differs from the body";
            EXPECT_TRUE(r.Has(PTX_XFER_IN_PROCESS));
        }
        if (c.major == PTX_SERVER_ERROR) {
            ASSERT_GE(r.Last().minorDesc.size(), 5u);
            // The description starts with the three-digit status and ": ". For example, 404 gives
            // "404: ", and the reason follows from offset 5.
            EXPECT_EQ(r.Last().minorDesc.substr(0, 5), std::to_string(c.minor) + ": ");
            if (!c.minorDescAfter5.empty()) {
                EXPECT_EQ(r.Last().minorDesc.substr(5), c.minorDescAfter5);
            }
        }
        // Only redirect cases that did not end check this. For those, small.bin must have had no
        // new request.
        if (c.fault && c.fault->kind == Fault::Kind::Redirect && c.major != PTX_XFER_ENDED) {
            EXPECT_EQ(RequestsOf(smallName), smallBefore) << "a refused redirect was followed";
        }
    }
}

TEST_F(PortixContract, CompleteTransferReportsItsTotalsAndProgress)
{
    CPortix engine;
    Recorder r(Url("nph-get_object/big.bin"), Out());
    Run(engine, r);
    ASSERT_EQ(r.Last().major, PTX_XFER_ENDED) << r.Sequence();
    // At least four reports are expected: pending, begun, one or more progress reports and ended.
    ASSERT_GE(r.calls.size(), 4u) << r.Sequence();
    EXPECT_EQ(r.calls[1].major, PTX_XFER_BEGUN);
    // The begin report carries the HTTP status as its minor code and the declared length as its
    // total.
    EXPECT_EQ(r.calls[1].minor, 200);
    EXPECT_EQ(r.calls[1].total, long(kBigSize));
    // The last progress report, just before the final one, must have reached the full size.
    EXPECT_EQ(r.calls[r.calls.size() - 2].major, PTX_XFER_IN_PROCESS);
    EXPECT_EQ(r.calls[r.calls.size() - 2].minor, long(kBigSize));
    EXPECT_EQ(r.Last().total, long(kBigSize));
}

// The engine loads libcurl (and the TLS and name-service libraries it brings) with its first
// request: a program that makes the engine ready at start-up and never goes on line maps none.
TEST_F(PortixContract, LibcurlIsLoadedWithTheFirstRequestOnly)
{
    // The check scans this process's memory map for any mapping whose line names libcurl.
    auto mapped = [] {
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);)
            if (line.find("libcurl") != std::string::npos)
                return true;
        return false;
    };
    ASSERT_FALSE(mapped()) << "this test program must not link libcurl itself";
    CPortix engine;
    CAuthorizationInfo info;
    info.m_strHost = "127.0.0.1";
    EXPECT_EQ(engine.SetAuthorizationInfo(info), PTX_SUCCESS);
    engine.Close();
    EXPECT_FALSE(mapped());
    Recorder r(Url("nph-get_object/small.bin"), Out());
    Run(engine, r);
    EXPECT_EQ(r.Last().major, PTX_XFER_ENDED) << r.Sequence();
    EXPECT_TRUE(mapped());
}

TEST_F(PortixContract, UndeclaredLengthBeginsWithNoTotalAndTheCapStillHolds)
{
    CPortix engine;
    s_server->AddFault("nph-get_object/big.bin", Fault::Undeclared(8192));
    Recorder whole(Url("nph-get_object/big.bin"), Out("whole.bin"));
    Run(engine, whole);
    ASSERT_EQ(whole.Last().major, PTX_XFER_ENDED) << whole.Sequence();
    EXPECT_EQ(whole.calls[1].major, PTX_XFER_BEGUN);
    // With no declared length, the begin report gives a total of -1.
    EXPECT_EQ(whole.calls[1].total, -1);
    EXPECT_TRUE(m_out.Read("whole.bin") == Pattern(kBigSize, 1));

    portix::host::EngineSettings settings;
    // The cap is 100000 bytes, below the 300000 that are sent. Since no length is declared, the
    // request begins and is then stopped while the body arrives, unlike the declared case, which
    // ends before it begins.
    settings.bodyCap = 100000;
    portix::host::SetEngineSettings(settings);
    s_server->AddFault("nph-get_object/big.bin", Fault::Undeclared(8192));
    Recorder capped(Url("nph-get_object/big.bin"), Out("capped.bin"));
    Run(engine, capped);
    EXPECT_TRUE(capped.Has(PTX_XFER_BEGUN));
    EXPECT_EQ(capped.Last().major, PTX_REMOTE_ERROR) << capped.Sequence();
    EXPECT_EQ(capped.Last().minor, PTX_ABORTED_LOCALLY);
}

TEST_F(PortixContract, IdentifyPostsItsFieldsAndBeginsWith250WhenMessagesWait)
{
    CPortix engine;
    CMapStringToString fields;
    fields.SetAt("ISP_USED", "ptdgenrc.dll");
    fields.SetAt("VERSION", "3.0.3.508");
    // The value holds a space, "&", "=", "/" and a byte above 0x7F. It must reach the server's
    // form unchanged, which checks the engine's form encoding.
    fields.SetAt("NOTE", "a b&c=d/\xe9");
    Recorder r(Url("nph-identify"), Out("online.tmp"));
    // Giving the record fields makes the request a POST with these fields, as the server's record
    // of the request confirms below.
    r.m_pFields = &fields;
    Run(engine, r);
    ASSERT_EQ(r.Last().major, PTX_XFER_ENDED) << r.Sequence();
    EXPECT_EQ(r.calls[1].major, PTX_XFER_BEGUN);
    // The begin report gives 250 here, not the 200 seen on a plain download.
    EXPECT_EQ(r.calls[1].minor, 250);
    EXPECT_EQ(r.calls[1].total, long(Manifest().size()));
    EXPECT_EQ(m_out.Read("online.tmp"), Manifest());

    const auto requests = s_server->Requests();
    const auto& last = requests.back();
    EXPECT_EQ(last.method, "POST");
    EXPECT_EQ(last.name, "nph-identify");
    EXPECT_EQ(last.form.at("ISP_USED"), "ptdgenrc.dll");
    EXPECT_EQ(last.form.at("VERSION"), "3.0.3.508");
    EXPECT_EQ(last.form.at("NOTE"), "a b&c=d/\xe9");
}

TEST_F(PortixContract, RefusedRequestsAnswerAtOnceAndReportNothing)
{
    struct Refusal {
        const char* url;
        int code;
    };
    const std::string port = std::to_string(s_server->Port());
    const std::vector<Refusal> refusals = {
        {"", PTX_URL_PARSE_ERROR},
        {"not an address", PTX_URL_PARSE_ERROR},
        {"http://", PTX_URL_PARSE_ERROR},
        {"ftp://127.0.0.1/online/nph-identify", PTX_URL_UNSUPPORTED_SERVICE},
        {"file:///etc/passwd", PTX_URL_UNSUPPORTED_SERVICE},
        {"gopher://127.0.0.1:70/", PTX_URL_UNSUPPORTED_SERVICE},
    };
    CPortix engine;
    for (const Refusal& f : refusals) {
        SCOPED_TRACE(f.url);
        Recorder r(f.url, Out());
        // Each refusal comes back from RequestUrl at once. The pump that follows must not deliver
        // any report for it.
        EXPECT_EQ(engine.RequestUrl(&r), f.code);
        ASSERT_TRUE(PumpUntilEngineIdle());
        EXPECT_TRUE(r.calls.empty()) << r.Sequence();
    }
    Recorder noOutput(Url("nph-identify"), Out());
    // A record with no output file is refused with the file error, before any URL is used.
    noOutput.m_pOutputFile = nullptr;
    EXPECT_EQ(engine.RequestUrl(&noOutput), PTX_DEST_FILE_ERROR);
    EXPECT_EQ(engine.RequestUrl(nullptr), PTX_URL_PARSE_ERROR);

    // The same record twice while the first is in flight.
    Recorder twice(Url("nph-get_object/small.bin"), Out());
    ASSERT_EQ(engine.RequestUrl(&twice), PTX_SUCCESS);
    // A second request with a record that is still in flight is refused. The first request keeps
    // running and still ends with exactly one final report.
    EXPECT_EQ(engine.RequestUrl(&twice), PTX_UNKNOWN_ERROR);
    ASSERT_TRUE(PumpUntil([&] { return twice.Ended(); }));
    ASSERT_TRUE(PumpUntilEngineIdle());
    CheckRules(twice);
}

TEST_F(PortixContract, CancelMidTransferEndsOnceAndLeavesNoFile)
{
    // Slowing the body keeps the transfer running long enough for the cancel below to arrive
    // mid-transfer.
    s_server->AddFault("nph-get_object/big.bin", Fault::SlowChunks(4096, 40));
    CPortix engine;
    Recorder r(Url("nph-get_object/big.bin"), Out());
    ASSERT_EQ(engine.RequestUrl(&r), PTX_SUCCESS);
    ASSERT_TRUE(PumpUntil([&] { return r.Has(PTX_XFER_IN_PROCESS); })) << r.Sequence();
    // The engine load reports one running transfer while the body is still arriving.
    EXPECT_EQ(portix::host::GetEngineLoad().transfers, 1u) << "the engine counts the running transfer";
    EXPECT_EQ(engine.Cancel(&r), PTX_SUCCESS);
    EXPECT_EQ(engine.Cancel(&r), PTX_SUCCESS);  // twice: still one cancel
    ASSERT_TRUE(PumpUntil([&] { return r.Ended(); }));
    ASSERT_TRUE(PumpUntilEngineIdle());
    CheckRules(r);
    EXPECT_EQ(r.Last().major, PTX_XFER_CANCELLED);

    // Once ended, a cancel does nothing.
    const size_t calls = r.calls.size();
    // Cancelling a request that has already ended is refused, and the pump below must add no
    // report.
    EXPECT_EQ(engine.Cancel(&r), PTX_UNKNOWN_ERROR);
    ASSERT_TRUE(PumpUntilEngineIdle());
    EXPECT_EQ(r.calls.size(), calls);
}

TEST_F(PortixContract, CancelAfterTheTransferEndedButBeforeItsReportDoesNothing)
{
    CPortix engine;
    Recorder r(Url("nph-get_object/small.bin"), Out());
    ASSERT_EQ(engine.RequestUrl(&r), PTX_SUCCESS);
    // Ended on the worker, its reports queued and not yet delivered.
    ASSERT_TRUE(waits::WaitUntil([] { return portix::host::GetEngineLoad().transfers == 0; }));
    EXPECT_EQ(engine.Cancel(&r), PTX_UNKNOWN_ERROR);
    ASSERT_TRUE(PumpUntil([&] { return r.Ended(); }));
    ASSERT_TRUE(PumpUntilEngineIdle());
    CheckRules(r);
    EXPECT_EQ(r.Last().major, PTX_XFER_ENDED);
}

TEST_F(PortixContract, CloseCancelsEveryRequestOfItsObjectOnly)
{
    // Both a and b fetch big.bin, so both stay slow enough to be running when Close is called.
    s_server->AddFault("nph-get_object/big.bin", Fault::SlowChunks(4096, 40), 2);
    CPortix closing, other;
    Recorder a(Url("nph-get_object/big.bin"), Out("a.bin"));
    Recorder b(Url("nph-get_object/big.bin"), Out("b.bin"));
    Recorder c(Url("nph-get_object/small.bin"), Out("c.bin"));
    ASSERT_EQ(closing.RequestUrl(&a), PTX_SUCCESS);
    ASSERT_EQ(closing.RequestUrl(&b), PTX_SUCCESS);
    // Waiting until a and b have both begun means that Close cancels transfers in progress, not
    // requests that are still pending.
    ASSERT_TRUE(PumpUntil([&] { return a.Has(PTX_XFER_BEGUN) && b.Has(PTX_XFER_BEGUN); }));
    ASSERT_EQ(other.RequestUrl(&c), PTX_SUCCESS);
    // An engine object's end ends nothing: its request runs on and reports.
    Recorder d(Url("nph-get_object/small.bin"), Out("d.bin"));
    {
        // shortLived is destroyed at the end of this block while d is running. d must still end
        // normally.
        CPortix shortLived;
        ASSERT_EQ(shortLived.RequestUrl(&d), PTX_SUCCESS);
    }
    // Close cancels only a and b. c belongs to another engine object, and d belongs to one that
    // has already gone.
    EXPECT_EQ(closing.Close(), PTX_SUCCESS);
    ASSERT_TRUE(PumpUntil([&] { return a.Ended() && b.Ended() && c.Ended() && d.Ended(); }));
    ASSERT_TRUE(PumpUntilEngineIdle());
    for (Recorder* r : {&a, &b, &c, &d})
        CheckRules(*r);
    EXPECT_EQ(d.Last().major, PTX_XFER_ENDED);
    EXPECT_EQ(a.Last().major, PTX_XFER_CANCELLED);
    EXPECT_EQ(b.Last().major, PTX_XFER_CANCELLED);
    EXPECT_EQ(c.Last().major, PTX_XFER_ENDED);
}

TEST_F(PortixContract, ReportsWaitForThePumpOfTheRequestingThread)
{
    CPortix engine;
    Recorder r(Url("nph-get_object/small.bin"), Out());
    ASSERT_EQ(engine.RequestUrl(&r), PTX_SUCCESS);
    // The transfer is over on the worker; its reports wait for this thread.
    ASSERT_TRUE(waits::WaitUntil([] { return portix::host::GetEngineLoad().transfers == 0; }));
    EXPECT_TRUE(r.calls.empty()) << "a report came without a pump: " << r.Sequence();
    // At least two reports are queued: the pending report and the final one.
    EXPECT_GE(portix::host::GetEngineLoad().reports, 2u) << "the engine counts the reports waiting for the pump";
    // The output appears only with the delivery of its final report, not when the worker finishes.
    EXPECT_FALSE(fs::exists(Out())) << "the output appeared before its report";

    // A request of another thread is reported there, while that thread pumps; this thread's
    // pump meanwhile gets only its own.
    DWORD otherThread = 0;
    std::vector<Call> otherCalls;
    // The worker thread uses its own engine object and pumps for itself. Its calls are copied out
    // before the thread ends, so they can be read after join.
    std::thread worker([&] {
        otherThread = GetCurrentThreadId();
        CPortix own;
        Recorder o(Url("nph-get_object/big.bin"), Out("other.bin"));
        if (own.RequestUrl(&o) == PTX_SUCCESS)
            PumpUntil([&] { return o.Ended(); });
        otherCalls = o.calls;
    });
    ASSERT_TRUE(PumpUntil([&] { return r.Ended(); }));
    worker.join();
    ASSERT_TRUE(PumpUntilEngineIdle());
    CheckRules(r);
    EXPECT_EQ(r.Last().major, PTX_XFER_ENDED);
    ASSERT_FALSE(otherCalls.empty());
    EXPECT_EQ(otherCalls.back().major, PTX_XFER_ENDED);
    for (const Call& c : otherCalls)
        EXPECT_EQ(c.thread, otherThread);
}

TEST_F(PortixContract, SetXferEndInAReportEndsTheRequestThere)
{
    s_server->AddFault("nph-get_object/big.bin", Fault::SlowChunks(4096, 40));
    CPortix engine;
    Recorder r(Url("nph-get_object/big.bin"), Out());
    // When the begin report arrives, the callback ends the request. After that there must be no
    // further report, no output and no partial file.
    r.onCall = [](Recorder&, CRequestNotification& n) {
        if (n.m_pStatus->GetMajorCode() == PTX_XFER_BEGUN)
            n.m_pStatus->SetXferEnd();
    };
    ASSERT_EQ(engine.RequestUrl(&r), PTX_SUCCESS);
    ASSERT_TRUE(PumpUntil([&] { return r.Has(PTX_XFER_BEGUN); }));
    ASSERT_TRUE(PumpUntilEngineIdle());
    EXPECT_EQ(r.Last().major, PTX_XFER_BEGUN) << "reports after SetXferEnd: " << r.Sequence();
    // A request ended by SetXferEnd counts as finished, so a later cancel is refused.
    EXPECT_EQ(engine.Cancel(&r), PTX_UNKNOWN_ERROR);
    EXPECT_FALSE(fs::exists(Out()));
    // The whole output folder is empty, so no partial file was left behind either.
    EXPECT_TRUE(FolderNames(m_out.path()).empty());

    // On a final report it only marks the record.
    CStatus final;
    // On a status that is already final, SetXferEnd leaves the major code as it was.
    final.SetMajor(PTX_SERVER_ERROR, "x");
    final.SetXferEnd();
    EXPECT_EQ(final.GetMajorCode(), PTX_SERVER_ERROR);
}

// A caller may free a request in its callback once the engine is done with it and make the next
// one at once; the allocator may give the next record the same address. The engine takes it as a
// new request (the same record made again stands for a record at the same address).
TEST_F(PortixContract, ACallbackMayRequestAgainWithTheRecordItIsDoneWith)
{
    struct Reuse {
        const char* label;
        std::string first;
        long when;        // the report whose callback requests again
        bool setXferEnd;  // the callback ends the first request itself
    };
    const std::vector<Reuse> cases = {
        {"after the end", "nph-get_object/small.bin", PTX_XFER_ENDED, false},
        {"after a failure", "nph-get_object/missing.bin", PTX_SERVER_ERROR, false},
        {"after SetXferEnd", "nph-get_object/big.bin", PTX_XFER_BEGUN, true},
    };
    CPortix engine;
    for (const Reuse& c : cases) {
        SCOPED_TRACE(c.label);
        s_server->AddFault("nph-get_object/big.bin", Fault::SlowChunks(4096, 40));
        fs::remove(Out("first.bin"));
        fs::remove(Out("second.bin"));
        Recorder r(Url(c.first), Out("first.bin"));
        int again = 0;
        size_t firstCalls = 0;
        r.onCall = [&](Recorder& self, CRequestNotification& n) {
            if (again != 0 || n.m_pStatus->GetMajorCode() != c.when)
                return;
            if (c.setXferEnd)
                n.m_pStatus->SetXferEnd();
            firstCalls = self.calls.size();
            self.url = Url("nph-get_object/small.bin").c_str();
            self.output = ::host::FromHostPath(Out("second.bin").string()).value_or("").c_str();
            again = engine.RequestUrl(&self);
        };
        ASSERT_EQ(engine.RequestUrl(&r), PTX_SUCCESS);
        // r.Ended() is already true after the first request's final report. The extra condition
        // waits until the second request has added reports of its own, or until the request was
        // refused.
        ASSERT_TRUE(PumpUntil([&] { return again != 0 && (again != PTX_SUCCESS || r.calls.size() > firstCalls) && r.Ended(); }))
            << r.Sequence();
        ASSERT_TRUE(PumpUntilEngineIdle());
        ASSERT_EQ(again, PTX_SUCCESS) << "the record was refused: " << r.Sequence();

        // The first request's reports end where the callback requested again.
        ASSERT_GE(firstCalls, 1u);
        EXPECT_EQ(r.calls[firstCalls - 1].major, c.when) << r.Sequence();
        for (size_t i = 0; i + 1 < firstCalls; ++i)
            EXPECT_FALSE(Recorder::IsFinal(r.calls[i].major)) << r.Sequence();
        // Only a first request that ended normally leaves its file. A failure or SetXferEnd leaves
        // none.
        EXPECT_EQ(fs::exists(Out("first.bin")), c.when == PTX_XFER_ENDED);

        // The second is a request of its own, with all its reports and its file.
        Recorder second(Url("nph-get_object/small.bin"), Out("second.bin"));
        // A recorder is built only to hold the second request's slice of the calls, so CheckRules
        // can judge that slice on its own, including the second.bin file.
        second.calls.assign(r.calls.begin() + static_cast<std::ptrdiff_t>(firstCalls), r.calls.end());
        CheckRules(second);
        EXPECT_EQ(second.Last().major, PTX_XFER_ENDED) << r.Sequence();
        EXPECT_TRUE(m_out.Read("second.bin") == Pattern(kSmallSize, 2));
        s_server->ClearFaults();
    }
}

TEST_F(PortixContract, IdentityGoesOnlyToItsHost)
{
    // An identity with an empty host is refused. SetAuthorizationInfo is static, so the identity
    // applies to every engine object.
    CAuthorizationInfo none("id", "id", "Veltra_Token", "");
    EXPECT_EQ(CPortix::SetAuthorizationInfo(none), PTX_HOST_NAME_REQUIRED);

    struct HostCase {
        std::string host;
        bool sent;
    };
    const std::string port = std::to_string(s_server->Port());
    // The cases are: the bare host, which matches any port; the host with the server's port; the
    // same host with a different port; and a different name. Only the first two send credentials
    // to the server.
    const std::vector<HostCase> hosts = {
        {"127.0.0.1", true}, {"127.0.0.1:" + port, true}, {"127.0.0.1:1", false}, {"updates.example", false}};
    CPortix engine;
    for (const HostCase& h : hosts) {
        SCOPED_TRACE(h.host);
        CAuthorizationInfo info("VL-4711", "secret", "Veltra_Token", h.host.c_str());
        ASSERT_EQ(CPortix::SetAuthorizationInfo(info), PTX_SUCCESS);
        // Through a redirect on the same host: both hops are the configured host's.
        s_server->AddFault("nph-get_object/moved.bin",
                           Fault::RedirectTo(Fault::Where::SameHost, "nph-get_object/small.bin"));
        const size_t before = s_server->Requests().size();
        Recorder r(Url("nph-get_object/moved.bin"), Out());
        Run(engine, r);
        EXPECT_EQ(r.Last().major, PTX_XFER_ENDED);
        const auto requests = s_server->Requests();
        // The redirect makes two requests, moved.bin and then small.bin. Each of them must carry
        // credentials, or neither must.
        ASSERT_EQ(requests.size(), before + 2);
        for (size_t i = before; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].hasCredentials, h.sent) << requests[i].name;
            if (h.sent) {
                EXPECT_EQ(requests[i].user, "VL-4711");
                EXPECT_EQ(requests[i].password, "secret");
            }
        }
        fs::remove(Out());
    }
    CAuthorizationInfo nowhere("VL-4711", "secret", "Veltra_Token", "updates.example");
    // The identity is left bound to a host the tests never contact. Later tests then send no
    // credentials to the shared server.
    CPortix::SetAuthorizationInfo(nowhere);
}

TEST_F(PortixContract, TooManyRedirectsAreRefused)
{
    // moved.bin redirects to itself. The engine follows three redirects, then reports the last 302
    // as a server error.
    s_server->AddFault("nph-get_object/loop.bin",
                       Fault::RedirectTo(Fault::Where::SameHost, "nph-get_object/loop.bin"), 0);
    CPortix engine;
    Recorder r(Url("nph-get_object/loop.bin"), Out());
    Run(engine, r);
    EXPECT_EQ(r.Last().major, PTX_SERVER_ERROR);
    EXPECT_EQ(r.Last().minor, 302);
    EXPECT_EQ(RequestsOf("nph-get_object/loop.bin"), 4u);  // the request and three redirects
}

TEST_F(PortixContract, OutputFileRules)
{
    CPortix engine;
    // A folder that does not exist: the file cannot be made.
    {
        // The parent folder is missing, so the file cannot be created and the final report is the
        // file error. CheckRules skips the folder scan in this case.
        Recorder r(Url("nph-get_object/small.bin"), m_out.path() / "missing" / "out.bin");
        Run(engine, r);
        EXPECT_EQ(r.Last().major, PTX_DEST_FILE_ERROR) << r.Sequence();
    }
    // A failed transfer leaves an earlier output as it was.
    {
        m_out.Write("kept.bin", "earlier");
        Recorder r(Url("nph-get_object/missing.bin"), Out("kept.bin"));
        // The request fails with 404. The earlier content must survive, because the engine only
        // replaces the output once a transfer has ended.
        ASSERT_EQ(engine.RequestUrl(&r), PTX_SUCCESS);
        ASSERT_TRUE(PumpUntil([&] { return r.Ended(); }));
        EXPECT_EQ(r.Last().major, PTX_SERVER_ERROR);
        EXPECT_EQ(m_out.Read("kept.bin"), "earlier");
        fs::remove(Out("kept.bin"));
    }
    // An output that is a symbolic link is replaced; what it pointed to is not written through.
    {
        m_out.Write("victim.txt", "untouched");
        // The output name is a symbolic link to victim.txt. The download must replace the link
        // itself and leave the target's content as it was.
        fs::create_symlink(m_out.path() / "victim.txt", Out("link.bin"));
        Recorder r(Url("nph-get_object/small.bin"), Out("link.bin"));
        ASSERT_EQ(engine.RequestUrl(&r), PTX_SUCCESS);
        ASSERT_TRUE(PumpUntil([&] { return r.Ended(); }));
        EXPECT_EQ(r.Last().major, PTX_XFER_ENDED);
        EXPECT_FALSE(fs::is_symlink(Out("link.bin")));
        EXPECT_TRUE(m_out.Read("link.bin") == Pattern(kSmallSize, 2));
        EXPECT_EQ(m_out.Read("victim.txt"), "untouched");
    }
}

TEST_F(PortixContract, PartialFilesOfEndedProcessesGoWithTheNextRequestIntoTheirFolder)
{
    // A process that has ended (reaped, so that its pid names no process), and two that run.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child exits at once. Reaping it with waitpid frees its pid, so the pid names no process.
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string ended = std::to_string(child);
    // The parent of the test process is running, so its pid serves as the id of a writer that
    // still runs.
    const std::string running = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    // Names with the writer's start time: the one the process with that id has, or another (a
    // process that had the id before it and has ended).
    const std::uint64_t runningStarted = host::ProcessStartTime(::getppid());
    const std::uint64_t selfStarted = host::ProcessStartTime(::getpid());
    ASSERT_NE(runningStarted, 0u);
    ASSERT_NE(selfStarted, 0u);
    const std::string runningNow = running + "." + std::to_string(runningStarted);
    // A start time one below the real one names a process that held this id before and has since
    // ended.
    const std::string runningBefore = running + "." + std::to_string(runningStarted - 1);
    const std::string selfNow = self + "." + std::to_string(selfStarted);
    const std::string selfBefore = self + "." + std::to_string(selfStarted - 1);

    // Names with the writer's mark (its life token in hexadecimal, and its pid namespace): a token
    // that a running process holds (a forked child that takes its own), one that nobody holds; a
    // pid namespace of this process's, or another's (whose ids mean nothing here).
    int up[2], release[2];
    ASSERT_EQ(::pipe(up), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::close(release[1]);
        const std::uint64_t token = host::CurrentProcessMark().token;
        char byte;
        ::_exit(::write(up[1], &token, sizeof token) == sizeof token && ::read(release[0], &byte, 1) >= 0 ? 0 : 1);
    }
    std::uint64_t heldToken = 0;
    // The parent blocks until the holder has sent its own token. From then until release, that
    // token belongs to a process that is running.
    ASSERT_EQ(::read(up[0], &heldToken, sizeof heldToken), static_cast<ssize_t>(sizeof heldToken));
    ASSERT_NE(heldToken, 0u);
    const host::ProcessMark own = host::CurrentProcessMark();
    ASSERT_NE(own.token, 0u);
    ASSERT_NE(own.pidNamespace, 0u);
    auto hex = [](std::uint64_t token) {
        char digits[17];
        // The token is written in lowercase hex without leading zeros. The largest value has 16
        // digits, which plus the terminator fills digits[17].
        std::snprintf(digits, sizeof digits, "%llx", static_cast<unsigned long long>(token));
        return std::string(digits);
    };
    auto marked = [&](const std::string& ids, std::uint64_t token, std::uint64_t pidNamespace) {
        // The form is ids_token.namespace, for example "1234.5678_1f.42" when the start time is
        // also given.
        return ids + "_" + hex(token) + "." + std::to_string(pidNamespace);
    };
    // XOR with a non-zero constant gives a value different from the held token. The test treats
    // that value as one no process holds.
    const std::uint64_t nobodysToken = heldToken ^ 0x5a5a5a5aULL;
    // One more than this process's pid namespace gives a different namespace.
    const std::uint64_t otherNamespace = own.pidNamespace + 1;

    const fs::path folder = m_out.path() / "dl";
    fs::create_directories(folder);
    // Every name in this list must be gone after the request, because each names a writer that can
    // no longer be writing.
    const std::vector<std::string> leftovers = {
        "up199907.001.part.ptx" + ended + "-3", "online.tmp.ptx" + ended + "-1",
        "up199907.001.part.ptx" + ended + ".12345-3",  // the writer has ended
        "online.tmp.ptx" + runningBefore + "-2",        // its id has gone to another process since
        "online.tmp.ptx" + selfBefore + "-3",           // ... to this process
        // Its token held by nobody, in another pid namespace: its id here is another process's.
        "online.tmp.ptx" + marked(runningNow, nobodysToken, otherNamespace) + "-5",
        "online.tmp.ptx" + marked(selfNow, nobodysToken, otherNamespace) + "-6",
        // ... in this one: a writer that ended, whose id has gone to another process since.
        "online.tmp.ptx" + marked(runningBefore, nobodysToken, own.pidNamespace) + "-7",
        "online.tmp.ptx" + marked(ended, nobodysToken, own.pidNamespace) + "-8",
    };
    // These must survive. Some are partial files whose writer may still be running, and the
    // malformed names do not match the engine's pattern at all. out.bin is overwritten by the
    // request itself.
    const std::vector<std::string> kept = {
        "online.tmp.ptx" + running + "-1",     // its process still runs
        "online.tmp.ptx" + runningNow + "-4",  // the same, its start time told
        "online.tmp.ptx" + self + "-9999",     // this process's own
        "online.tmp.ptx" + selfNow + "-9998",  // the same, its start time told
        "online.tmp.ptx" + marked(selfNow, own.token, own.pidNamespace) + "-9997",  // the same, its mark told
        // A writer of another pid namespace whose token is held: whatever its id names here.
        "online.tmp.ptx" + marked(ended, heldToken, otherNamespace) + "-5",
        "online.tmp.ptx" + ended + "_" + hex(heldToken) + "-6",  // no namespace told
        // Its token held by nobody here, but its id (and start time) running in this pid namespace:
        // the writer of another shared state's, whose lock is elsewhere.
        "online.tmp.ptx" + marked(runningNow, nobodysToken, own.pidNamespace) + "-7",
        "notes.ptx" + ended + "_-1", "notes.ptx" + ended + "_0a-1", "notes.ptx" + ended + "_A1-1",
        "notes.ptx" + ended + "_12345678901234567-1", "notes.ptx" + ended + "_1.-1", "notes.ptx" + ended + "_1.0-1",
        "notes.ptx" + ended,                   // not the engine's form
        "notes.ptx" + ended + "-",             "notes.ptx" + ended + "-0", "notes.ptx0" + ended + "-1",
        "notes.ptx" + ended + "-1.txt",        "notes.ptx" + ended + ".-1", "notes.ptx" + ended + ".0-1",
        "notes.ptx" + ended + ".012-1",        "notes.ptx" + ended + ".12a-1", "notes.ptx" + ended + ".1.2-1",
        "notes.ptx" + ended + ".123456789012345678901-1", "out.bin",
    };
    for (const std::string& name : leftovers)
        m_out.Write("dl/" + name, "partial");
    for (const std::string& name : kept)
        m_out.Write("dl/" + name, "kept");
    fs::create_directories(folder / ("folder.ptx" + ended + "-2"));
    fs::create_symlink(folder / "out.bin", folder / ("link.ptx" + ended + "-2"));
    // Another folder's leftovers are not this request's business.
    m_out.Write("other.ptx" + ended + "-1", "elsewhere");

    CPortix engine;
    Recorder r(Url("nph-get_object/small.bin"), folder / "out.bin");
    ASSERT_EQ(engine.RequestUrl(&r), PTX_SUCCESS);
    ASSERT_TRUE(PumpUntil([&] { return r.Ended(); })) << r.Sequence();
    EXPECT_EQ(r.Last().major, PTX_XFER_ENDED) << r.Sequence();

    std::vector<std::string> expected = kept;
    expected.push_back("folder.ptx" + ended + "-2");
    expected.push_back("link.ptx" + ended + "-2");
    // FolderNames must return names in sorted order for this comparison to hold, so the expected
    // list is sorted to match.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(folder), expected);
    EXPECT_TRUE(fs::exists(Out("other.ptx" + ended + "-1")));
    fs::remove(Out("other.ptx" + ended + "-1"));
    fs::remove_all(folder);
    ::close(release[1]);
    EXPECT_EQ(::waitpid(holder, nullptr, 0), holder);
    for (int fd : {up[0], up[1], release[0]})
        ::close(fd);
}

TEST_F(PortixContract, RefusedConnectionIsARemoteFailure)
{
    // A port that was free a moment ago: nothing listens there.
    updateserver::UpdateServer probe(updateserver::Options(s_set->str()));
    std::string error;
    ASSERT_TRUE(probe.Start(error)) << error;
    const std::string url = probe.BaseUrl() + "nph-identify";
    probe.Stop();
    CPortix engine;
    Recorder r(url, Out());
    Run(engine, r);
    EXPECT_EQ(r.Last().major, PTX_REMOTE_ERROR);
    EXPECT_EQ(r.Last().minor, PTX_REMOTE_FAILURE);
}

TEST(PortixHttps, CertificateMadeForTheTestVerifiesAndOthersDoNot)
{
    TempDir certs, set;
    set.Write("small.bin", Pattern(kSmallSize, 2));
    std::string error;
    const std::string trusted = (certs.path() / "trusted.pem").string();
    const std::string stranger = (certs.path() / "stranger.pem").string();
    const std::string misnamed = (certs.path() / "misnamed.pem").string();
    ASSERT_TRUE(updateserver::MakeSelfSignedCertificate(trusted, (certs.path() / "trusted.key").string(),
                                                        "127.0.0.1", "IP:127.0.0.1", error)) << error;
    ASSERT_TRUE(updateserver::MakeSelfSignedCertificate(stranger, (certs.path() / "stranger.key").string(),
                                                        "127.0.0.1", "IP:127.0.0.1", error)) << error;
    ASSERT_TRUE(updateserver::MakeSelfSignedCertificate(misnamed, (certs.path() / "misnamed.key").string(),
                                                        "elsewhere.invalid", "DNS:elsewhere.invalid", error)) << error;
    // The engine trusts the first certificate and the misnamed one.
    std::ofstream(certs.path() / "trust.pem") << certs.Read("trusted.pem") << certs.Read("misnamed.pem");
    portix::host::EngineSettings settings;
    settings.certificateFile = (certs.path() / "trust.pem").string();
    portix::host::SetEngineSettings(settings);

    struct TlsCase {
        const char* label;
        std::string cert;
        std::string key;
        bool verifies;
    };
    const std::vector<TlsCase> cases = {
        {"made for the test", trusted, (certs.path() / "trusted.key").string(), true},
        {"not trusted", stranger, (certs.path() / "stranger.key").string(), false},
        {"for another name", misnamed, (certs.path() / "misnamed.key").string(), false},
    };
    CPortix engine;
    TempDir out;
    for (const TlsCase& c : cases) {
        SCOPED_TRACE(c.label);
        updateserver::Options options;
        options.folder = set.str();
        options.certificateFile = c.cert;
        options.keyFile = c.key;
        updateserver::UpdateServer server(options);
        ASSERT_TRUE(server.Start(error)) << error;
        // Giving the server a certificate and key makes its base URL https.
        ASSERT_EQ(server.BaseUrl().substr(0, 8), "https://");
        Recorder r(server.BaseUrl() + "nph-get_object/small.bin", out.path() / "out.bin");
        ASSERT_EQ(engine.RequestUrl(&r), PTX_SUCCESS);
        ASSERT_TRUE(PumpUntil([&] { return r.Ended(); })) << r.Sequence();
        ASSERT_TRUE(PumpUntilEngineIdle());
        // There is no fixture here, so instead of CheckRules the test itself checks for exactly
        // one final report.
        int finals = 0;
        for (const Call& call : r.calls)
            finals += Recorder::IsFinal(call.major);
        EXPECT_EQ(finals, 1);
        if (c.verifies) {
            EXPECT_EQ(r.Last().major, PTX_XFER_ENDED) << r.Sequence() << r.Last().minorDesc;
            EXPECT_TRUE(out.Read("out.bin") == Pattern(kSmallSize, 2));
        } else {
            EXPECT_EQ(r.Last().major, PTX_REMOTE_ERROR) << r.Sequence();
            EXPECT_EQ(r.Last().minor, PTX_REMOTE_FAILURE);
            EXPECT_NE(r.Last().minorDesc.find("certificate"), std::string::npos) << r.Last().minorDesc;
            EXPECT_FALSE(fs::exists(out.path() / "out.bin"));
            // The handshake must fail before any HTTP request, so the server records none.
            EXPECT_TRUE(server.Requests().empty()) << "a request reached a server that did not verify";
        }
        // The output is removed so that the next case's existence check starts from a clean
        // folder.
        fs::remove(out.path() / "out.bin");
    }
    portix::host::ResetEngineSettings();
}

}  // namespace
