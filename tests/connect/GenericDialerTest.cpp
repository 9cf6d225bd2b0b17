// The dialer interface over the five libraries' tables, and the generic dialer PTDGENRC.DLL:
// its exports, its connection probe, the browser launch (through the shell's launch spy and a
// stand-in browser of this platform) and its settings dialog.
#include "ConnectTestSupport.h"

#include <dialers/BrowserCommand.h>
#include <dialers/DialerExports.h>

#include <host/ShellLaunch.h>
#include <host/UiScript.h>

#include <DialogDriver.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace {

using DialerTables = ::testing::Test;

// Walks all five dialer tables through CConnectionTypes. Information must put one new
// ConnectionInfo per record into the caller's array, in table order from slot 0, and leave every
// later slot null. Select must find a record only by its exact display name.
TEST_F(DialerTables, InformationFillsOneSlotPerRecordAndSelectionIsExact)
{
    // The records are listed in table order, because slot i of the filled array is compared with
    // types[i]. Each library's record count is the size of its list, one to three here.
    struct Expected {
        const char* library;
        std::vector<std::pair<std::string, DWORD>> types;  // name, list kind
    } expected[] = {
        {"PTDGENRC.DLL", {{"Generic Dialer", 0}}},
        {"PTDW95.DLL", {{"Dial-Up Networking", 3}}},
        {"PTDCIS.DLL", {{"CompuServe", 1}, {"CompuServe 3.0.1", 2}}},
        {"PTDAOL40.DLL", {{"America Online", 1}, {"America Online 4.0 for Windows 95", 2}}},
        {"PTDAOL.DLL", {{"America Online", 1}, {"America Online 3.0", 2}, {"America Online 3.0 for Windows 95", 2}}},
    };
    int count = 0;
    AllDialerTables(count);
    // AllDialerTables reports the number of tables through its argument. Checking it against the
    // five listed below means no table goes untested.
    ASSERT_EQ(count, 5);
    for (const Expected& e : expected) {
        // The lookup is expected to ignore case: further down, a table is fetched as "ptdaol.dll"
        // and dereferenced without a check.
        const DialerTable* table = FindDialerTable(e.library);
        ASSERT_NE(table, nullptr) << e.library;
        CConnectionTypes types(*table);
        CObArray slots;
        // Five slots is more than any table's three records, so slots past a table's last record
        // can be checked as left null. For PTDCIS.DLL, slots 0 and 1 are filled and 2 to 4 stay
        // null.
        slots.SetSize(5);
        EXPECT_EQ(types.Information(&slots), PTX_SUCCESS);
        for (int i = 0; i < 5; ++i) {
            // CObArray holds CObject pointers; each filled slot is read back as the ConnectionInfo
            // that Information put there.
            auto* info = static_cast<ConnectionInfo*>(slots[i]);
            if (i >= static_cast<int>(e.types.size())) {
                EXPECT_EQ(info, nullptr) << e.library << " slot " << i;
                continue;
            }
            ASSERT_NE(info, nullptr) << e.library << " slot " << i;
            EXPECT_EQ(std::string(info->m_strDisplayName), e.types[i].first);
            EXPECT_EQ(info->m_dwListKind, e.types[i].second);
            // Records whose list kind equals DLR_LIST_HEADING carry no support or dialer library.
            // Every other record names ISPWSOCK.DLL and its library, spelled as in this table.
            const bool heading = e.types[i].second == DLR_LIST_HEADING;
            EXPECT_EQ(info->m_strSupportDll, heading ? "" : "ISPWSOCK.DLL") << info->m_strDisplayName;
            EXPECT_EQ(info->m_strDialerDll, heading ? CString() : CString(e.library)) << info->m_strDisplayName;
            EXPECT_EQ(info->m_wReserved, 0);
            // Each ConnectionInfo is allocated by Information and belongs to the caller from then
            // on, so the test deletes every filled slot.
            delete info;
        }
        // Each name selects its record; one that differs in case selects nothing (back to 0).
        for (std::size_t i = 0; i < e.types.size(); ++i) {
            // Selecting each name in turn moves the selection to that record's position, so the
            // second name must give index 1.
            EXPECT_EQ(types.Select(e.types[i].first.c_str()), PTX_SUCCESS);
            EXPECT_EQ(types.SelectedIndex(), static_cast<int>(i));
        }
        // Before this, the selection sat on the last record (index 2 for a three-record table).
        // The upper-case copy of that name matches nothing, and the failed Select must put the
        // index back to 0 rather than leave it at 2.
        CString upper = e.types.back().first.c_str();
        upper.MakeUpper();
        EXPECT_EQ(types.Select(upper), PTX_NOT_CONFIGURED);
        EXPECT_EQ(types.SelectedIndex(), 0);
        // A null array is accepted and reported as success; nothing is filled.
        EXPECT_EQ(types.Information(nullptr), PTX_SUCCESS);
    }
    // A caller's array smaller than the table is filled only as far as it goes.
    CConnectionTypes aol(*FindDialerTable("ptdaol.dll"));
    // A three-record table meets an array of two. Information fills slots 0 and 1 and does not
    // grow the array, so its size stays 2 and both slots must be deleted here.
    CObArray two;
    two.SetSize(2);
    aol.Information(&two);
    EXPECT_EQ(two.GetSize(), 2);
    for (int i = 0; i < 2; ++i)
        delete two[i];
}

