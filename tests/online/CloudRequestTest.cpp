// The online manager's requests against the loopback update server, through the real engine and
// the scripted dialer: the updates file (renewed, messages waiting, a failure with No, a cut body
// retried, Stop mid-transfer, a damaged reply kept aside), single files of every download kind
// (checked by size and checksum, hostile names refused before any request), the article an
// article window opens, the web address checks, and the request tokens' percentage.
#include "CloudTestSupport.h"

#include "base/DataFolders.h"
#include "base/OnlineReference.h"
#include "base/Rin.h"
#include "online/ConnectionStatusText.h"
#include "online/DownloadName.h"
#include "online/GetObjectToken.h"
#include "online/ModalStopWnd.h"
#include "online/UpdateProcessStatus.h"
#include "widgets/StatusWin.h"

#include <Poller.h>
#include <ChecksumTextWriter.h>
#include <MessageLinesWriter.h>
#include <UpdateServer.h>

#include <functional>

using namespace cloudtest;
using updateserver::Fault;

namespace {

namespace fs = std::filesystem;

// A checked text as the server keeps it.
std::string Checked(const std::vector<std::string>& lines)
{
    // The lines are joined as the server's text lines and given their checksum, so a served body
    // verifies as a whole. Changing any byte of it afterwards, as the damaged-file cases do, makes
    // it fail to verify.
    return discbuilder::ChecksumText(discbuilder::JoinTextLines(lines));
}
// The manifest, with message lines after its checksum line when given.
std::string Manifest(const std::string& flag, const std::vector<std::string>& messages = {})
{
    // The manifest proper is two lines: the flag file the caller names, then one fixed update
    // article. Index 3 of this text is the first letter of the flag name, which the damaged-reply
    // test overwrites.
    std::string text = discbuilder::JoinTextLines({"FL:" + flag, "UP:up199901.txt"});
    // The checksum trailer covers only these two manifest lines. Message lines appended below fall
    // outside it.
    std::string trailer = discbuilder::ChecksumTrailer(text);
    // Each character goes through unsigned char before toupper, because a negative char is
    // undefined for toupper. Every manifest served by these tests therefore carries an upper-case
    // trailer.
    for (char& c : trailer)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The message section follows the trailer's line end, so the same manifest bytes serve with or
    // without messages.
    return text + trailer + "\r\n" + discbuilder::MessageLinesSection(messages);
}

// Each test starts online against the loopback server, with a manifest already served. A visible
// popup frame stands as the main window, to own the stop windows and to receive the new-manifest
// post.
class CloudRequestTest : public CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        // The manifest must be in the served set before ServeAndConnect starts serving it.
        set.Write("online.upd", Manifest("flg00002.inc"));
        ASSERT_NO_FATAL_FAILURE(ServeAndConnect(set.str()));
        // Tests count on the online state. A failed connection ends the test here rather than in a
        // later, harder-to-read check.
        ASSERT_EQ(cloud->GetState(), CCloud::stateOnline);
        // The frame the stop windows cover.
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 640, 400, nullptr, nullptr));
        // The stop windows and the message boxes look for the main window, so it is set before any
        // test runs.
        app.m_pMainWnd = &frame;
        // The result is dropped on purpose. Reading the boxes clears those raised while
        // connecting, so each test sees only its own boxes.
        Boxes();
    }
    void TearDown() override
    {
        // The cloud ends while the frame is still the main window. The server goes last, after the
        // connection that used it has closed.
        EndCloud();
        app.m_pMainWnd = nullptr;
        frame.DestroyWindow();
        server.reset();
        CloudTest::TearDown();
    }

    // Every download lands in t/prog/download under the temporary directory. An empty name gives
    // the folder itself.
    fs::path Download(const std::string& name = "") const { return dir.path() / "t" / "prog" / "download" / name; }
    std::string DownloadText(const std::string& name) const { return dir.Read("t/prog/download/" + name); }
    // The files of the download folder.
    std::vector<std::string> DownloadFolder() const
    {
        // If nothing has been downloaded yet the folder may not exist. The check returns an empty
        // list instead of letting directory_iterator throw.
        std::vector<std::string> names;
        if (fs::exists(Download()))
            for (const auto& entry : fs::directory_iterator(Download()))
                names.push_back(entry.path().filename().string());
        // The sort makes comparisons independent of the directory's listing order.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> RequestNames() const
    {
        std::vector<std::string> names;
        // The requests are kept in the order the server received them, so tests can check both
        // which requests came and in what sequence.
        for (const auto& request : server->Requests())
            names.push_back(request.name);
        return names;
    }
    // The previous manifest in the download folder.
    void OldManifest() const { dir.Write("t/prog/download/online.upd", "old manifest"); }
    // PM_REMOVE takes the post off the queue, so each check sees only posts made since the
    // previous one.
    bool NewManifestPosted()
    {
        MSG msg;
        return ::PeekMessage(&msg, frame.GetSafeHwnd(), CCloud::newManifestMessage, CCloud::newManifestMessage,
                             PM_REMOVE) != FALSE;
    }

    // Writing a file here changes what the server sends for that name on the next request.
    TempDir set;
    CWnd frame;
};

