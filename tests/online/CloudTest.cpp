// The online manager over the real connection engine and the scripted test dialer: what
// Initialize, Connect, Disconnect and the program's end show and do for each of the engine's
// answers (box transcripts), the state broadcast, and the message-centre binding reaching the
// built library "bulletin.dll".
#include "CloudTestSupport.h"

#include "base/DataFolders.h"
#include "online/ConnectionStatusText.h"

#include <ListViewText.h>
#include <MessageLinesWriter.h>

#include <functional>

using namespace cloudtest;

namespace {

// Builds the text a failure box is expected to show: the code fills %d and the engine's own status
// text for that same code fills %s. Expected texts therefore follow GetConnectionStatusText and do
// not hold a copy of it. For example, Format("Online connection failure (%d): %s",
// PTX_MEMORY_ERROR) gives that prefix with the code's number and its status text.
std::string Format(const char* format, int code)
{
    CString text;
    text.Format(format, code, static_cast<LPCSTR>(GetConnectionStatusText(code)));
    return static_cast<LPCSTR>(text);
}

// The single box Initialize must show when the profile holds a Realm or Host entry that is present
// but empty.
const char kCorrupted[] = "Online configuration has been corrupted.  Online services will not be available.";

// Each case sets the Online profile entries, whether the dialer's start-up fails, and which
// provider and dialer are configured. It then checks Initialize's result, every box shown in
// order, that HasConnection is true exactly when the result is 1, and that a manager which failed
// is offline.
TEST_F(CloudTest, InitializeAnswersAndTellsEachFailureOnce)
{
    using Boxes_t = std::vector<std::string>;
    // The dialer without a Connect entry is linked under its own name so the case naming
    // PTDTESTNC.DLL can load it; SetUp links the scripted dialer itself.
    Link("libptdtestnc.so", "libptdtestnc.so");
    struct Case {
        const char* name;
        const char* disable;
        // A null realm or host deletes the entry, which is not the same case as an empty string:
        // only the empty string must report corruption.
        const char* realm;  // nullptr: not in the profile
        const char* host;
        const char* isp;
        const char* dialer;
        bool failInit;
        // The value Initialize must return: 1 in the ready cases, 2 in every failing or disabled
        // case.
        int result;
        // Texts of every box expected, in order; Expect queues an OK answer for each before
        // Initialize runs.
        Boxes_t boxes;
    } const cases[] = {
        {"disabled: silent, no engine", "1", nullptr, nullptr, kScripted, "PTDTEST.DLL", false, 2, {}},
        {"empty realm", "0", "", nullptr, kScripted, "PTDTEST.DLL", false, 2, {kCorrupted}},
        {"empty host", "0", nullptr, "", kScripted, "PTDTEST.DLL", false, 2, {kCorrupted}},
        {"the dialer's start-up fails (16483)", "0", nullptr, nullptr, kScripted, "PTDTEST.DLL", true, 2,
         {g_szProviderInitFailed}},
        {"a dialer without Connect (16407)", "0", nullptr, nullptr, kScripted, "PTDTESTNC.DLL", false, 2,
         {Format("Online initialization failure (%d): %s", PTX_NO_CONNECT_ENTRY)}},
        {"no provider yet: ready, Connect offers the configuration", "0", nullptr, nullptr, "No Internet Access",
         "PTDTEST.DLL", false, 1, {}},
        {"ready", "0", nullptr, nullptr, kScripted, "PTDTEST.DLL", false, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WritePrivateProfileString with a NULL value removes the key, so a case's nullptr leaves
        // no trace of the previous case's entry.
        SetProfile("Online", "Disable", c.disable);
        SetProfile("Online", "Realm", c.realm);
        SetProfile("Online", "Host", c.host);
        // Set only for the failing case and removed (NULL) for every other, so one case's start-up
        // failure does not carry into the next.
        SetEnvironmentVariable("PTDTEST_FAIL_INIT", c.failInit ? "1" : NULL);
        if (c.failInit) {
            // Not loaded now, so that its start-up runs again.
            dlrSetDefaultConnection();
            CPortix().Initialize();
            // Scripted() looks the dialer up by module name, so a null handle shows it is no
            // longer loaded and its start-up will run again under the variable.
            ASSERT_EQ(Scripted(), nullptr);
        }
        // The provider is configured before the manager is made, so this case's Initialize sees
        // this case's ISP and dialer.
        Provider(c.isp, c.dialer);
        CCloud& manager = NewCloud();
        // Answers are queued first so each expected box is answered as it comes; Boxes then
        // compares what was really shown, so an extra or missing box fails the case.
        Expect(c.boxes);
        EXPECT_EQ(manager.Initialize(), c.result);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(manager.HasConnection(), c.result == 1);
        if (c.result != 1) {
            EXPECT_EQ(manager.GetState(), CCloud::stateOffline);
        }
        // EndCloud makes the dialer report no connection before destroying the manager, so the
        // program's end asks no disconnect question here.
        EndCloud();
    }
    // Removed again after the loop so the identity checks below start the dialer normally.
    SetEnvironmentVariable("PTDTEST_FAIL_INIT", NULL);

    // The identity is made once and kept.
    const std::string identity = Profile("Online", "Identity");
    EXPECT_EQ(identity.size(), 32u);
    NewCloud().Initialize();
    EXPECT_EQ(Profile("Online", "Identity"), identity);
    EndCloud();
}

// Adds Ready to the fixture so each Connect and Disconnect test starts from one initialised,
// offline manager.
class CloudConnectTest : public CloudTest {
protected:
    // A manager ready over the scripted dialer, off line.
    CCloud& Ready()
    {
        Provider();
        CCloud& manager = NewCloud();
        // The scripted provider is configured just above, so Initialize must report ready.
        EXPECT_EQ(manager.Initialize(), 1);
        Answer("isconnected", PTX_NOT_ESTABLISHED);
        // With the dialer answering not established, the refresh settles the manager in the
        // offline state before the test begins.
        manager.RefreshState();
        ResetScript();
        // After ResetScript the not-established answer is set again, so the test starts with it in
        // place.
        Answer("isconnected", PTX_NOT_ESTABLISHED);
        // Called only to mark every box shown so far as seen, so each test's own Boxes checks hold
        // just its own boxes.
        Boxes();
        return manager;
    }
};

// Each case sets the reported system and the dialer's connect answer. Connect must show exactly
// that one box, give up with the user exception, and leave the manager offline and not busy.
TEST_F(CloudConnectTest, ConnectTellsEachRefusalOfTheDialerAndGivesUp)
{
    CCloud& manager = Ready();
    struct Case {
        int connect;
        bool win32s;
        std::string box;
    } const cases[] = {
        {PTX_NOT_SUPPORTED, false, g_szProviderNotConnected},
        {PTX_NOT_SUPPORTED, true, g_szProviderCannotConnect},
        {PTX_MEMORY_ERROR, false, Format("Online connection failure (%d): %s", PTX_MEMORY_ERROR)},
        {PTX_NOT_ESTABLISHED, false, Format("Online connection failure (%d): %s", PTX_NOT_ESTABLISHED)},
        {PTX_FILE_NOT_FOUND, false, Format("Online connection failure (%d): %s", PTX_FILE_NOT_FOUND)},
        {PTX_INVALID_EXECUTABLE, false, Format("Online connection failure (%d): %s", PTX_INVALID_EXECUTABLE)},
        {PTX_HOST_NOT_FOUND, false,
         "A problem occurred connecting to you Internet service provider (ISP).  Please verify that your ISP is "
         "connected and try your selection again. (Error code 16500)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connect);
        // PTX_NOT_SUPPORTED appears twice because the box it gives depends on the reported system:
        // Win32s and Windows NT give different texts.
        host::SetReportedSystem(c.win32s ? host::ReportedSystem::Win32s : host::ReportedSystem::WindowsNT);
        Answer("connect", c.connect);
        Expect({c.box});
        EXPECT_TRUE(GaveUp([&] { manager.Connect(); }));
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
        EXPECT_EQ(manager.GetState(), CCloud::stateOffline);
        EXPECT_FALSE(manager.IsConnectBusy());
    }
    // Restored so the steps below, and the program's end, run as Windows NT.
    host::SetReportedSystem(host::ReportedSystem::WindowsNT);

    // The provider's own software makes the connection: told, nothing dialled.
    for (int code : {PTX_CONNECTED_NOT_OURS, PTX_PROVIDER_NOT_CONNECTED}) {
        ResetScript();
        Answer("isconnected", code);
        Expect({g_szProviderNotConnected});
        EXPECT_FALSE(GaveUp([&] { manager.Connect(); }));
        EXPECT_EQ(Boxes(), std::vector<std::string>{g_szProviderNotConnected});
        EXPECT_EQ(Calls().find("connect\n"), std::string::npos) << Calls();
    }

    // Success: on line, and the state is the engine's.
    ResetScript();
    Answer("isconnected", PTX_NOT_ESTABLISHED);
    Answer("connect", PTX_SUCCESS);
    // Connect is expected to show no box and to leave the manager online.
    manager.Connect();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(manager.GetState(), CCloud::stateOnline);
    // From here the engine itself reports the connection, so IsOnline is checked against the
    // dialer's answer.
    Answer("isconnected", PTX_ESTABLISHED);
    EXPECT_TRUE(manager.IsOnline());
    // Connected already: nothing dialled again.
    ResetScript();
    Answer("isconnected", PTX_ESTABLISHED);
    manager.Connect();
    EXPECT_EQ(Calls().find("connect\n"), std::string::npos) << Calls();
    EndCloud();
}

// Walks the configuration question three times over one manager: Cancel at the question, OK with
// the dialog cancelled, and OK with the scripted provider chosen.
TEST_F(CloudConnectTest, ConnectWithoutAProviderOffersTheConfigurationUntilReady)
{
    // No provider at start-up: ready, but not configured.
    Provider("No Internet Access");
    CCloud& manager = NewCloud();
    ASSERT_EQ(manager.Initialize(), 1);
    EXPECT_EQ(manager.GetState(), CCloud::stateOffline);
    // With "No Internet Access" configured, Initialize still reports ready but flags that no
    // provider is connected.
    EXPECT_TRUE(manager.GetIspNotConnected());

    // Cancel at the question: given up, nothing configured.
    host::AnswerMessageBox("Your Internet Service Provider is not configured.", IDCANCEL);
    EXPECT_TRUE(GaveUp([&] { manager.Connect(); }));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Your Internet Service Provider is not configured.  Do you want "
                                                "to configure it now?"});

    // OK, then the engine's dialog cancelled: still no provider (16385), so the question comes
    // again; Cancel gives up.
    host::AnswerMessageBox("Your Internet Service Provider is not configured.", IDOK);
    // Drive queues an action for the next modal dialog; here the engine's configuration dialog is
    // cancelled without a choice.
    ui::dialog::Drive([](HWND dlg) { SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0); });
    host::AnswerMessageBox("Your Internet Service Provider is not configured.", IDCANCEL);
    EXPECT_TRUE(GaveUp([&] { manager.Connect(); }));
    // Two boxes, both the configuration question: the second comes after the cancelled dialog
    // leaves the provider unset.
    EXPECT_EQ(Boxes().size(), 2u);