// IsLaunchableUrl decides which addresses may go on a browser's command line: only http or https
// in any case, with a host, and with no spaces, quotes, control characters or DEL.
// BrowserCommandLine builds the command from a program path, and ProgramFolderOf gives that path's
// folder.
TEST_F(DialerTables, OnlyPlainWebAddressesReachABrowsersCommandLine)
{
    const struct {
        const char* url;
        bool launchable;
    } cases[] = {
        {"http://www.example.com/", true},
        {"https://user@www.example.com:8080/a?b=c#d", true},
        {"HTTP://EXAMPLE.COM", true},
        {"http://[::1]/page", true},
        {"", false},
        {"www.example.com", false},
        {"ftp://example.com/", false},
        {"file:///etc/passwd", false},
        {"http:///nohost", false},
        {"http://:80/", false},
        {"http://example.com/a b", false},
        {"http://example.com/\"--new-window", false},
        {"http://example.com/\t", false},
        {"http://example.com/\x7f", false},
    };
    // IsLaunchableUrl returns a BOOL, so the result is compared as true or false rather than by
    // value.
    for (auto c : cases)
        EXPECT_EQ(IsLaunchableUrl(c.url) != FALSE, c.launchable) << c.url;
    EXPECT_TRUE(IsLaunchableUrl(CString("http://e.com/") + CString('a', 2035)));
    EXPECT_FALSE(IsLaunchableUrl(CString("http://e.com/") + CString('a', 2036)));

    // A program path without spaces is left unquoted, and the address and parameters follow it in
    // that order, each after one space.
    EXPECT_EQ(BrowserCommandLine("C:\\Web\\browser.exe", "http://e.com/", "-k"), "C:\\Web\\browser.exe http://e.com/ -k");
    // A path holding a space is quoted, and an empty address and empty parameters add nothing, not
    // even a trailing space.
    EXPECT_EQ(BrowserCommandLine("C:\\Program Files\\b.exe", "", ""), "\"C:\\Program Files\\b.exe\"");
    // The folder is everything before the last backslash; a bare file name has none, so its folder
    // is empty.
    EXPECT_EQ(ProgramFolderOf("C:\\Web\\browser.exe"), "C:\\Web");
    EXPECT_EQ(ProgramFolderOf("browser.exe"), "");
}

