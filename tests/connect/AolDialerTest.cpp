// The America Online 3.0 dialer PTDAOL.DLL over the stand-in launcher library and the stand-in
// client program (platform/launch32): its types on each platform, connecting in rounds on the test
// clock, closing the client, the sockets set-up, web pages inside the client or in a browser of
// one's own, and the "AOL Settings" dialog with the client's screen names and folder.
#include "ConnectTestSupport.h"

#include <dialers/DialerExports.h>

#include <host/Clock.h>
#include <host/UiScript.h>

#include <DialogDriver.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace {

constexpr const char* k30 = "America Online 3.0";
constexpr const char* k95 = "America Online 3.0 for Windows 95";
constexpr const char* kTitle = "America  Online";

class AolDialer : public PortixTest {
protected:
    void SetUp() override
    {
        PortixTest::SetUp();
        // bin is the folder of the running test binary; the dialer library, the launcher library
        // and the client program are linked from there into the host tree, so the dialer finds
        // them under prog/ and in each client folder.
        bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        for (const char* library : {"libptdaol.so", "libLAUNCH32.so"})
            std::filesystem::create_symlink(bin / library, Host(std::string("prog/") + library));
        // One store on every platform the tests report (Win32s knows only the INI file).
        dlrSetUseIniFileOnly(TRUE);
        // Elapsed reads this clock, so the round counts the tests expect are exact platform-clock
        // values and do not depend on wall time.
        host::UseTestClock(1'700'000'000'000, 1000);
        // Every later call on aol needs the module loaded; on failure the platform's last error is
        // printed with the assertion.
        ASSERT_TRUE(aol.Load("PTDAOL.DLL")) << GetLastError();
        // The folder T:\AOL30 holds the client and three screen names; the text after the tab is
        // what the client checks the password against, as the wrong-password case in the failure
        // test shows.
        ClientFolder("AOL30", "Explorer\tsecret1\nNightOwl\nReader3\n");
        // Logging type "1" must be set before logging starts, or Log() would find no
        // prog/portix.log to read.
        ASSERT_EQ(dlrSetLoggingType("1"), 0);
        logInitializeLogging();
        // The type is chosen only after Load, and every test starts on k30 unless it calls setType
        // itself.
        ASSERT_EQ(aol.setType(k30), PTX_SUCCESS);
        host::ResetUiScript();
    }
    void TearDown() override
    {
        // The client window is found by class across the whole desktop, so it is closed here
        // before the next test starts its own client.
        CloseClient();
        host::SetInteractive(false);
        host::ResetUiScript();
        // Clears the report folder that only the own-browser test sets, so no later test's
        // programs write reports there.
        SetEnvironmentVariable("VL_STANDIN_REPORT", NULL);
        // The module is null when Load failed in SetUp, since the ASSERT there stops SetUp before
        // the rest runs.
        if (aol.module)
            FreeLibrary(aol.module);
        host::UseRealClock();
        PortixTest::TearDown();
    }