// These texts are matched as the boxes show them. The "Item" in kDamaged is the title the tests
// pass to DownloadFile.
const std::string kInterrupted = g_szTransferInterrupted;
const std::string kDamaged = "The Item file arrived damaged and was not saved.  Please try again later.";
const std::string kDamagedReply = "Invalid online.upd format.  The updates file arrived damaged and was not used; the "
                                  "updates already on this computer are kept.  Please try Update Now again later.";

TEST_F(CloudRequestTest, TheUpdatesFileIsRenewedOnlyByACompleteReplyThatVerifies)
{
    // Complete: renewed, announced to the main window, fetched this run.
    OldManifest();
    // A return of 1 means the updates file was fetched and accepted.
    ASSERT_EQ(cloud->DownloadUpdates(nullptr), 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(DownloadText("online.upd"), Manifest("flg00002.inc"));
    EXPECT_EQ(DownloadFolder(), std::vector<std::string>{"online.upd"});
    EXPECT_TRUE(NewManifestPosted());
    EXPECT_TRUE(cloud->HaveUpdatesBeenFetched());
    EXPECT_FALSE(cloud->HasMessagesWaiting());
    EXPECT_EQ(cloud->GetState(), CCloud::stateOnline);
    // Only the identify request goes out; the manifest comes back as its reply.
    ASSERT_EQ(server->Requests().size(), 1u);
    const auto requests = server->Requests();
    const auto& identify = requests[0];
    EXPECT_EQ(identify.name, "nph-identify");
    EXPECT_EQ(identify.method, "POST");
    // The dialer under test reports itself through ISP_USED.
    EXPECT_EQ(identify.form.at("ISP_USED"), "PTDTEST.DLL");
    // VERSION is checked only by its start and its end, so the middle of the version may change
    // without breaking this test.
    EXPECT_EQ(identify.form.at("VERSION").substr(0, 4), "3.0.");
    EXPECT_EQ(identify.form.at("VERSION").substr(identify.form.at("VERSION").size() - 4), ".508");

    // Message lines after the checksum line: the server answers 250, the message centre has news.
    set.Write("online.upd", Manifest("flg00003.inc", {"MSG:AB012345|1|Welcome"}));
    // Here the new manifest carries one message line after the checksum, and the same call must
    // report messages waiting.
    ASSERT_EQ(cloud->DownloadUpdates(nullptr), 1);
    EXPECT_TRUE(cloud->HasMessagesWaiting());
    EXPECT_EQ(DownloadText("online.upd"), Manifest("flg00003.inc", {"MSG:AB012345|1|Welcome"}));

    // Failures keep the old manifest, and leave nothing else behind.
    struct Case {
        // name labels the trace. answer is the reply given to the box. box is the box text's
        // expected beginning. gaveUp is whether the call ends by giving up.
        const char* name;
        Fault fault;
        int answer;  // to the box
        std::string box;
        bool gaveUp;
    } const cases[] = {
        {"404, No", Fault::WithStatus(404, "Not Found"), IDNO,
         "The Updates file download failed. ", true},
        {"a cut body, Cancel", Fault::Cut(20), IDCANCEL, kInterrupted, true},
        {"a cut body, Retry succeeds", Fault::Cut(20), IDRETRY, kInterrupted, false},
    };
    // Each case restores the old manifest and serves a new one, so the outcome shows which of the
    // two survived.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OldManifest();
        set.Write("online.upd", Manifest("flg00004.inc"));
        // The fault applies to one identify request only. That is why Retry in the third case
        // brings the new manifest.
        server->AddFault("nph-identify", c.fault, 1);
        host::AnswerMessageBox(c.box, c.answer);
        // The answer is registered before the call because the box appears while DownloadUpdates
        // is running.
        EXPECT_EQ(GaveUp([&] { cloud->DownloadUpdates(nullptr); }), c.gaveUp);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].substr(0, c.box.size()), c.box);
        // Only a complete retried reply replaces the old manifest. A refused or cancelled retry
        // leaves it unchanged.
        EXPECT_EQ(DownloadText("online.upd"), c.gaveUp ? "old manifest" : Manifest("flg00004.inc"));
        // A failed transfer leaves no partial or temporary file in the folder.
        EXPECT_EQ(DownloadFolder(), std::vector<std::string>{"online.upd"});
        EXPECT_EQ(cloud->GetState(), CCloud::stateOnline);
    }
    // The 404 box names the failure.
    OldManifest();
    server->AddFault("nph-identify", Fault::WithStatus(404, "Not Found"), 1);
    host::AnswerMessageBox("The Updates file download failed.", IDNO);
    EXPECT_TRUE(GaveUp([&] { cloud->DownloadUpdates(nullptr); }));
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The server's description loses its final period and gains a colon, then the reason follows.
    // The parentheses end with the minor code, 404 here.
    EXPECT_EQ(boxes[0], "The Updates file download failed. The server answered with an error: 404: Not Found "
                        "(16390:404).  Would you like to try again?");
}