// PTDGENRC.DLL loaded from the program's folder (a link to the built library).
class GenericDialer : public PortixTest {
protected:
    // Each test gets its own loaded copy of the library, opened after the link to it is in place.
    // The five exports the tests call are resolved by ordinal, and the shell's launches are
    // captured.
    void SetUp() override
    {
        PortixTest::SetUp();
        // The built library sits beside the test executable, found through /proc/self/exe. The
        // link in the program's folder must exist before LoadLibrary looks there.
        const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        std::filesystem::create_symlink(bin / "libptdgenrc.so", Host("prog/libptdgenrc.so"));
        library = LoadLibrary("PTDGENRC.DLL");
        ASSERT_NE(library, nullptr) << GetLastError();
        // Ordinals 1, 4, 5, 6 and 8 are dlrInformation, dlrIsConnected, dlrConfigure,
        // dlrLaunchBrowser and dlrSetConnectionType, as the exports test checks by name.
        information = reinterpret_cast<DLRINFORMATIONPROC>(GetProcAddress(library, MAKEINTRESOURCE(1)));
        isConnected = reinterpret_cast<DLRPROC>(GetProcAddress(library, MAKEINTRESOURCE(4)));
        configure = reinterpret_cast<DLRPROC>(GetProcAddress(library, MAKEINTRESOURCE(5)));
        launch = reinterpret_cast<DLRLAUNCHBROWSERPROC>(GetProcAddress(library, MAKEINTRESOURCE(6)));
        setType = reinterpret_cast<DLRSETCONNECTIONTYPEPROC>(GetProcAddress(library, MAKEINTRESOURCE(8)));
        // SetUp stops the test if any of them is missing, so the test bodies call them without
        // checks.
        ASSERT_TRUE(information && isConnected && configure && launch && setType);
        // Every launch through the shell is recorded here as its argument vector and reported as
        // started. No real browser opens, and tests can inspect launched.
        host::SetLaunchSpy([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
        host::ResetUiScript();
    }
    void TearDown() override
    {
        // The spy captures this fixture, so it is removed before the fixture goes away; otherwise
        // a later launch would call into a destroyed object.
        host::SetLaunchSpy(nullptr);
        host::ResetUiScript();
        // library stays null when LoadLibrary failed in SetUp.
        if (library)
            FreeLibrary(library);
        PortixTest::TearDown();
    }

    HMODULE library = NULL;
    DLRINFORMATIONPROC information = nullptr;
    DLRPROC isConnected = nullptr;
    DLRPROC configure = nullptr;
    DLRLAUNCHBROWSERPROC launch = nullptr;
    DLRSETCONNECTIONTYPEPROC setType = nullptr;
    // One entry per launch through the shell, each the argument vector the spy received.
    std::vector<std::vector<std::string>> launched;
};

// The generic dialer's one record; setType and the dlr settings calls match this name exactly,
// case included.
constexpr const char* kGeneric = "Generic Dialer";

// The dialer exports fifteen entries, ordinals 1 to 15, each at the same address as its name in
// names. Eight are dlr functions and the rest are CStatus members under their mangled C++ names.
TEST_F(GenericDialer, ExportsByOrdinalAndByName)
{
    const char* const names[] = {"dlrInformation",         "dlrConnect",           "dlrDisconnect",
                                 "dlrIsConnected",         "dlrConfigure",         "dlrLaunchBrowser",
                                 "dlrSetupWinsock",        "dlrSetConnectionType", "_ZN7CStatusaSERKS_",
                                 "_ZNK7CStatus12GetMajorCodeEv", "_ZNK7CStatus12GetMajorDescEv",
                                 "_ZNK7CStatus12GetMinorCodeEv", "_ZNK7CStatus12GetMinorDescEv",
                                 "_ZNK7CStatus16GetRawStatusCodeEv", "_ZN7CStatus16SetRawStatusCodeEl"};
    for (int ordinal = 1; ordinal <= 15; ++ordinal) {
        FARPROC byOrdinal = GetProcAddress(library, MAKEINTRESOURCE(ordinal));
        EXPECT_NE(byOrdinal, nullptr) << ordinal;
        // names is zero-based while ordinals start at 1, hence ordinal - 1.
        EXPECT_EQ(byOrdinal, GetProcAddress(library, names[ordinal - 1])) << names[ordinal - 1];
    }
    // Nothing is exported at ordinal 16, so the fifteen above are the whole table.
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCE(16)), nullptr);