    // A client folder on drive T: with the stand-in client and its screen names.
    void ClientFolder(const std::string& name, const std::string& names)
    {
        // The client program is linked into the folder, so each folder made here holds a client
        // that can start.
        std::filesystem::create_directories(Host(name));
        std::filesystem::create_symlink(bin / "aolclient", Host(name + "/aolclient"));
        Write(name + "/names.txt", names);
    }
    // The client's settings, and a fresh log of what it does.
    void Client(const std::string& settings)
    {
        // The settings go under [Client] with CRLF line ends; removing the old log means ClientLog
        // then holds only what the client did since this call.
        Write("AOL30/client.ini", "[Client]\r\n" + settings + "\r\n");
        std::filesystem::remove(Host("AOL30/client.log"));
    }
    std::string ClientLog() { return Read("AOL30/client.log"); }
    // The stored account and folder the dialer signs on with.
    void Account(const char* isp, const char* screenName, const char* password, const char* folder = "T:\\AOL30")
    {
        // The password is stored under the screen name it belongs to, so the name is stored first
        // and the same name is passed with the password.
        ASSERT_EQ(dlrSetScreenName(isp, screenName), 0);
        ASSERT_EQ(dlrSetPassword(isp, password, screenName), 0);
        ASSERT_EQ(dlrSetPath2AOL(isp, folder), 0);
    }
    static HWND ClientWindow()
    {
        // The three classes are tried in order and the first window found wins; the client test
        // cases pick between frames with their Frame setting.
        for (const char* windowClass : {"AOL Frame25", "AOL Frame30", "VlAolClient"})
            if (HWND window = FindWindowA(windowClass, NULL))
                return window;
        return NULL;
    }
    static void CloseClient()
    {
        // At most five rounds: each posts WM_CLOSE to the window found and waits for it to go, and
        // the loop returns as soon as no client window is left.
        for (int tries = 0; tries < 5; ++tries) {
            HWND window = ClientWindow();
            if (!window)
                return;
            PostMessageA(window, WM_CLOSE, 0, 0);
            // The wait's result is ignored; a window that will not close only uses up one of the
            // five tries.
            waits::WaitUntil([&] { return !IsWindow(window); });
        }
    }
    // Runs an export and tells how far it moved the platform clock.
    static std::uint64_t Elapsed(const std::function<void()>& run)
    {
        // Only the platform clock is measured, so a result of 0 shows the export waited no rounds,
        // as the failure cases expect.
        const std::uint64_t before = host::ClockMilliseconds();
        run();
        return host::ClockMilliseconds() - before;
    }
    std::string Log()
    {
        // Logging is stopped so the whole file can be read, then started again so later exports
        // keep writing to it.
        logTerminateLogging();
        std::string log = Read("prog/portix.log");
        logInitializeLogging();
        return log;
    }

    std::filesystem::path bin;
    Dialer aol;
};

// Plain substring test used for the client log and the dialer log alike.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(AolDialer, OffersThreeTypesAndTwoOnWin32s)
{
    // The same checks run once as Windows NT and once as Win32s; the reported system is set before
    // information is asked.
    for (auto system : {host::ReportedSystem::WindowsNT, host::ReportedSystem::Win32s}) {
        host::SetReportedSystem(system);
        const bool win32s = system == host::ReportedSystem::Win32s;
        CObArray slots;
        // Four slots, one more than the most records expected, so a slot beyond the list must come
        // back null; each record returned is deleted here.
        slots.SetSize(4);
        EXPECT_EQ(aol.information(&slots), PTX_SUCCESS);
        const std::vector<std::pair<std::string, DWORD>> expected =
            win32s ? std::vector<std::pair<std::string, DWORD>>{{"America Online", 1}, {k30, 2}}
                   : std::vector<std::pair<std::string, DWORD>>{{"America Online", 1}, {k30, 2}, {k95, 2}};
        for (int i = 0; i < 4; ++i) {
            auto* info = static_cast<ConnectionInfo*>(slots[i]);
            if (i >= static_cast<int>(expected.size())) {
                EXPECT_EQ(info, nullptr) << i;
                continue;
            }
            ASSERT_NE(info, nullptr) << i;
            EXPECT_EQ(std::string(info->m_strDisplayName), expected[i].first);
            EXPECT_EQ(info->m_dwListKind, expected[i].second);
            // Only the first, generic record names no dialer library; the typed records name
            // PTDAOL.DLL.
            EXPECT_EQ(info->m_strDialerDll, i == 0 ? "" : "PTDAOL.DLL");
            delete info;
        }
        // Selection runs over all three records on every platform.
        EXPECT_EQ(aol.setType(k95), PTX_SUCCESS);
        // Type names match only in their exact case: the lower-case name is refused with
        // PTX_NOT_CONFIGURED.
        EXPECT_EQ(aol.setType("america online 3.0"), PTX_NOT_CONFIGURED);
    }
    // Ordinals 1 to 15 must all resolve in the loaded module.
    for (int ordinal = 1; ordinal <= 15; ++ordinal)
        EXPECT_NE(GetProcAddress(aol.module, MAKEINTRESOURCE(ordinal)), nullptr) << ordinal;
}