    // OK, the scripted provider chosen: the engine is made ready and Connect dials.
    host::AnswerMessageBox("Your Internet Service Provider is not configured.", IDOK);
    ui::dialog::Drive([](HWND dlg) {
        // Finds the scripted provider's exact name in the dialog's list 1001, searching from the
        // start (-1), and selects it before OK.
        const LRESULT index = SendDlgItemMessageA(dlg, 1001, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                  reinterpret_cast<LPARAM>(kScripted));
        ASSERT_NE(index, LB_ERR);
        SendDlgItemMessageA(dlg, 1001, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    // Set before Connect so the check below can show that a successful Connect clears it.
    manager.SetUpdatesFetched(TRUE);
    EXPECT_FALSE(GaveUp([&] { manager.Connect(); }));
    // Only the configuration question is shown; the dial that follows succeeds without a box.
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(manager.GetState(), CCloud::stateOnline);
    EXPECT_FALSE(manager.HaveUpdatesBeenFetched());
    EXPECT_NE(Calls().find("connect\n"), std::string::npos) << Calls();
    EndCloud();
}

TEST_F(CloudConnectTest, ConnectRetriesAFailedInitializationOnRequest)
{
    CCloud& manager = Ready();
    // Not initialised: the engine is made ready again; Initialize failing with another code is
    // offered Retry, and the dialer that lacks Connect stays failing: Cancel gives up.
    Answer("connect", PTX_NOT_INITIALIZED);
    Link("libptdtestnc.so", "libptdtestnc.so");
    Provider(kScripted, "PTDTESTNC.DLL");
    const std::string failure = Format("Online initialization failure (%d): %s", PTX_NO_CONNECT_ENTRY);
    // Retry is queued first and Cancel second, so exactly two identical failure boxes must appear
    // before Connect gives up.
    host::AnswerMessageBox(failure, IDRETRY);
    host::AnswerMessageBox(failure, IDCANCEL);
    EXPECT_TRUE(GaveUp([&] { manager.Connect(); }));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{failure, failure}));

    // A dialer that keeps answering "not initialised" after a good Initialize: told once, no loop.
    Provider();
    // The engine is initialised directly with the usable dialer, and the answers are set after
    // that call. Connect's own re-initialisation therefore succeeds while connect still answers
    // not initialised.
    ASSERT_EQ(CPortix().Initialize(), PTX_SUCCESS);
    Answer("isconnected", PTX_NOT_ESTABLISHED);
    Answer("connect", PTX_NOT_INITIALIZED);
    host::AnswerMessageBox("(Error code 16386)", IDOK);
    EXPECT_TRUE(GaveUp([&] { manager.Connect(); }));
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Matched by find so only the error code part of the box text is fixed.
    EXPECT_NE(boxes[0].find("(Error code 16386)"), std::string::npos) << boxes[0];
    EndCloud();
}

TEST_F(CloudConnectTest, ReconfigureOffersRetryUntilTheEngineIsReadyOrTheUserCancels)
{
    CCloud& manager = Ready();
    int dialogs = 0;
    // Counts each configuration dialog opened and cancels it, so the number of Reconfigure loops
    // can be checked.
    auto cancelDialog = [&dialogs](HWND dlg) {
        ++dialogs;
        SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    };

    // Connected by this program: told to disconnect first; no dialog.
    Answer("isconnected", PTX_ESTABLISHED);
    Expect({"You must disconnect before changing the online configuration."});
    manager.Reconfigure();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"You must disconnect before changing the online configuration."});
    EXPECT_EQ(manager.GetState(), CCloud::stateOnline);
    EXPECT_EQ(dialogs, 0);

    // A dialer the engine cannot use: each failed Initialize offers Retry, which opens the
    // configuration again; Cancel ends the loop.
    Answer("isconnected", PTX_NOT_ESTABLISHED);
    Link("libptdtestnc.so", "libptdtestnc.so");
    Provider(kScripted, "PTDTESTNC.DLL");
    const std::string failure = Format("Online initialization failure (%d): %s", PTX_NO_CONNECT_ENTRY);
    // The queued actions alternate dialog, box, dialog, box in the order Reconfigure needs them:
    // Retry reopens the dialog, and Cancel ends the loop.
    ui::dialog::Drive(cancelDialog);
    host::AnswerMessageBox(failure, IDRETRY);
    ui::dialog::Drive(cancelDialog);
    host::AnswerMessageBox(failure, IDCANCEL);
    manager.Reconfigure();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{failure, failure}));
    // Both queues must be empty afterwards, which shows no answered step was skipped and no extra
    // dialog or box was awaited.
    EXPECT_EQ(host::PendingModalActions(), 0u);
    EXPECT_EQ(host::PendingMessageBoxAnswers(), 0u);

    // The usable dialer: ready at the first Initialize, nothing to say.
    Provider();
    ui::dialog::Drive(cancelDialog);
    manager.Reconfigure();
    EXPECT_EQ(dialogs, 3);
    EXPECT_TRUE(Boxes().empty());

    // The dialer's own start-up fails: the provider text once, no Retry.
    SetEnvironmentVariable("PTDTEST_FAIL_INIT", "1");
    // As in the Initialize test, the engine is reset to the default connection so the dialer's
    // start-up runs again under the failure variable.
    dlrSetDefaultConnection();
    CPortix().Initialize();
    Provider();
    ui::dialog::Drive(cancelDialog);
    Expect({g_szProviderInitFailed});
    manager.Reconfigure();
    SetEnvironmentVariable("PTDTEST_FAIL_INIT", NULL);
    EXPECT_EQ(dialogs, 4);
    EXPECT_EQ(Boxes(), std::vector<std::string>{g_szProviderInitFailed});
    EndCloud();
}