    auto connect = reinterpret_cast<DLRPROC>(GetProcAddress(library, MAKEINTRESOURCE(2)));
    auto disconnect = reinterpret_cast<DLRPROC>(GetProcAddress(library, MAKEINTRESOURCE(3)));
    // The generic dialer makes no connection of its own, so connecting and disconnecting are both
    // refused as not supported.
    EXPECT_EQ(connect(), PTX_NOT_SUPPORTED);
    EXPECT_EQ(disconnect(), PTX_NOT_SUPPORTED);
    // The type name is matched with its case, so the lower-case spelling is not configured.
    EXPECT_EQ(setType("generic dialer"), PTX_NOT_CONFIGURED);
    EXPECT_EQ(setType(kGeneric), PTX_SUCCESS);
    CObArray slots;
    slots.SetSize(1);
    // One slot is enough because this library has one record, and it must come back filled with
    // that record.
    EXPECT_EQ(information(&slots), PTX_SUCCESS);
    auto* info = static_cast<ConnectionInfo*>(slots[0]);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_strDisplayName, kGeneric);
    EXPECT_EQ(info->m_strDialerDll, "PTDGENRC.DLL");
    delete info;
    EXPECT_EQ(information(nullptr), PTX_SUCCESS);
}

// With logging on, dlrIsConnected reports the provider as connected. Its log shows it never took
// the branch that logs "Platform is not NT", so no connection probe runs here.
TEST_F(GenericDialer, OnNtTheProviderIsConnectedWithoutProbing)
{
    // Logging type "1" turns logging on before it is initialised; the log is read from
    // prog/portix.log afterwards.
    ASSERT_EQ(dlrSetLoggingType("1"), 0);
    logInitializeLogging();
    EXPECT_EQ(isConnected(), PTX_PROVIDER_CONNECTED);
    // The log file is read only after logging has ended.
    logTerminateLogging();
    const std::string log = Read("prog/portix.log");
    EXPECT_NE(log.find("dlrIsConnected -- Entering Function"), std::string::npos) << log;
    EXPECT_EQ(log.find("Platform is not NT"), std::string::npos) << log;
}

TEST_F(GenericDialer, LaunchesTheDefaultOrTheConfiguredBrowser)
{
    // The default browser through the shell: the address is the host browser's one argument.
    ASSERT_EQ(setType(kGeneric), PTX_SUCCESS);
    CString url = "http://127.0.0.1:8080/news/today.html";
    // This launches the default browser through the shell: the spy sees one launch, whose
    // arguments BrowserArgv builds from the address.
    EXPECT_EQ(launch(url), PTX_SUCCESS);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], host::BrowserArgv("http://127.0.0.1:8080/news/today.html"));
    // Two arguments: the browser program and the address, nothing else.
    EXPECT_EQ(launched[0].size(), 2u);

    // Addresses that would break out of their argument are refused; nothing starts.
    for (const char* bad : {"http://e.com/a b", "http://e.com/\"-x", "javascript:alert(1)"}) {
        CString refused = bad;
        // Each refused address fails with PTX_UNKNOWN_ERROR before anything starts, so the spy
        // still holds only the first launch.
        EXPECT_EQ(launch(refused), PTX_UNKNOWN_ERROR) << bad;
    }
    EXPECT_EQ(launched.size(), 1u);

    // A browser of one's own without a program set: 16385.
    ASSERT_EQ(dlrSetUseDefaultBrowser(kGeneric, 0), 0);
    // This is checked before any launch: with the default browser off and no program stored, there
    // is nothing to start.
    EXPECT_EQ(launch(url), PTX_NOT_CONFIGURED);
    // A program that does not exist: 16391.
    ASSERT_EQ(dlrSetBrowser(kGeneric, "T:\\prog\\nobrowser.exe"), 0);
    // The stored program does not exist, so the launch fails instead of starting anything.
    EXPECT_EQ(launch(url), PTX_UNKNOWN_ERROR);
}