TEST_F(AolDialer, ConnectWaitsItsRoundsForTheClient)
{
    Account(k30, "Explorer", "secret1");
    using S = host::ReportedSystem;
    const struct {
        const char* name;
        const char* settings;
        S system;
        int result;
        // Example: SignOnDelay=4000 is reached in round 3 (3 x 1500 = 4500) yet 10 rounds, 15000
        // ms, still pass; 29000 needs round 20 (19 x 1500 = 28500 is too short), 30000 ms; a
        // client that never signs on is given up after 45 rounds, 67500 ms.
        std::uint64_t elapsed;  // rounds of 1500 ms on the platform clock
        bool minimised;
    } cases[] = {
        {"signs on in round 3, still 10 rounds", "SignOnDelay=4000", S::WindowsNT, PTX_SUCCESS, 15000, true},
        {"signs on in round 20", "SignOnDelay=29000", S::Windows95, PTX_SUCCESS, 30000, true},
        {"never signs on", "SignOnDelay=-1", S::WindowsNT, PTX_UNKNOWN_ERROR, 67500, false},
        {"the client ends in round 4", "SignOnDelay=-1\r\nQuitAfter=6000", S::WindowsNT, PTX_UNKNOWN_ERROR, 15000, false},
        {"Win32s does not minimise", "SignOnDelay=0", S::Win32s, PTX_SUCCESS, 15000, false},
        {"the older frame", "SignOnDelay=0\r\nFrame=30", S::WindowsNT, PTX_SUCCESS, 15000, true},
        {"a frame found by its title", "SignOnDelay=0\r\nFrame=0", S::WindowsNT, PTX_SUCCESS, 15000, true},
    };
    // Each case closes the previous client and writes fresh settings, so connect starts a new
    // client and the log holds only this case's lines.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CloseClient();
        Client(c.settings);
        host::SetReportedSystem(c.system);
        int result = 0;
        EXPECT_EQ(Elapsed([&] { result = aol.connect(); }), c.elapsed);
        EXPECT_EQ(result, c.result);
        const std::string log = ClientLog();
        EXPECT_TRUE(Has(log, "start\r\nsignon Explorer\r\n")) << log;
        // Minimising happens only on a successful sign-on and never on Win32s; a client that quits
        // after 6000 ms, in round 4, still fails after the 10-round minimum of 15000 ms.
        EXPECT_EQ(Has(log, "minimised"), c.minimised) << log;
        // isConnected follows the connect result: established only after PTX_SUCCESS.
        EXPECT_EQ(aol.isConnected(), c.result == PTX_SUCCESS ? PTX_ESTABLISHED : PTX_NOT_ESTABLISHED);
    }
}