TEST_F(CloudConnectTest, AConnectOrDisconnectWhileOneRunsDoesNothing)
{
    CCloud& manager = Ready();
    // Counts the lines equal to line by accepting a match only at the start of the log or just
    // after a newline. For "disconnect\nconnect\n", the match at 3 follows 's' and is skipped, and
    // the match at 11 follows '\n' and is counted, giving 1.
    auto count = [](const std::string& calls, const std::string& line) {
        size_t n = 0;
        for (size_t at = calls.find(line); at != std::string::npos; at = calls.find(line, at + 1))
            n += at == 0 || calls[at - 1] == '\n';
        return n;
    };
    // Connect's failure box is up (it pumps): a second Connect and its command state see it busy.
    Answer("connect", PTX_NOT_ESTABLISHED);
    // The handler runs while Connect's failure box is up and calls Connect again. The count of 1
    // below shows the nested call dialled nothing.
    host::AnswerMessageBoxWith("Online connection failure", [&](const host::MessageBoxRecord&) {
        EXPECT_TRUE(manager.IsConnectBusy());
        manager.Connect();
        return IDOK;
    });
    EXPECT_TRUE(GaveUp([&] { manager.Connect(); }));
    EXPECT_FALSE(manager.IsConnectBusy());
    EXPECT_EQ(count(Calls(), "connect\n"), 1u) << Calls();

    // The same for Disconnect.
    Answer("isconnected", PTX_ESTABLISHED);
    Answer("disconnect", PTX_HOST_NOT_FOUND);
    host::AnswerMessageBoxWith("Unable to disconnect", [&](const host::MessageBoxRecord&) {
        EXPECT_TRUE(manager.IsDisconnectBusy());
        manager.Disconnect();
        return IDOK;
    });
    manager.Disconnect();
    EXPECT_FALSE(manager.IsDisconnectBusy());
    EXPECT_EQ(count(Calls(), "disconnect\n"), 1u) << Calls();
    EndCloud();
}