TEST_F(CloudRequestTest, ADamagedReplyIsKeptAsideAndTheOldManifestStays)
{
    const std::string withMessages =
        Manifest("flg00005.inc", {"MT|AB012345|2|946684800|Welcome|The whole text of a message the server sends."});
    // Writing X at index 3 overwrites the first letter of the flag name. The checksum no longer
    // matches that line.
    std::string changed = Manifest("flg00005.inc");
    changed[3] = 'X';
    std::string changedMessage = withMessages;
    // One letter inside the message text changes, so only the message lines fail to verify.
    changedMessage[withMessages.find("whole")] = 'W';
    const struct {
        const char* what;
        std::string reply;
    } cases[] = {
        {"a manifest line changed", changed},
        {"the message lines' closing trailer cut", withMessages.substr(0, withMessages.size() - 5)},
        {"a message line changed", changedMessage},
        {"a NUL byte in a message line", Manifest("flg00005.inc", {std::string("MT|AB012345|2|1|Nul|a\0b", 24)})},
        {"a NUL byte in message lines without their closing trailer",
         Manifest("flg00005.inc") + std::string("MT|AB012345|2|1|Nul|a\0b\r\n", 26)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OldManifest();
        set.Write("online.upd", c.reply);
        // The damaged-reply box is expected with no answer to choose: it only informs.
        Expect({kDamagedReply});
        EXPECT_TRUE(GaveUp([&] { cloud->DownloadUpdates(nullptr); }));
        EXPECT_EQ(Boxes(), std::vector<std::string>{kDamagedReply});
        EXPECT_EQ(DownloadText("online.upd"), "old manifest");
        // The rejected reply is saved byte for byte as online.bad, beside the kept manifest.
        EXPECT_EQ(DownloadText("online.bad"), c.reply);
        EXPECT_EQ(DownloadFolder(), (std::vector<std::string>{"online.bad", "online.upd"}));
        // No post and no fetched flag, so nothing downstream acts on a rejected reply.
        EXPECT_FALSE(NewManifestPosted());
        EXPECT_FALSE(cloud->HaveUpdatesBeenFetched());
    }
}

// A server that writes the message lines alone, with no closing trailer of theirs: the reply is
// taken as it comes once the engine has it whole; one cut on the way is not.
TEST_F(CloudRequestTest, MessageLinesWithoutTheirClosingTrailerAreTakenWhenTheReplyIsWhole)
{
    const std::string line = "MT|AB012345|2|946684800|Welcome|The whole text of a message the server sends.";
    // The message line follows the manifest with only its own line end, with no closing trailer
    // for the message lines.
    const std::string plain = Manifest("flg00006.inc") + line + "\r\n";
    set.Write("online.upd", plain);
    OldManifest();
    ASSERT_EQ(cloud->DownloadUpdates(nullptr), 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(DownloadText("online.upd"), plain);
    EXPECT_TRUE(cloud->HasMessagesWaiting());
    EXPECT_TRUE(NewManifestPosted());

    // Cut inside the message line on the way: the engine finds the reply short.
    OldManifest();
    // The cut stops 20 bytes before the end. That point falls inside the message line, which is
    // longer than 20 bytes.
    server->AddFault("nph-identify", Fault::Cut(plain.size() - 20), 1);
    host::AnswerMessageBox(kInterrupted, IDCANCEL);
    EXPECT_TRUE(GaveUp([&] { cloud->DownloadUpdates(nullptr); }));
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].substr(0, kInterrupted.size()), kInterrupted);
    EXPECT_EQ(DownloadText("online.upd"), "old manifest");
    EXPECT_EQ(DownloadFolder(), std::vector<std::string>{"online.upd"});
}