TEST_F(AolDialer, ConnectFailuresAreLoggedWithoutThePassword)
{
    // T:\Empty has no client program in it, which the first case uses for a launch that fails.
    std::filesystem::create_directories(Host("Empty"));
    Client("SignOnDelay=0");
    const struct {
        const char* screenName;
        const char* password;
        const char* folder;
        const char* logged;
    } cases[] = {
        {"Explorer", "secret1", "T:\\Empty", "dlrConnect(AOL) -- AOL returned 1"},
        {"Explorer", "hunter22", "T:\\AOL30", "dlrConnect(AOL) -- AOL returned 4"},
        {"Stranger", "secret1", "T:\\AOL30", "dlrConnect(AOL) -- AOL returned 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        Account(k30, c.screenName, c.password, c.folder);
        int result = 0;
        // When the launch fails, connect returns at once and the platform clock does not move.
        EXPECT_EQ(Elapsed([&] { result = aol.connect(); }), 0u) << "no rounds after a failed launch";
        EXPECT_EQ(result, PTX_UNKNOWN_ERROR);
        const std::string log = Log();
        // The line says that much and nothing more.
        const std::size_t at = log.find(std::string(" --- ") + c.logged);
        ASSERT_NE(at, std::string::npos) << log;
        std::string line = log.substr(at + 5, log.find('\n', at) - at - 5);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        EXPECT_EQ(line, c.logged);
        // The password must not appear anywhere in the log, not only on the failure line.
        EXPECT_FALSE(Has(log, c.password)) << log;
        // The log is removed after each case, so the next search finds only that case's line.
        std::filesystem::remove(Host("prog/portix.log"));
    }

    // Once on line, connecting again answers at once and starts nothing.
    CloseClient();
    Account(k30, "Explorer", "secret1");
    Client("SignOnDelay=0");
    ASSERT_EQ(aol.connect(), PTX_SUCCESS);
    int result = 0;
    // A second connect while signed on takes no rounds, and the client log below shows one start
    // and one sign-on only.
    EXPECT_EQ(Elapsed([&] { result = aol.connect(); }), 0u);
    EXPECT_EQ(result, PTX_SUCCESS);
    EXPECT_EQ(ClientLog(), "start\r\nsignon Explorer\r\nonline\r\nminimised\r\n");
    EXPECT_FALSE(Has(Log(), "secret1"));
}

TEST_F(AolDialer, DisconnectMinimisesAndClosesTheClient)
{
    Account(k30, "Explorer", "secret1");
    Client("SignOnDelay=0");
    ASSERT_EQ(aol.connect(), PTX_SUCCESS);
    HWND window = ClientWindow();
    ASSERT_NE(window, nullptr);

    // Win32s cannot close it.
    host::SetReportedSystem(host::ReportedSystem::Win32s);
    EXPECT_EQ(aol.disconnect(), PTX_NOT_SUPPORTED);
    EXPECT_TRUE(IsWindow(window));

    host::SetReportedSystem(host::ReportedSystem::WindowsNT);
    // The window is restored and the log removed, so the client log holds only what disconnect
    // did: minimise, then close.
    ShowWindow(window, SW_RESTORE);
    std::filesystem::remove(Host("AOL30/client.log"));
    EXPECT_EQ(aol.disconnect(), PTX_SUCCESS);
    EXPECT_TRUE(waits::WaitUntil([&] { return !IsWindow(window); }));
    EXPECT_EQ(ClientLog(), "minimised\r\nclose\r\n");
    EXPECT_EQ(aol.isConnected(), PTX_NOT_ESTABLISHED);
    // Nothing left to close.
    EXPECT_EQ(aol.disconnect(), PTX_UNKNOWN_ERROR);
}

TEST_F(AolDialer, SetupWinsockInstallsTheBridgeOnlyForTheTypeThatUsesIt)
{
    host::SetReportedSystem(host::ReportedSystem::Windows95);
    // The sockets library the user chose and the two thunk files are laid out before setupWinsock
    // runs.
    Write("libs/aolsock.dll", "the client's sockets");
    for (const char* file : {"wsock32.thk", "wsa32srv.thk"})
        Write(std::string("prog/") + file, file);
    ASSERT_EQ(dlrSetWinSockDLL(k30, "T:\\libs\\aolsock.dll"), 0);
    ASSERT_EQ(dlrSetWinSockDLL(k95, "T:\\libs\\aolsock.dll"), 0);

    // For k30 the thunk file is installed as prog/wsock32.dll and the chosen library is copied
    // into prog under its own name.
    EXPECT_EQ(aol.setupWinsock(), PTX_SUCCESS);
    EXPECT_EQ(Read("prog/wsock32.dll"), "wsock32.thk");
    EXPECT_EQ(Read("prog/aolsock.dll"), "the client's sockets");

    ASSERT_EQ(aol.setType(k95), PTX_SUCCESS);
    // For k95 setupWinsock removes the wsock32.dll the k30 call installed, and no wsa32srv.dll is
    // left either.
    EXPECT_EQ(aol.setupWinsock(), PTX_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(Host("prog/wsock32.dll")));
    EXPECT_FALSE(std::filesystem::exists(Host("prog/wsa32srv.dll")));
}

TEST_F(AolDialer, WebPagesGoToTheClientOrItsBrowser)
{
    Account(k30, "Explorer", "secret1");
    // The client takes 2000 ms to sign on, so the first launch connects first and pays the
    // 10-round minimum, 15000 ms; later launches find it on line and take no rounds.
    Client("SignOnDelay=2000");
    const struct {
        const char* url;
        const char* shown;  // what the client was handed
        std::uint64_t elapsed;
    } cases[] = {
        // Not on line yet: the dialer connects first.
        {"www.example.com", "browser url http://www.example.com", 15000},
        {"http://news.example.com/today", "client url http://news.example.com/today", 0},
        {"HTTP://Pictures.example.com/", "client url HTTP://Pictures.example.com/", 0},
        {"http://shop.example.com", "client url http://shop.example.com", 0},
        {"https://Updates.example.com/", "client url https://Updates.example.com/", 0},
        {"http://www.example.com/news", "browser url http://www.example.com/news", 0},
        {"ftp://files.example.com/", "browser url ftp://files.example.com/", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        CString url = c.url;
        int result = 0;
        EXPECT_EQ(Elapsed([&] { result = aol.launch(url); }), c.elapsed);
        EXPECT_EQ(result, PTX_SUCCESS);
        const std::string log = ClientLog();
        EXPECT_TRUE(Has(log, std::string(c.shown) + "\r\n")) << log;
    }
    const std::string log = ClientLog();
    // The first and last "signon" are at the same place, so all seven launches shared one sign-on.
    EXPECT_EQ(log.find("signon"), log.rfind("signon")) << "signed on once: " << log;

    // A client that cannot be started: 16391.
    CloseClient();
    std::filesystem::create_directories(Host("Empty"));
    ASSERT_EQ(dlrSetPath2AOL(k30, "T:\\Empty"), 0);
    CString url = "http://www.example.com/";
    // With no client to start in T:\Empty, launch fails and does not fall back to a browser.
    EXPECT_EQ(aol.launch(url), PTX_UNKNOWN_ERROR);
}

TEST_F(AolDialer, ABrowserOfOnesOwnGetsTheAddressAndItsParameters)
{
    // Without the client's browser and with no browser of one's own stored, launch refuses with
    // PTX_NOT_CONFIGURED.
    ASSERT_EQ(dlrSetUseDefaultBrowser(k30, 0), 0);
    CString url = "www.example.com";
    EXPECT_EQ(aol.launch(url), PTX_NOT_CONFIGURED);

    std::filesystem::create_directories(Host("Web"));
    std::filesystem::create_directories(Host("reports"));
    std::filesystem::create_symlink(bin / "vlstandin", Host("Web/browser"));
    std::string reports = "C:" + Host("reports").string();
    // The report folder is handed over as a C: path with backslashes, the form the launched
    // program reads.
    std::replace(reports.begin(), reports.end(), '/', '\\');
    SetEnvironmentVariable("VL_STANDIN_REPORT", reports.c_str());
    ASSERT_EQ(dlrSetBrowser(k30, "T:\\Web\\browser.exe"), 0);
    ASSERT_EQ(dlrSetBrowserParams(k30, "-k"), 0);
    EXPECT_EQ(aol.launch(url), PTX_SUCCESS);
    std::string report;
    // Every report file is read on each try and the last one read is kept; the wait ends once any
    // report has content.
    EXPECT_TRUE(waits::WaitUntil([&] {
        for (auto& entry : std::filesystem::directory_iterator(Host("reports"))) {
            std::ifstream in(entry.path());
            report.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return !report.empty();
    }));
    EXPECT_EQ(report.substr(0, report.find('\n')), "args: http://www.example.com|-k");
    EXPECT_EQ(ClientWindow(), nullptr) << "the client is not involved";
    // Each browser window is sent WM_QUIT; the loop stops if one does not go, so it cannot spin
    // forever.
    while (HWND browser = FindWindowA("VlStandinBrowser", NULL)) {
        PostMessageA(browser, WM_QUIT, 0, 0);
        if (!waits::WaitUntil([&] { return !IsWindow(browser); }))
            break;
    }
}

// The settings dialog's road: the client's screen names, the stored one chosen, its password,
// the sockets library found by AutoConfigure, and what Save writes.
TEST_F(AolDialer, SettingsListTheClientsNamesAndSaveTheAccount)
{
    // The folder comes from WIN.INI here; no folder is stored for k30 in this test.
    WriteProfileString("WAOL", "AppPath", "T:\\AOL30");
    // NightOwl is the stored screen name; both names get their own password so switching names can
    // be checked.
    ASSERT_EQ(dlrSetScreenName(k30, "NightOwl"), 0);
    ASSERT_EQ(dlrSetPassword(k30, "owl pw", "NightOwl"), 0);
    ASSERT_EQ(dlrSetPassword(k30, "secret1", "Explorer"), 0);
    // AutoConfigure later finds this sockets library below the client folder.
    Write("AOL30/net/winsock.dll", "sockets");

    ui::dialog::Drive([](HWND dlg) {
        ui::dialog::Screenshot(dlg, "ptdaol-settings.png");
        char caption[64] = {};
        GetWindowTextA(dlg, caption, sizeof caption);
        EXPECT_STREQ(caption, "AOL Settings");
        EXPECT_EQ(ui::dialog::Text(dlg, 2004), "T:\\AOL30") << "the folder from WIN.INI";
        EXPECT_EQ(ui::dialog::Items(dlg, 1002, true), (std::vector<std::string>{"Explorer", "NightOwl", "Reader3"}));
        // The stored name is selected at its place in the client's list: index 1, NightOwl.
        EXPECT_EQ(ui::dialog::Selected(dlg, 1002, true), 1);
        EXPECT_EQ(ui::dialog::Text(dlg, 1004), "owl pw");
        // Another screen name brings its own password.
        SendDlgItemMessageA(dlg, 1002, CB_SETCURSEL, 0, 0);
        // CB_SETCURSEL sends no notification, so the selection change is sent to the dialog by
        // hand.
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(1002, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 1002)));
        EXPECT_EQ(ui::dialog::Text(dlg, 1004), "secret1");
        // This type uses the bridge: its sockets library is asked for.
        for (int id : {2006, 1007, 1008})
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1001), BST_CHECKED);
        for (int id : {2002, 2003, 1003, 1009})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
        SendDlgItemMessageA(dlg, 1, BM_CLICK, 0, 0);  // no sockets library: message 3
        // The dialog stays open after the refused Save.
        EXPECT_TRUE(IsWindowVisible(dlg));
        // Unchecking 1001 first shows that AutoConfigure checks it again.
        SendDlgItemMessageA(dlg, 1001, BM_CLICK, 0, 0);
        SendDlgItemMessageA(dlg, 1000, BM_CLICK, 0, 0);  // AutoConfigure
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1001), BST_CHECKED) << "AutoConfigure chooses the client's browser";
        EXPECT_EQ(ui::dialog::Text(dlg, 1007), "T:\\AOL30\\net\\winsock.dll");
        SendDlgItemMessageA(dlg, 1, BM_CLICK, 0, 0);
    });
    // The scripted answer names the box by the start of its text; the full text is checked after
    // configure.
    host::AnswerMessageBox("The Windows Socket library (WinSock) you selected is invalid.", IDOK);
    // Save closes the dialog and configure reports PTX_CONFIG_CHANGED.
    EXPECT_EQ(aol.configure(), PTX_CONFIG_CHANGED);
    auto boxes = host::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The Windows Socket library (WinSock) you selected is invalid. Please click the \"...\" "
                             "button to locate your WinSock.");
    EXPECT_EQ(dlrGetScreenName(k30), "Explorer");
    EXPECT_EQ(dlrGetPassword(k30, "Explorer"), "secret1");
    EXPECT_EQ(dlrGetPath2AOL(k30), "T:\\AOL30");
    EXPECT_EQ(dlrGetWinSockDLL(k30), "T:\\AOL30\\net\\winsock.dll");
    EXPECT_EQ(dlrGetUseDefaultBrowser(k30), 1);
    // Save also stores the support library and the dialer library for the type.
    EXPECT_EQ(dlrGetSupportDll(k30), "ISPWSOCK.DLL");
    EXPECT_EQ(dlrGetDialerDll(k30), "PTDAOL.DLL");
}