// The isconnected answer decides whether Disconnect dials at all: only PTX_ESTABLISHED reaches the
// dialer's disconnect. After that, the disconnect answer chooses the box.
TEST_F(CloudConnectTest, DisconnectAndTheProgramsEndTellTheDialersRefusals)
{
    CCloud& manager = Ready();
    struct Case {
        int isConnected;
        int disconnect;
        bool dialled;
        std::vector<std::string> boxes;
    } const cases[] = {
        {PTX_CONNECTED_NOT_OURS, PTX_SUCCESS, false, {g_szProviderCannotDisconnect}},
        {PTX_ALWAYS_ESTABLISHED, PTX_SUCCESS, false, {g_szConnectionAlwaysOn}},
        {PTX_NOT_ESTABLISHED, PTX_SUCCESS, false, {}},
        {PTX_ESTABLISHED, PTX_NOT_SUPPORTED, true, {g_szProviderCannotDisconnect}},
        {PTX_ESTABLISHED, PTX_UNKNOWN_ERROR, true,
         {"A problem occurred disconnecting from your Internet service provider (ISP).  Please verify that your "
          "ISP is disconnected. (Error code 16391)"}},
        {PTX_ESTABLISHED, PTX_HOST_NOT_FOUND, true, {Format("Unable to disconnect (%d): %s", PTX_HOST_NOT_FOUND)}},
        {PTX_ESTABLISHED, PTX_SUCCESS, true, {}},
    };
    for (const Case& c : cases) {
        // Folds both codes into one number so the trace shows which pair failed.
        SCOPED_TRACE(c.isConnected * 100000 + c.disconnect);
        ResetScript();
        Answer("isconnected", c.isConnected);
        Answer("disconnect", c.disconnect);
        Expect(c.boxes);
        manager.Disconnect();
        EXPECT_EQ(Boxes(), c.boxes);
        // The presence of a disconnect line in the call log must match whether the case expects
        // the dialer to be asked.
        EXPECT_EQ(Calls().find("disconnect\n") != std::string::npos, c.dialled) << Calls();
        EXPECT_FALSE(manager.IsDisconnectBusy());
    }
    EndCloud();
}