// A message that speaks of the checksum is a message: the reply is whole in either form of its
// message lines, and it takes the manifest's place as it came.
TEST_F(CloudRequestTest, AMessageThatSpeaksOfTheChecksumLeavesTheReplyWhole)
{
    // The first line mentions the checksum in its text. The second ends with text shaped like a
    // checksum trailer. Neither may be taken for the real trailer.
    const std::vector<std::string> lines = {
        "MT|AB012345|2|946684800|Checks|compare the checksum: it must match",
        "MT|AB012346|2|946684800|Last|ends like a trailer CHECKSUM:0123ABCD",
    };
    std::string alone = Manifest("flg00007.inc");
    for (const std::string& line : lines)
        alone += line + "\r\n";
    // The first reply has the message section closed by its trailer; the second has the bare
    // lines. Both must be stored exactly as they came.
    for (const std::string& reply : {Manifest("flg00007.inc", lines), alone}) {
        OldManifest();
        set.Write("online.upd", reply);
        ASSERT_EQ(cloud->DownloadUpdates(nullptr), 1);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(DownloadText("online.upd"), reply);
        EXPECT_TRUE(NewManifestPosted());
    }
}

// The retry box of a download whose file could not be written names the file by its drive path,
// never by the engine's path on the host; a name that already says "File" says it once.
TEST_F(CloudRequestTest, TheRetryBoxNamesTheFileAsTheReaderKnowsIt)
{
    // The token is never sent. Record fills it from a notification built by hand, as the engine's
    // report would.
    CGetObjectToken token("123456.rcv");
    CStatus status;
    status.SetMajor(PTX_DEST_FILE_ERROR, "The output file could not be written.");
    // The engine's reason names the host path of the temporary part file. The box must show the
    // drive path instead, with no part suffix.
    status.SetMinor(28, "Writing /srv/host/t/prog/download/123456.rcv.part.ptx9-1 failed: No space left on device");
    CRequestNotification notification{token.GetRequest(), &status, 0};
    token.Record(notification);
    const CString strFile = "C:\\VELTRA\\download\\123456.rcv";
    // The period of the major text becomes a colon, and the rewritten minor text follows it.
    EXPECT_STREQ(CCloud::FailedText(token, "Flag Increment File", strFile),
                 "The Flag Increment File download failed. The output file could not be written: Writing "
                 "C:\\VELTRA\\download\\123456.rcv failed: No space left on device (16428:28).  Would you like to try "
                 "again?");
    // "The Updates file download failed" has exactly 32 characters, so Left(32) checks the noun
    // alone.
    EXPECT_STREQ(CCloud::FailedText(token, "Updates", strFile).Left(32), "The Updates file download failed");
    // Any other failure keeps the engine's reason.
    status.SetMajor(PTX_SERVER_ERROR, "The server answered with an error.");
    status.SetMinor(404, "404: Not Found");
    token.Record(notification);
    EXPECT_STREQ(CCloud::FailedText(token, "Item", strFile),
                 "The Item file download failed. The server answered with an error: 404: Not Found (16390:404).  "
                 "Would you like to try again?");
    // A name ending in "File", or "file" as in "a file", is used as it is. Any other name gets "
    // file" added.
    for (const auto& [name, noun] : std::vector<std::pair<const char*, const char*>>{
             {"Updates", "Updates file"}, {"Flag Increment File", "Flag Increment File"},
             {"July 1999 Update", "July 1999 Update file"}, {"Profile", "Profile file"}, {"a file", "a file"}})
        EXPECT_STREQ(CCloud::FileNoun(name), noun) << name;
}