TEST_F(AolDialer, SettingsWithoutTheClientsNamesKeepTheStoredAccount)
{
    std::filesystem::create_directories(Host("Empty"));
    Write("libs/ws.dll", "sockets");
    ASSERT_EQ(dlrSetPath2AOL(k30, "T:\\Empty"), 0);
    ASSERT_EQ(dlrSetScreenName(k30, "NightOwl"), 0);
    ASSERT_EQ(dlrSetWinSockDLL(k30, "T:\\libs\\ws.dll"), 0);
    ASSERT_EQ(dlrSetUseDefaultBrowser(k30, 0), 0);
    Write("Web/browser.exe", "program");
    ASSERT_EQ(dlrSetBrowser(k30, "T:\\Web\\browser.exe"), 0);

    ui::dialog::Drive([](HWND dlg) {
        // When the client's names cannot be read, the list holds one error entry in their place.
        EXPECT_EQ(ui::dialog::Items(dlg, 1002, true), std::vector<std::string>{"[ERROR: No Screen Names]"});
        EXPECT_EQ(ui::dialog::Text(dlg, 1007), "T:\\libs\\ws.dll");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 2002)));
        SendDlgItemMessageA(dlg, 1000, BM_CLICK, 0, 0);  // no winsock.dll below T:\Empty: message 6
        EXPECT_EQ(ui::dialog::Text(dlg, 1007), "T:\\libs\\ws.dll");
        SendDlgItemMessageA(dlg, 1, BM_CLICK, 0, 0);
    });
    host::AnswerMessageBox("An error occured while attempting to detect your AOL ScreenNames.", IDOK);
    host::AnswerMessageBox("Autoconfigure could not find winsock.", IDOK);
    EXPECT_EQ(aol.configure(), PTX_CONFIG_CHANGED);
    auto boxes = host::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text,
              "An error occured while attempting to detect your AOL ScreenNames. (AOL may not be installed or may not "
              "be configured correctly.) OR (The AOL path you entered may be invalid. Click \"AutoConfigure\" or "
              "delete the current entry and Save.) OR (Make sure you are using AOL 3.0 for Windows95.)");
    EXPECT_EQ(boxes[1].text, "Autoconfigure could not find winsock.  Please manually configure your winsock.");
    EXPECT_EQ(dlrGetScreenName(k30), "NightOwl") << "the error entry is no screen name";
    EXPECT_EQ(dlrGetUseDefaultBrowser(k30), 1) << "AutoConfigure chose the client's browser";
}