TEST_F(CloudConnectTest, TheProgramsEndOffersToEndOnlyAConnectionOfOurs)
{
    // Ours: Yes ends it.
    Ready();
    Answer("isconnected", PTX_ESTABLISHED);
    host::AnswerMessageBox("You are currently connected online.  Do you want to disconnect now?", IDYES);
    // The application's pointer is cleared before the manager is destroyed, and the destructor's
    // question runs during cloud.reset(); afterwards no instance may remain.
    AppServices().owned.pCloud = NULL;
    cloud.reset();
    EXPECT_NE(Calls().find("disconnect\n"), std::string::npos) << Calls();
    EXPECT_EQ(CCloud::GetInstance(), nullptr);

    // Ours: No leaves it up.
    Ready();
    Answer("isconnected", PTX_ESTABLISHED);
    // Only the start of the question is needed to answer it No.
    host::AnswerMessageBox("You are currently connected online.", IDNO);
    cloud.reset();
    EXPECT_EQ(Calls().find("disconnect\n"), std::string::npos) << Calls();

    // Made by the provider's software, or always there: no question.
    for (int code : {PTX_CONNECTED_NOT_OURS, PTX_ALWAYS_ESTABLISHED}) {
        Ready();
        Answer("isconnected", code);
        cloud.reset();
        EXPECT_TRUE(Boxes().empty()) << code;
        EXPECT_EQ(Calls().find("disconnect\n"), std::string::npos) << Calls();
    }
}