// The stand-in browser in the program's folder; what its instances reported.
class BrowserLaunch : public GenericDialer {
protected:
    // Links the vlstandin program into a Web Browser folder, whose name holds a space, and makes a
    // reports folder for the started copies. The dialer is then set to its own browser, T:\Web
    // Browser\browser.exe, instead of the default one.
    void SetUp() override
    {
        GenericDialer::SetUp();
        const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        std::filesystem::create_directories(Host("Web Browser"));
        std::filesystem::create_directories(Host("reports"));
        std::filesystem::create_symlink(bin / "vlstandin", Host("Web Browser/browser"));
        // The stand-ins know no drive T: (the map is this process's): the host root is their C:.
        std::string reports = "C:" + Host("reports").string();
        // The reports path is passed in drive form: a host path such as /tmp/r/reports becomes
        // C:\tmp\r\reports.
        std::replace(reports.begin(), reports.end(), '/', '\\');
        // The launched programs learn from this variable where to write their reports.
        SetEnvironmentVariable("VL_STANDIN_REPORT", reports.c_str());
        ASSERT_EQ(dlrSetUseDefaultBrowser(kGeneric, 0), 0);
        ASSERT_EQ(dlrSetBrowser(kGeneric, "T:\\Web Browser\\browser.exe"), 0);
        ASSERT_EQ(setType(kGeneric), PTX_SUCCESS);
    }
    void TearDown() override
    {
        // Cleared so that programs started by later tests do not write into this test's reports
        // folder.
        SetEnvironmentVariable("VL_STANDIN_REPORT", NULL);
        // Whatever still runs: end its loop and wait for its window to go.
        while (HWND window = FindWindowA("VlStandinBrowser", NULL)) {
            // WM_QUIT ends the program's message loop. The loop then looks again for a window of
            // that class, since each launch may have left one.
            PostMessageA(window, WM_QUIT, 0, 0);
            if (!waits::WaitUntil([&] { return !IsWindow(window); })) {
                // Stops after the first program that will not quit, because FindWindowA would keep
                // returning its window and the loop would never end.
                ADD_FAILURE() << "a stand-in browser did not quit";
                break;
            }
        }
        GenericDialer::TearDown();
    }
    // The reports of the instances, waiting until `count` have written `lines` lines each.
    std::vector<std::string> Reports(std::size_t count, std::size_t lines = 1)
    {
        std::vector<std::string> reports;
        // Every report file is read again on each try, until at least count files exist and at
        // least count of them hold lines newlines. If the wait runs out, whatever was last read is
        // returned, and callers check the size.
        waits::WaitUntil([&] {
            // Cleared on each try so that reports already read are not counted twice.
            reports.clear();
            for (auto& entry : std::filesystem::directory_iterator(Host("reports"))) {
                std::ifstream in(entry.path());
                reports.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            }
            std::size_t complete = 0;
            for (auto& r : reports)
                complete += static_cast<std::size_t>(std::count(r.begin(), r.end(), '\n')) >= lines;
            return reports.size() >= count && complete >= count;
        });
        // Sorted so the order depends neither on the directory nor on which program wrote first.
        // "args: --profile" comes before "args: http" because '-' sorts before 'h'.
        std::sort(reports.begin(), reports.end());
        return reports;
    }
};