TEST_F(AolDialer, TheWindows95TypeFindsTheClientInTheRegistry)
{
    // WIN.INI points to T:\AOL30 while the registry points to T:\AOL95, so the folder the dialog
    // shows tells which source k95 reads.
    ClientFolder("AOL95", "Surfer\n");
    WriteProfileString("WAOL", "AppPath", "T:\\AOL30");
    HKEY key = NULL;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\America Online\\AOL\\CurrentVersion", 0, NULL, 0,
                             KEY_WRITE, NULL, &key, NULL),
              ERROR_SUCCESS);
    const char folder[] = "T:\\AOL95";
    // sizeof folder counts the terminating zero, so the stored string ends with it.
    RegSetValueEx(key, "AppPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder), sizeof folder);
    RegCloseKey(key);
    ASSERT_EQ(aol.setType(k95), PTX_SUCCESS);

    ui::dialog::Drive([](HWND dlg) {
        EXPECT_EQ(ui::dialog::Text(dlg, 2004), "T:\\AOL95");
        EXPECT_EQ(ui::dialog::Items(dlg, 1002, true), std::vector<std::string>{"Surfer"});
        // k95 does not use the bridge, so the sockets controls are disabled.
        for (int id : {2006, 1007, 1008})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
        // The folder picker answers the folder of the name chosen in it.
        SendDlgItemMessageA(dlg, 2005, BM_CLICK, 0, 0);
        EXPECT_EQ(ui::dialog::Text(dlg, 2004), "T:\\AOL30");
        SetDlgItemTextA(dlg, 1004, "surf pw");
        SendDlgItemMessageA(dlg, 1, BM_CLICK, 0, 0);  // no sockets library asked for
    });
    // The answer is a path ending in the picker's name entry; only its folder part, T:\AOL30, ends
    // up in the dialog.
    host::AnswerCommonDialog("Select a Directory", "T:\\AOL30\\(this folder)");
    EXPECT_EQ(aol.configure(), PTX_CONFIG_CHANGED);
    EXPECT_TRUE(host::MessageBoxLog().empty());
    auto dialogs = host::CommonDialogLog();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Select a Directory");
    // Save stores the folder chosen in the picker, not the one read from the registry.
    EXPECT_EQ(dlrGetPath2AOL(k95), "T:\\AOL30");
    EXPECT_EQ(dlrGetScreenName(k95), "Surfer");
    EXPECT_EQ(dlrGetPassword(k95, "Surfer"), "surf pw");
    char winIni[64] = {};
    // WIN.INI still holds T:\AOL30 after Save.
    GetProfileString("WAOL", "AppPath", "", winIni, sizeof winIni);
    EXPECT_STREQ(winIni, "T:\\AOL30");
}