TEST_F(CloudConnectTest, StateChangesReachOnlyLiveWindowsAndOnlyOnAChange)
{
    CCloud& manager = Ready();
    // The registered message the manager posts to each registered window, with the new state in
    // wParam.
    const UINT message = CCloud::StateChangeMessage();
    CWnd first, second;
    ASSERT_TRUE(first.CreateEx(0, AfxRegisterWndClass(0), "first", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    ASSERT_TRUE(second.CreateEx(0, AfxRegisterWndClass(0), "second", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    // Registration returns the current state, offline after Ready.
    EXPECT_EQ(manager.RegisterWindow(&first), CCloud::stateOffline);
    manager.RegisterWindow(&second);
    // Destroyed after registering, so the broadcast must skip a window that no longer exists.
    second.DestroyWindow();

    // Drains the state messages queued for one window, in the order they were posted.
    auto received = [&](HWND hWnd) {
        std::vector<WPARAM> states;
        MSG msg;
        while (PeekMessageA(&msg, hWnd, message, message, PM_REMOVE))
            states.push_back(msg.wParam);
        return states;
    };
    // Five refreshes, three changes: established posts 2, the repeat posts nothing, downloading
    // posts 3 and the return posts 2, giving {2, 3, 2}.
    manager.RefreshState();  // unchanged: nothing
    Answer("isconnected", PTX_ESTABLISHED);
    manager.RefreshState();
    manager.RefreshState();
    manager.SetDownloading(TRUE);
    EXPECT_EQ(manager.RefreshState(), CCloud::stateDownloading);
    EXPECT_TRUE(manager.IsDownloading());
    manager.SetDownloading(FALSE);
    manager.RefreshState();
    EXPECT_EQ(received(first.GetSafeHwnd()), (std::vector<WPARAM>{2, 3, 2}));
    MSG msg;
    // A null window handle looks at every window of the thread, so nothing left means nothing was
    // posted toward the destroyed window.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, message, message, PM_REMOVE)) << "a message to a window gone";
    first.DestroyWindow();
    EndCloud();
}

// ---- the message centre ----

class MessageCentreTest : public CloudTest {
protected:
    // The manifest "online.upd" of the download folder T:\dl\ with these messages after its trailer.
    void Manifest(const std::vector<discbuilder::MessageLine>& messages)
    {
        // Writes the manifest with one header line and then the given message lines into the
        // download folder the tests configure.
        discbuilder::WriteManifestWithMessages(dir.path() / "t" / "dl" / "online.upd", {"LASTUPDATE:946684800"},
                                               messages);
    }
    static discbuilder::MessageLine Message(const char* id, const char* subject)
    {
        return {false, id, 2, 946684800, subject, "text"};
    }
};

// The cases run in order over one manager and one folder, so what an earlier case counted is not
// new later. The four-message case counts 3 because A1 was counted by the case before, and the
// final A1 counts 0.
TEST_F(MessageCentreTest, ParseMessageUpdatesCountsTheNewMessages)
{
    Link("libbulletin.so", "libbulletin.so");
    SetProfile("Online", "Download", "T:\\dl");
    CCloud& manager = NewCloud();
    struct Case {
        std::vector<discbuilder::MessageLine> manifest;
        int count;
        std::vector<std::string> boxes;
    } const cases[] = {
        {{}, 0, {}},
        {{Message("A1", "One")}, 1, {"You have 1 new message."}},
        {{Message("A1", "One"), Message("B2", "Two"), Message("C3", "Three"), Message("D4", "Four")},
         3,
         {"You have 3 new messages."}},
        {{Message("A1", "One")}, 0, {}},
    };
    for (const Case& c : cases) {
        Manifest(c.manifest);
        Expect(c.boxes);
        EXPECT_EQ(manager.ParseMessageUpdates(), c.count);
        EXPECT_EQ(Boxes(), c.boxes);
    }
    // The last box is the one from the three-message case, because the final case shows none.
    const auto log = host::MessageBoxLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().caption, "Veltra Message Centre");
    EXPECT_EQ(log.back().owner, nullptr);
    EXPECT_EQ(log.back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    // The library kept its archive beside the manifest it was given.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "t" / "dl" / "vlmc.maf"));
}

TEST_F(MessageCentreTest, RunAndShowOpenTheMessageCentreOnTheDownloadFolder)
{
    Link("libbulletin.so", "libbulletin.so");
    // The folder is given here with a trailing backslash and in the previous test without one;
    // both must reach T:\dl.
    SetProfile("Online", "Download", "T:\\dl\\");
    SetProfile("Online", "Site", "http://127.0.0.1:8080/");
    CCloud& manager = NewCloud();
    Manifest({Message("A1", "First news"), Message("B2", "Second news")});

    // Run: the count, then the dialog with the manifest's messages; the waiting flag is cleared.
    manager.SetMessagesWaiting(TRUE);
    Expect({"You have 2 new messages."});
    std::vector<std::string> rows;
    auto readRows = [&rows](HWND dlg) {
        // Reads the subjects from list view 1007 of the message-centre dialog and closes it with
        // OK.
        rows = ui::dialog::ListViewColumn(dlg, 1007);
        ui::dialog::Click(dlg, IDOK);
    };
    ui::dialog::Drive(readRows);
    manager.RunMessageCenter();
    EXPECT_FALSE(manager.HasMessagesWaiting());
    EXPECT_EQ(rows, (std::vector<std::string>{"First news", "Second news"}));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"You have 2 new messages."});

    // Nothing new: Run shows nothing; Show opens the dialog on the archive all the same.
    manager.SetMessagesWaiting(TRUE);
    manager.RunMessageCenter();
    EXPECT_FALSE(manager.HasMessagesWaiting());
    rows.clear();
    ui::dialog::Drive(readRows);
    manager.ShowMessageCenter();
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_TRUE(Boxes().empty());

    // An empty object entry is told and given up before the library is called.
    SetProfile("Online", "Get_Object", "");
    Expect({"Online features not properly configured: [Online] Get_Object entry missing"});
    EXPECT_TRUE(GaveUp([&] { manager.ShowMessageCenter(); }));
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Online features not properly configured: [Online] Get_Object entry missing"});
}

TEST_F(MessageCentreTest, AMissingExportIsToldAndAMissingLibraryIsSilent)
{
    // No message-centre library is linked in this test, so every call below must be silent and
    // leave the waiting flag set.
    CCloud& manager = NewCloud();
    // No library at all: nothing happens, nothing is said.
    manager.SetMessagesWaiting(TRUE);
    EXPECT_EQ(manager.ParseMessageUpdates(), 0);
    manager.ShowMessageCenter();
    manager.RunMessageCenter();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(manager.HasMessagesWaiting());

    // A library of that name without the message centre's exports: each operation names its
    // function in one box and leaves the waiting flag alone.
    Link("libptdtestnc.so", "libbulletin.so");
    struct Case {
        const char* operation;
        // A std::function lets each case hold a different call on the same manager.
        std::function<void()> run;
        std::string box;
    } const cases[] = {
        {"ParseMessageUpdates", [&] { EXPECT_EQ(manager.ParseMessageUpdates(), 0); },
         "Unable to locate vlMessageCenterParseUpdate function in Message Center library."},
        {"RunMessageCenter", [&] { manager.RunMessageCenter(); },
         "Unable to locate vlMessageCenter function in Message Center library."},
        {"ShowMessageCenter", [&] { manager.ShowMessageCenter(); },
         "Unable to locate vlMessageCenter function in Message Center library."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        Expect({c.box});
        c.run();
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
        EXPECT_TRUE(manager.HasMessagesWaiting());
    }
}

}  // namespace