TEST_F(BrowserLaunch, TheConfiguredBrowserGetsTheAddressAndItsParameters)
{
    // The quoted "My Profile" must reach the browser as one argument, without its quotes.
    ASSERT_EQ(dlrSetBrowserParams(kGeneric, "--profile \"My Profile\" -k"), 0);
    CString url = "http://127.0.0.1/page.html";
    EXPECT_EQ(launch(url), PTX_SUCCESS);
    CString empty;
    // An empty address still starts the browser, with only the parameters.
    EXPECT_EQ(launch(empty), PTX_SUCCESS);
    auto reports = Reports(2);
    ASSERT_EQ(reports.size(), 2u);
    // A quoted parameter stays one argument; an empty address adds none.
    EXPECT_EQ(reports[0], "args: --profile|My Profile|-k\n");
    EXPECT_EQ(reports[1], "args: http://127.0.0.1/page.html|--profile|My Profile|-k\n");
    // A configured browser is started directly rather than through the shell, so the spy saw
    // nothing.
    EXPECT_TRUE(launched.empty());  // nothing went through the shell
}

// With the instance flag set, the dialer remembers the browser it started and asks it to quit
// before the next launch. With the flag off, it does neither.
TEST_F(BrowserLaunch, OneBrowserAtATimeClosesTheRememberedOne)
{
    ASSERT_EQ(dlrSetBrowserInstanceFlag(kGeneric, 1), 0);
    CString first = "http://127.0.0.1/first.html";
    ASSERT_EQ(launch(first), PTX_SUCCESS);
    // One report means the first program is running before its window is waited for.
    ASSERT_EQ(Reports(1).size(), 1u);
    // Its window is up before the next launch.
    ASSERT_TRUE(waits::WaitUntil([] { return FindWindowA("VlStandinBrowser", NULL) != NULL; }));
    CString second = "http://127.0.0.1/second.html";
    ASSERT_EQ(launch(second), PTX_SUCCESS);
    // The first one was asked to quit (its report has a second line), the second runs on.
    std::vector<std::string> reports = Reports(2);
    ASSERT_EQ(reports.size(), 2u);
    // Reports are read again on each try, because the quit line reaches the first report only
    // after that program handles it.
    EXPECT_TRUE(waits::WaitUntil([&] {
        reports = Reports(2);
        return std::count(reports.begin(), reports.end(), "args: http://127.0.0.1/first.html\nquit\n") == 1;
    })) << reports[0] << reports[1];
    // The second program runs on: its report holds only its arguments.
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "args: http://127.0.0.1/second.html\n"), 1)
        << reports[0] << reports[1];

    // Without the flag nothing is remembered and no earlier browser is closed: once the running
    // ones have handled what was posted to them, the second has no quit.
    ASSERT_EQ(dlrSetBrowserInstanceFlag(kGeneric, 0), 0);
    CString third = "http://127.0.0.1/third.html";
    ASSERT_EQ(launch(third), PTX_SUCCESS);
    ASSERT_EQ(Reports(3).size(), 3u);
    // Reports are read only after every running program has been pinged. A quit posted by the
    // third launch would therefore already be in the second's report.
    ASSERT_TRUE(PingStandins(Host("reports"), "standin-"));
    // No report has a quit after second.html, so the third launch closed nothing.
    for (auto& r : Reports(3))
        EXPECT_EQ(r.find("second.html\nquit"), std::string::npos) << r;
}