// The folder picker the user sees: the dialer's own layout of the open dialog with only the
// folders and drives left, entered by double clicks; OK answers the folder shown.
TEST_F(AolDialer, TheFolderPickerShowsOnlyFoldersAndDrives)
{
    ClientFolder("AOL95", "Surfer\n");
    ASSERT_EQ(dlrSetPath2AOL(k30, "T:\\AOL30"), 0);
    // Interactive mode shows the real picker, driven below, instead of a scripted answer.
    host::SetInteractive(true);
    // Control ids of the open dialog the picker is built on; the file list, file-type label and
    // combo, read-only box and help button are checked as hidden.
    constexpr int kFileList = 1120, kFolderList = 1121, kFolderPath = 1088, kTypeLabel = 1089, kTypeCombo = 1136,
                  kReadOnly = 1040, kHelp = 1038, kNameEdit = 1152;
    // The picker is driven by a second Drive set up inside the settings driver before the button
    // that opens it is clicked.
    ui::dialog::Drive([&](HWND settings) {
        ui::dialog::Drive([&](HWND dlg) {
            char caption[64] = {};
            GetWindowTextA(dlg, caption, sizeof caption);
            EXPECT_STREQ(caption, "Select a Directory");
            for (int id : {kFileList, kTypeLabel, kTypeCombo, kReadOnly, kHelp})
                EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, id))) << id;
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, kFolderList)));
            EXPECT_EQ(ui::dialog::Text(dlg, kFolderPath), "T:\\AOL30");
            EXPECT_EQ(ui::dialog::Text(dlg, kNameEdit), "(this folder)");
            ui::dialog::Screenshot(dlg, "ptdaol-select-folder.png");
            // A double click on item 0 goes up to the drive's root, where the client folders are
            // listed.
            ui::dialog::ClickItem(dlg, kFolderList, 0, true);  // up to the drive's root
            const std::vector<std::string> folders = ui::dialog::Items(dlg, kFolderList);
            // Folder entries are listed with two leading spaces, so the search uses that exact
            // text.
            const auto at = std::find(folders.begin(), folders.end(), "  AOL95");
            ASSERT_NE(at, folders.end());
            ui::dialog::ClickItem(dlg, kFolderList, static_cast<int>(at - folders.begin()), true);
            EXPECT_EQ(ui::dialog::Text(dlg, kFolderPath), "T:\\AOL95");
            ui::dialog::Click(dlg, IDOK);
        });
        SendDlgItemMessageA(settings, 2005, BM_CLICK, 0, 0);
        EXPECT_EQ(ui::dialog::Text(settings, 2004), "T:\\AOL95");
        // Cancel, button 2, leaves the stored folder as it was, and configure reports
        // PTX_CONFIG_UNCHANGED.
        SendDlgItemMessageA(settings, 2, BM_CLICK, 0, 0);
    });
    EXPECT_EQ(aol.configure(), PTX_CONFIG_UNCHANGED);
    host::SetInteractive(false);
    EXPECT_EQ(dlrGetPath2AOL(k30), "T:\\AOL30") << "cancelled";
}

}  // namespace