TEST_F(CloudRequestTest, StopMidTransferSendsOneCancelAndKeepsTheOldManifest)
{
    OldManifest();
    std::vector<std::string> lines;
    // Two hundred lines make a body long enough that the slowed transfer is still running when
    // Stop is pressed.
    for (int i = 0; i < 200; ++i)
        lines.push_back("UP:up1999" + std::string(i % 2 ? "01" : "02") + ".txt");
    set.Write("online.upd", Checked(lines));
    server->AddFault("nph-identify", Fault::SlowChunks(100, 40), 1);
    CModalStopWnd stop;
    // Stop once the transfer runs: pressed again and again, it cancels once.
    CPoller poller([&] {
        if (cloud->GetState() == CCloud::stateDownloading && server->Requests().size() == 1)
            stop.OnStopPressed();
        // Returning false keeps the poller running.
        return false;
    });
    EXPECT_TRUE(GaveUp([&] { cloud->DownloadUpdates(&stop); }));
    EXPECT_EQ(cloud->GetCancelCount(), 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(DownloadText("online.upd"), "old manifest");
    EXPECT_EQ(DownloadFolder(), std::vector<std::string>{"online.upd"});
    EXPECT_EQ(cloud->GetState(), CCloud::stateOnline);
    // A stopped window stops the next operation before any request.
    const size_t before = server->Requests().size();
    // The stop window stays stopped, so the next download gives up before asking the server for
    // anything.
    EXPECT_TRUE(GaveUp([&] { cloud->DownloadFile(&stop, "123456.rcv", "Title", nullptr, 0); }));
    EXPECT_EQ(server->Requests().size(), before);
}

TEST_F(CloudRequestTest, AWaitWithoutAnEndEndsAsCancelled30SecondsAfterTheCancel)
{
    CModalStopWnd stop;
    // No report will ever arrive for this token, so only the timeout after the cancel can end the
    // wait.
    CGetObjectToken token("123456.rcv");  // never handed to the engine: no report will come
    token.SetActive();
    stop.OnStopPressed();
    const DWORD start = ::GetTickCount();
    // Each poll moves the test clock forward one second. The 30-second wait passes in steps.
    CPoller poller([] {
        host::StepClock(1000);
        return false;
    });
    cloud->WaitForTransfer(token, stop, FALSE, "File download cancelled.  One moment please...", nullptr, TRUE);
    EXPECT_TRUE(token.WasCancelled());
    EXPECT_FALSE(token.IsActive());
    EXPECT_EQ(cloud->GetCancelCount(), 1);
    const DWORD waited = ::GetTickCount() - start;
    // The range of 30000 to 32000 leaves room for the last steps to pass the deadline by up to two
    // seconds.
    EXPECT_GE(waited, 30000u);
    EXPECT_LE(waited, 32000u);
}

TEST_F(CloudRequestTest, FilesOfEachKindArriveOnlyWhole)
{
    // Marking the updates as fetched keeps DownloadFile from asking for the manifest first.
    // Without it, the request counts below would include an identify request.
    cloud->SetUpdatesFetched(TRUE);
    const std::string article(3000, 'a');
    const std::string text = Checked({"; an update", "123456|An update"});
    struct Case {
        const char* name;
        std::string body;
        bool checked;
    } const cases[] = {
        {"123456.rcv", article, false},    {"pc000001.grf", std::string(500, 'g'), false},
        {"up199901.txt", text, true},      {"mb199902.txt", text, true},
        {"flg00001.inc", text, true},      {"yb199901.txt", text, false},
        {"month_1-a.gif", "GIF89a", false}, {"AB012345.dll", std::string(64, 'd'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set.Write(c.name, c.body);
        // The body's exact size is passed as the size the manifest promises.
        const long size = static_cast<long>(c.body.size());
        // Whole: there under its name.
        EXPECT_EQ(cloud->DownloadFile(nullptr, c.name, "Item", nullptr, 0, size), 1);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(DownloadText(c.name), c.body);
        // Smaller or larger than the manifest says: removed, told as damaged (fetching it again
        // would bring the same), fetched once.
        for (const long expected : {size + 1, size - 1}) {
            fs::remove(Download(c.name));
            const size_t before = server->Requests().size();
            Expect({kDamaged});
            EXPECT_TRUE(GaveUp([&] { cloud->DownloadFile(nullptr, c.name, "Item", nullptr, 0, expected); }));
            EXPECT_EQ(Boxes(), std::vector<std::string>{kDamaged});
            EXPECT_FALSE(fs::exists(Download(c.name)));
            EXPECT_EQ(server->Requests().size(), before + 1);
        }
        // A checked text whose checksum fails: the same.
        if (c.checked) {
            std::string bad = c.body;
            // Changing byte 2 breaks the checksum while keeping the size, so only verification can
            // catch it.
            bad[2] = '!';
            set.Write(c.name, bad);
            Expect({kDamaged});
            EXPECT_TRUE(GaveUp([&] { cloud->DownloadFile(nullptr, c.name, "Item", nullptr, 0, size); }));
            EXPECT_EQ(Boxes(), std::vector<std::string>{kDamaged});
            EXPECT_FALSE(fs::exists(Download(c.name)));
            set.Write(c.name, c.body);
        }
        fs::remove(Download(c.name));
        EXPECT_EQ(DownloadFolder(), std::vector<std::string>{}) << "a partial file was left";
    }
    // A title that already says "File" is not followed by another "file".
    {
        const std::string named = "The Flag Increment File arrived damaged and was not saved.  Please try again later.";
        // The size passed below is 1, which differs from this body's length, so the download fails
        // on size. The box uses the title "Flag Increment File" without adding another "file".
        set.Write("flg00001.inc", discbuilder::ChecksumText("x\r\n"));
        Expect({named});
        EXPECT_TRUE(GaveUp([&] { cloud->DownloadFile(nullptr, "flg00001.inc", "Flag Increment File", nullptr, 0, 1); }));
        EXPECT_EQ(Boxes(), std::vector<std::string>{named});
        EXPECT_EQ(DownloadFolder(), std::vector<std::string>{});
    }
    // A file the server does not have: the failure names the title.
    host::AnswerMessageBox("The Missing Item file download failed.", IDNO);
    // 654321.rcv was never written to the set, so the server answers 404.
    EXPECT_TRUE(GaveUp([&] { cloud->DownloadFile(nullptr, "654321.rcv", "Missing Item", nullptr, 0); }));
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The Missing Item file download failed. The server answered with an error: 404: Not Found "
                        "(16390:404).  Would you like to try again?");
    EXPECT_EQ(DownloadFolder(), std::vector<std::string>{});
    EXPECT_EQ(cloud->GetState(), CCloud::stateOnline);
}

TEST_F(CloudRequestTest, ATransferIsStoppedAsSoonAsItPassesTheSizeExpected)
{
    cloud->SetUpdatesFetched(TRUE);
    // The file is 200000 bytes, while the size expected below is 10.
    set.Write("123456.rcv", std::string(200000, 'a'));
    const struct {
        const char* what;
        Fault fault;
    } cases[] = {
        // The server declares its length and then sends nothing more for ten minutes: only a
        // transfer stopped at its declaration ends before that.
        {"declared larger", Fault::StallAfter(20, 600000)},
        // No length declared: stopped once more than the file's size came.
        {"undeclared, sent larger", Fault::Undeclared(1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fault applies to one request for this object only.
        server->AddFault("nph-get_object/123456.rcv", c.fault, 1);
        Expect({kDamaged});
        EXPECT_TRUE(GaveUp([&] { cloud->DownloadFile(nullptr, "123456.rcv", "Item", nullptr, 0, 10); }));
        EXPECT_EQ(Boxes(), std::vector<std::string>{kDamaged});
        EXPECT_EQ(DownloadFolder(), std::vector<std::string>{}) << "nothing of it stays";
        EXPECT_EQ(cloud->GetState(), CCloud::stateOnline);
    }
}

TEST_F(CloudRequestTest, HostileNamesAreRefusedBeforeAnyRequest)
{
    cloud->SetUpdatesFetched(TRUE);
    // The list includes path separators, a drive prefix, a month 13, wrong digit counts, an
    // unknown extension, a blank, a 37-character name and an empty name. None of them reaches the
    // server.
    const char* const names[] = {
        "../123456.rcv", "..\\123456.rcv", "sub/123456.rcv", "C:123456.rcv", "\\\\server\\x.gif", ".hidden.gif",
        "x..gif", "123456.rcv.", "12345.rcv", "up199913.txt", "up1999010.txt", "mb199901.long", "yb199801.txt",
        "flg1.inc", "flg000001.inc", "online.upd", "run.exe", "a b.gif", "x:y.dll",
        "abcdefghijklmnopqrstuvwxyz1234567.gif", "",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        CString text;
        // The box quotes the refused name exactly as it was given.
        text.Format("The file name \"%s\" is not valid.  The file cannot be downloaded.", name);
        Expect({static_cast<LPCSTR>(text)});
        EXPECT_TRUE(GaveUp([&] { cloud->DownloadFile(nullptr, name, "Item", nullptr, 0); }));
        EXPECT_EQ(Boxes(), std::vector<std::string>{static_cast<LPCSTR>(text)});
    }
    // The check covers all the names at once: not one request was made.
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_EQ(DownloadFolder(), std::vector<std::string>{});
    // The grammar's kinds.
    EXPECT_EQ(GetDownloadKind("flg00012.inc"), downloadFlagIncrement);
    // Upper case is accepted. The extension decides the kind, so mb199901.gif is a gif, not a
    // month file.
    EXPECT_EQ(GetDownloadKind("UP199912.TXT"), downloadArticleUpdate);
    EXPECT_EQ(GetDownloadKind("mb199901.gif"), downloadGif);
    EXPECT_EQ(GetDownloadKind("ab012345.ack"), downloadMessage);
    EXPECT_TRUE(IsCheckedDownload(downloadMonth));
    EXPECT_FALSE(IsCheckedDownload(downloadArticle));
}

TEST_F(CloudRequestTest, AnUpdateRunFeedsTheStatusLineAndKeepsItForTheNextFile)
{
    cloud->SetUpdatesFetched(TRUE);
    set.Write("123456.rcv", std::string(4000, 'a'));
    CStatusWin status;
    ASSERT_TRUE(status.Create(&frame));
    status.MoveWindow(0, 384, 640, 16);
    status.ShowWindow(SW_SHOW);
    // The run is two files and 8000 bytes. One 4000-byte file can take the line to at most 50
    // percent.
    CUpdateProcessStatus process(2, 8000);
    CModalStopWnd stop;
    ASSERT_NE(stop.GetStatusBar(), nullptr);
    // A return of 1 means the file arrived whole and was accepted.
    EXPECT_EQ(cloud->DownloadFile(&stop, "123456.rcv", "Item", &process, 0, 4000), 1);
    // The line shows the run's file count and share, and stays for the next file.
    CString text;
    stop.GetStatusBar()->GetWindowText(text);
    // The status line shows the file's place in the run of two.
    EXPECT_EQ(std::string(text), "Downloading file 1 of 2");
    EXPECT_GE(stop.GetStatusBar()->GetPercent(), 1);
    EXPECT_LE(stop.GetStatusBar()->GetPercent(), 50);
    EXPECT_FALSE(stop.GetStatusBar()->GetBarRect().IsRectEmpty());
    // The files and bytes are the run's own to count.
    EXPECT_EQ(process.GetFilesDone(), 0);
    EXPECT_EQ(RequestNames(), std::vector<std::string>{"nph-get_object/123456.rcv"});
}

TEST_F(CloudRequestTest, AnOnlineArticleDownloadsWhenOpenedAndTheWindowsAreTold)
{
    set.Write("123456.rcv", std::string(2000, 'r'));
    // The listener class is local and cannot capture variables, so the record is a static, cleared
    // for each run.
    static std::vector<std::pair<HWND, WPARAM>> s_told;
    s_told.clear();
    struct CListener : CWnd {
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == CCloud::ArticleDownloadedMessage())
                s_told.emplace_back(GetSafeHwnd(), wParam);
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } view, pane;
    ASSERT_TRUE(view.Create(nullptr, "View", WS_CHILD | WS_VISIBLE, CRect(0, 62, 640, 384), &frame, 5));
    // pane is a child of view, so the check below shows the notice reaching a nested window as
    // well.
    ASSERT_TRUE(pane.Create(nullptr, "Pane", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &view, 6));

    COnlineReference reference(CRin("123456", TRUE), "123456.rcv");
    reference.SetTitle("An Online Article");
    EXPECT_FALSE(reference.IsFileAvailable());
    // A return of 1 means the article was fetched and the reference now points to a file.
    EXPECT_EQ(cloud->OpenOnlineResource(&reference), 1);
    EXPECT_TRUE(reference.IsFileAvailable());
    // The updates file first (not fetched yet this run), then the article.
    EXPECT_EQ(RequestNames(), (std::vector<std::string>{"nph-identify", "nph-get_object/123456.rcv"}));
    EXPECT_EQ(cloud->GetDownloadedFiles().GetSize(), 1);
    const WPARAM number = reference.GetNumber();
    // Both windows are told, view before pane, each with the reference's number as wParam.
    EXPECT_EQ(s_told, (std::vector<std::pair<HWND, WPARAM>>{{view.GetSafeHwnd(), number}, {pane.GetSafeHwnd(), number}}));
    EXPECT_TRUE(Boxes().empty());
    // Not an online reference: nothing to fetch.
    CReference plain(17, "Plain");
    // A plain reference has nothing to fetch, so the call returns 0 without a request.
    EXPECT_EQ(cloud->OpenOnlineResource(&plain), 0);
    // Destroying view also destroys pane, its child.
    view.DestroyWindow();
}

TEST_F(CloudRequestTest, OnlyAbsoluteWebAddressesWithAHostReachTheBrowser)
{
    cloud->SetUpdatesFetched(TRUE);
    // The updates are fetched once here, so the browser checks below start after a good request.
    ASSERT_EQ(cloud->DownloadUpdates(nullptr), 1);  // the last updates request ended well
    const std::string kBad = "The web address is not valid and cannot be opened.";
    struct Case {
        std::string url;
        bool valid;
    } const cases[] = {
        {"http://www.example.com/", true},
        {"HTTPS://www.example.com:8443/a?b=c#d", true},
        {"http://user@host.example/", true},
        {"ftp://www.example.com/", false},
        {"www.example.com", false},
        {"http://", false},
        {"http:///path", false},
        {"http://:80/", false},
        {"http://exa mple.com/", false},
        {"http://example.com/\x01", false},
        {"http://example.com/\tx", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http://example.com/" + std::string(2030, 'a'), false},
        {"http://example.com/" + std::string(2029, 'a'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.substr(0, 60));
        // The script is reset for each case, so Calls() shows only this case's dialer calls.
        ResetScript();
        Answer("isconnected", PTX_ESTABLISHED);
        if (!c.valid)
            Expect({kBad});
        EXPECT_EQ(cloud->LaunchBrowser(c.url.c_str()), c.valid ? 1 : 0);
        EXPECT_EQ(Boxes(), c.valid ? std::vector<std::string>{} : std::vector<std::string>{kBad});
        // The browser is asked to open only a valid address.
        EXPECT_EQ(Calls().find("launchbrowser") != std::string::npos, c.valid) << Calls();
    }
    // The engine's refusals.
    Answer("launchbrowser", PTX_NOT_SUPPORTED);
    const std::string unsupported =
        "Veltra does not support launching of your web browser for this version of your selected Internet service "
        "provider.";
    // A valid address can still fail when the dialer answers that launching the browser is not
    // supported; that answer gets its own box.
    Expect({unsupported});
    EXPECT_EQ(cloud->LaunchBrowser("http://www.example.com/"), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{unsupported});
}

// This runs on the base fixture, with no server: the notifications are built by hand.
TEST_F(CloudTest, RequestTokensPercentDoneRisesFromTheFirstByteAndReaches100OnlyWhenAllCame)
{
    struct Case {
        long total;   // declared at the start
        int received;
        bool ended;
        int percent;
    } const cases[] = {
        {0, 0, false, 0},  {0, 0, true, 100},       {-1, 500, false, 0}, {-1, 500, true, 100},
        {10000, 1, false, 1}, {1000, 999, false, 99}, {1000, 1000, false, 100}, {1000, 500, false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.received) + " of " + std::to_string(c.total));
        CGetObjectToken token("123456.rcv");
        EXPECT_EQ(token.GetPercentDone(), 0);
        CStatus status;
        // The notification's third field is the total declared at the start of the transfer.
        CRequestNotification note{token.GetRequest(), &status, c.total};
        status.SetMajor(PTX_XFER_BEGUN, "");
        status.SetMinor(200, "");
        // m_dwReserved carries the request's sequence. OnRequestStatus credits a report to the
        // token only when the two match.
        CCloud::OnRequestStatus(&note, token.GetRequest()->m_dwReserved);
        EXPECT_TRUE(token.HasStarted());
        status.SetMajor(PTX_XFER_IN_PROCESS, "");
        status.SetMinor(c.received, "");
        CCloud::OnRequestStatus(&note, token.GetRequest()->m_dwReserved);
        if (c.ended) {
            status.SetMajor(PTX_XFER_ENDED, "");
            CCloud::OnRequestStatus(&note, token.GetRequest()->m_dwReserved);
        }
        EXPECT_EQ(token.GetPercentDone(), c.percent);
        // A report carrying another request's sequence is not this token's.
        status.SetMajor(PTX_XFER_CANCELLED, "");
        // A sequence one higher belongs to another request, so the cancel report leaves this token
        // untouched.
        CCloud::OnRequestStatus(&note, token.GetRequest()->m_dwReserved + 1);
        EXPECT_FALSE(token.WasCancelled());
    }
    // A failure report keeps the descriptions; 16390 with 410-412 keeps the reason's text.
    CGetObjectToken token("123456.rcv");
    CStatus status;
    CRequestNotification note{token.GetRequest(), &status, -1};
    status.SetMajor(PTX_SERVER_ERROR, "Server error");
    status.SetMinor(410, "410: Gone for good");
    CCloud::OnRequestStatus(&note, token.GetRequest()->m_dwReserved);
    EXPECT_TRUE(token.HasFailed());
    EXPECT_EQ(std::string(token.GetMajorDesc()), "Server error");
    // For 16390 with a 410 reason, the extra text keeps the reason without its "410: " prefix.
    EXPECT_EQ(std::string(token.GetExtraText()), "Gone for good");
}

}  // namespace