// Drives the settings dialog twice through configure. The first pass uses a connection never
// saved, checking how the browser fields enable and which programs OK refuses. The second shows
// the saved values, which Cancel leaves unchanged.
TEST_F(GenericDialer, SettingsDialogChecksTheBrowserAndSavesTheConnection)
{
    ASSERT_EQ(setType(kGeneric), PTX_SUCCESS);
    // Write puts a file at Web/browser.exe. The dialog below accepts T:\Web\browser.exe and
    // refuses T:\Web\missing.exe.
    Write("Web/browser.exe", "program");

    // A connection never saved: the default browser, its fields disabled.
    ui::dialog::Drive([](HWND dlg) {
        ui::dialog::Screenshot(dlg, "ptdgenrc-settings.png");
        char caption[64] = {};
        GetWindowTextA(dlg, caption, sizeof caption);
        EXPECT_STREQ(caption, "Generic ISP Settings");
        // Control 1010 is the use-default-browser box. Once it is unchecked, the saved setting is
        // 0 and controls 2002, 2003, 1004 and 1009 become usable.
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1010), BST_CHECKED);
        for (int id : {2002, 2003, 1004, 1009})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 1000)));  // AutoConfigure is hidden
        // BM_CLICK toggles the box as a user's click would, and the dialog answers by enabling the
        // four controls.
        SendDlgItemMessageA(dlg, 1010, BM_CLICK, 0, 0);
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1010), BST_UNCHECKED);
        for (int id : {2002, 2003, 1004, 1009})
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
        // Control 1 is OK. With no program given, it shows the first message and keeps the dialog
        // open.
        SendDlgItemMessageA(dlg, 1, BM_CLICK, 0, 0);  // no program: message 1
        EXPECT_TRUE(IsWindowVisible(dlg));
        // 2002 holds the program path, later saved as the browser; a path to no file brings the
        // second message.
        SetDlgItemTextA(dlg, 2002, "T:\\Web\\missing.exe");
        SendDlgItemMessageA(dlg, 1, BM_CLICK, 0, 0);  // no such program: message 2
        EXPECT_TRUE(IsWindowVisible(dlg));
        SetDlgItemTextA(dlg, 2002, "T:\\Web\\browser.exe");
        // 1004 holds the parameters, which are saved as the browser parameters.
        SetDlgItemTextA(dlg, 1004, "-new");
        // 1009 is the instance box; checked here, it is saved as flag 1.
        SendDlgItemMessageA(dlg, 1009, BM_CLICK, 0, 0);
        // With an existing program, OK is accepted and the dialog closes, so configure reports the
        // settings as changed.
        SendDlgItemMessageA(dlg, 1, BM_CLICK, 0, 0);
    });
    // Each answer names only the opening sentence of its box's text; the full texts checked below
    // continue past it.
    host::AnswerMessageBox("You have not selected a Web browser.", IDOK);
    host::AnswerMessageBox("The Web browser you selected is invalid.", IDOK);
    EXPECT_EQ(configure(), PTX_CONFIG_CHANGED);
    auto boxes = host::MessageBoxLog();
    // Exactly two message boxes were shown, in the order of the two refused attempts.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text,
              "You have not selected a Web browser. Please click the \"...\" button to locate your browser.");
    EXPECT_EQ(boxes[1].text,
              "The Web browser you selected is invalid. Please click the \"...\" button to locate your browser.");
    EXPECT_EQ(dlrGetBrowser(kGeneric), "T:\\Web\\browser.exe");
    EXPECT_EQ(dlrGetBrowserParams(kGeneric), "-new");
    EXPECT_EQ(dlrGetUseDefaultBrowser(kGeneric), 0);
    EXPECT_EQ(dlrGetBrowserInstanceFlag(kGeneric), 1);
    // Saving also stores the support and dialer libraries under the connection's name.
    EXPECT_EQ(dlrGetSupportDll(kGeneric), "ISPWSOCK.DLL");
    EXPECT_EQ(dlrGetDialerDll(kGeneric), "PTDGENRC.DLL");

    // Opened again: what was saved; Cancel changes nothing.
    ui::dialog::Drive([](HWND dlg) {
        // Opened again, the dialog shows what was saved: the own browser, its path, its parameters
        // and the instance box checked.
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1010), BST_UNCHECKED);
        EXPECT_EQ(ui::dialog::Text(dlg, 2002), "T:\\Web\\browser.exe");
        EXPECT_EQ(ui::dialog::Text(dlg, 1004), "-new");
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1009), BST_CHECKED);
        SetDlgItemTextA(dlg, 1004, "-changed");
        // Control 2 is Cancel, so the changed parameters are dropped.
        SendDlgItemMessageA(dlg, 2, BM_CLICK, 0, 0);
    });
    // After Cancel, configure reports no change, and the parameters are still the saved "-new".
    EXPECT_EQ(configure(), PTX_CONFIG_UNCHANGED);
    EXPECT_EQ(dlrGetBrowserParams(kGeneric), "-new");
}

}  // namespace
