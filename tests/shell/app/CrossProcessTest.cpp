// Start-up against other processes: a first instance that runs as another process, and the
// start-up main menu chosen by a registered message that another program sends. The other
// process is the process tests' peer program, copied into the program folder.
#include "AppTestSupport.h"
#include "base/VLMessages.h"

#include <Waits.h>
#include <interproc.h>

#include "../../platform/process/PeerSupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using apptest::AppTest;

namespace {

class CrossProcessTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        std::filesystem::copy_file(VL_PEER_PROGRAM, Prog() / "vlpeer.exe");
    }
    void TearDown() override
    {
        EndPeer(peer);
        EndPeer(sender);
        AppTest::TearDown();
    }

    // Starts the peer with its arguments, shown with nShow.
    static bool StartPeer(const std::string& arguments, int nShow, PROCESS_INFORMATION& pi)
    {
        std::string line = "T:\\prog\\vlpeer.exe " + arguments;
        STARTUPINFO si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = static_cast<WORD>(nShow);
        return ::CreateProcess(NULL, line.data(), NULL, NULL, FALSE, NORMAL_PRIORITY_CLASS, NULL, NULL, &si, &pi) !=
               FALSE;
    }
    // The exit code once the process has ended (real time); STILL_ACTIVE if it has not.
    static DWORD ExitCodeAfterEnd(PROCESS_INFORMATION& pi)
    {
        ::WaitForSingleObject(pi.hProcess, static_cast<DWORD>(waits::kDeadline.count() * 1000));
        DWORD code = 0;
        ::GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }
    static void EndPeer(PROCESS_INFORMATION& pi)
    {
        if (pi.hProcess == NULL)
            return;
        if (::WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(pi.hProcess, 1);
            ::WaitForSingleObject(pi.hProcess, static_cast<DWORD>(waits::kDeadline.count() * 1000));
        }
        ::CloseHandle(pi.hProcess);
        ::CloseHandle(pi.hThread);
        pi = PROCESS_INFORMATION{};
    }
    // Runs a start with the standard error it writes to caught in a file of the program folder,
    // and returns what it wrote there.
    std::string StandardErrorOfStart(BOOL& bStarted)
    {
        HANDLE hCatch = ::CreateFile("T:\\prog\\stderr.txt", GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, NULL);
        EXPECT_NE(INVALID_HANDLE_VALUE, hCatch);
        HANDLE hBefore = ::GetStdHandle(STD_ERROR_HANDLE);
        ::SetStdHandle(STD_ERROR_HANDLE, hCatch);
        bStarted = Start(-1);
        ::SetStdHandle(STD_ERROR_HANDLE, hBefore);
        ::CloseHandle(hCatch);
        std::ifstream in(Prog() / "stderr.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Waits (real time) for a top-level window of that title and state.
    static HWND WaitForWindow(LPCSTR lpszTitle, BOOL bIconic)
    {
        HWND hwnd = NULL;
        waits::WaitUntil([&] {
            hwnd = ::FindWindow(NULL, lpszTitle);
            return hwnd != NULL && (::IsIconic(hwnd) != FALSE) == (bIconic != FALSE);
        });
        return hwnd != NULL && (::IsIconic(hwnd) != FALSE) == (bIconic != FALSE) ? hwnd : NULL;
    }

    // Whether the running program holds its folder: the running file is locked, and names this
    // process in a line ("process ID[ on display D], since T").
    void ExpectTheFolderHeldByThisProcess()
    {
        std::ifstream in(Prog() / "vl00i1se.run", std::ios::binary);
        const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string process = "process " + std::to_string(::GetCurrentProcessId());
        EXPECT_EQ(0u, said.rfind(process, 0)) << said;
        EXPECT_TRUE(said.compare(process.size(), 8, ", since ") == 0 ||
                    said.compare(process.size(), 12, " on display ") == 0)
            << said;
        EXPECT_EQ(said.size() - 2, said.find("\r\n")) << said;
        HANDLE hOther = ::CreateFile("T:\\prog\\vl00i1se.run", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        OVERLAPPED at{};
        at.Offset = 0x40000000;
        EXPECT_FALSE(::LockFileEx(hOther, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
            << "the running program holds its folder";
        ::CloseHandle(hOther);
    }

    // While the menu waits for its choice, another program sends it the row's registered message.
    static void SendRowFromAnotherProgram(CMainMenuWnd*)
    {
        const std::string arguments =
            "send \"Main Menu Veltra 2000\" \"" + std::string(MainMenuRows()[apptest::RowToChoose()].pszMessage) + "\"";
        ASSERT_TRUE(StartPeer(arguments, SW_SHOWNORMAL, sender));
    }

    PROCESS_INFORMATION peer{};
    static PROCESS_INFORMATION sender;
};

PROCESS_INFORMATION CrossProcessTest::sender{};

// A first instance in another process, minimised, with an owned popup: the second start restores
// it and ends without doing anything else.
TEST_F(CrossProcessTest, ASecondInstanceActivatesTheFirstInAnotherProcess)
{
    ASSERT_TRUE(StartPeer("window \"Veltra 2000\" 0 popup", SW_SHOWMINIMIZED, peer));
    HWND hFirst = WaitForWindow("Veltra 2000", TRUE);
    ASSERT_NE(nullptr, hFirst) << "the first instance's window is up, minimised";
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hFirst, &dwProcess);
    EXPECT_EQ(peer.dwProcessId, dwProcess) << "the window found belongs to the other process";

    BOOL bStarted = TRUE;
    EXPECT_EQ("Veltra 2000 is running already: the running copy took over and is brought to the front.\n",
              StandardErrorOfStart(bStarted))
        << "the start that hands over says so where it was started from";
    EXPECT_FALSE(bStarted);
    EXPECT_FALSE(::IsIconic(hFirst)) << "the minimised first instance is restored";
    const LRESULT events = ::SendMessage(hFirst, ::RegisterWindowMessage("VL:Peer:Events"), 0, 0);
    EXPECT_EQ(1, events & 1) << "the first instance saw itself restored";
    EXPECT_EQ(nullptr, AppServices().owned.pPreferences) << "nothing else happened in this instance";
    EXPECT_FALSE(IsMainMenuUp());
    EXPECT_TRUE(host::MessageBoxLog().empty());

    ::PostMessage(hFirst, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, ExitCodeAfterEnd(peer)) << "the first instance runs on until it is closed";
}

// The first instance still shows its start-up main menu (no frame yet): a second start hands
// over to it all the same and ends without doing anything else.
TEST_F(CrossProcessTest, ASecondInstanceActivatesTheFirstWhileItsMenuIsUp)
{
    ASSERT_TRUE(StartPeer("window \"Main Menu Veltra 2000\" 0", SW_SHOWNORMAL, peer));
    HWND hFirst = WaitForWindow("Main Menu Veltra 2000", FALSE);
    ASSERT_NE(nullptr, hFirst) << "the first instance's menu is up";

    EXPECT_FALSE(Start(-1));
    EXPECT_EQ(nullptr, AppServices().owned.pPreferences) << "nothing else happened in this instance";
    EXPECT_FALSE(IsMainMenuUp());
    EXPECT_TRUE(host::MessageBoxLog().empty());
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hFirst, &dwProcess);
    EXPECT_EQ(peer.dwProcessId, dwProcess) << "the menu found belongs to the other process";

    ::PostMessage(hFirst, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, ExitCodeAfterEnd(peer));
}

// A first start that has claimed the program but shows no window yet (it is still starting): a
// second start waits for that window, hands over to it, and does nothing else.
TEST_F(CrossProcessTest, ASecondStartWaitsForTheWindowOfAFirstThatHasClaimedTheProgram)
{
    const std::filesystem::path up = Prog() / "up";
    ::setenv("VL_PEER_CLAIM", "Local\\Veltra Running Instance", 1);
    const bool started = StartPeer("later \"Veltra 2000\" \"" + up.string() + "\" window", SW_SHOWNORMAL, peer);
    ::unsetenv("VL_PEER_CLAIM");
    ASSERT_TRUE(started);
    ASSERT_TRUE(waits::WaitUntil([&] { return std::filesystem::exists(up); })) << "the first start runs";
    EXPECT_EQ(nullptr, ::FindWindow(NULL, "Veltra 2000"));
    std::thread shows([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        std::ofstream(up.string() + ".go") << "go";
    });
    EXPECT_FALSE(Start(-1));
    shows.join();
    HWND hFirst = ::FindWindow(NULL, "Veltra 2000");
    ASSERT_NE(nullptr, hFirst) << "the second start ended only once the first one's window was up";
    EXPECT_EQ(nullptr, AppServices().owned.pPreferences) << "nothing else happened in this instance";
    EXPECT_FALSE(IsMainMenuUp());
    EXPECT_TRUE(host::MessageBoxLog().empty());

    ::PostMessage(hFirst, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, ExitCodeAfterEnd(peer));
}

// The first start was killed (as in a crash) and its parent has not reaped it yet: its claim and
// its frame went with it, and a start at that moment runs instead of handing over to it.
TEST_F(CrossProcessTest, AStartRightAfterTheFirstWasKilledRuns)
{
    UnreapedProcess first({VL_PEER_PROGRAM, "window", "Veltra 2000", "0"},
                          {"VL_PEER_CLAIM=Local\\Veltra Running Instance"});
    ASSERT_GT(first.pid(), 0);
    ASSERT_NE(nullptr, WaitForWindow("Veltra 2000", FALSE)) << "the first start shows its frame";
    ASSERT_TRUE(first.KillAndLeaveUnreaped());

    ASSERT_TRUE(Start(apptest::kBrowseRow)) << "the new start runs";
    ASSERT_NE(nullptr, Frame());
    ui::PumpUntilIdle();
    EXPECT_EQ(::FindWindow(NULL, "Veltra 2000"), Frame()->GetSafeHwnd()) << "the only frame is the new one";
    EXPECT_TRUE(host::MessageBoxLog().empty());
    ExpectTheFolderHeldByThisProcess();
}

// The first start was killed and reaped, and the host has given its id to another process that
// runs: the claim, the frame or the menu that the first start left under that id are a process's
// that has ended, and a start runs instead of handing over to them. The other process is the
// peer recorded with a start time other than its own: the records of a process that has ended,
// whose id it has been given since.
TEST_F(CrossProcessTest, AStartAfterACrashRunsWhenAnotherProcessHasTheKilledStartsId)
{
    const std::filesystem::path up = Prog() / "up";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        bool claimed;
    };
    const std::vector<Case> cases = {
        {"the claim and the frame", {"window", "Veltra 2000", "0"}, true},
        {"the claim and the menu", {"window", "Main Menu Veltra 2000", "0"}, true},
        {"the claim, no window yet", {"later", "Veltra 2000", up.string(), "window"}, true},
        {"the frame, no claim", {"window", "Veltra 2000", "0"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases.front())
            MakeApp();
        std::filesystem::remove(up);
        std::vector<std::string> arguments = {VL_PEER_PROGRAM};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::vector<std::string> settings = {"VL_PEER_STARTED_EARLIER=1", "VL_PEER_REPORT=" + up.string()};
        if (c.claimed)
            settings.push_back("VL_PEER_CLAIM=Local\\Veltra Running Instance");
        UnreapedProcess other(arguments, settings);
        ASSERT_GT(other.pid(), 0);
        ASSERT_TRUE(waits::WaitUntil([&] { return std::filesystem::exists(up); })) << "the other process is up";

        ASSERT_TRUE(Start(apptest::kBrowseRow)) << "the new start runs";
        ASSERT_NE(nullptr, Frame());
        ui::PumpUntilIdle();
        EXPECT_EQ(::FindWindow(NULL, "Veltra 2000"), Frame()->GetSafeHwnd()) << "the only frame is the new one";
        EXPECT_TRUE(host::MessageBoxLog().empty());
        EXPECT_EQ(0, ::kill(other.pid(), 0)) << "the other process runs all along";
        Exit();
    }
}

// The first program runs in a pid namespace of its own (a sandbox that shares the home folder and
// the shared memory), where its ids name nothing here or another process (this one's id, where
// the host lets the test give it): the second start hands over to it all the same and ends.
TEST_F(CrossProcessTest, ASecondStartHandsOverToAFirstInAnotherPidNamespace)
{
    const std::filesystem::path up = Prog() / "up";
    PidNamespaceProcess first({VL_PEER_PROGRAM, "window", "Veltra 2000", "0"},
                              {"VL_PEER_CLAIM=Local\\Veltra Running Instance", "VL_PEER_REPORT=" + up.string()},
                              ::getpid() - 1);
    if (!waits::WaitUntil([&] { return std::filesystem::exists(up); })) {
        const int code = first.End();
        if (code == PidNamespaceProcess::kCannot)
            GTEST_SKIP() << "no pid namespace of its own here (as root only)";
        FAIL() << "the first program did not come up; exit code " << code;
    }
    BOOL bStarted = TRUE;
    EXPECT_EQ("Veltra 2000 is running already: the running copy took over and is brought to the front.\n",
              StandardErrorOfStart(bStarted));
    EXPECT_FALSE(bStarted);
    EXPECT_EQ(nullptr, AppServices().owned.pPreferences) << "nothing else happened in this instance";
    EXPECT_EQ(0, first.End()) << "the first program ran on until it was ended";
}

// Another program holds the program folder from where this start cannot reach its window (on
// another display, or in another shared namespace: here another handle of the folder's running
// file, locked as a program locks it, which says who it is): the start says which program holds
// the folder and ends with exit code 1, and nothing else happens.
TEST_F(CrossProcessTest, AStartThatCannotReachTheProgramHoldingItsFolderSaysWhichAndEnds)
{
    HANDLE hOther = ::CreateFile("T:\\prog\\vl00i1se.run", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hOther);
    OVERLAPPED at{};
    at.Offset = 0x40000000;
    ASSERT_TRUE(::LockFileEx(hOther, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
    const std::string holder = "process 4242 on display :9, since 2026-12-15 01:02:03\r\n";
    DWORD dwWritten = 0;
    ASSERT_TRUE(::WriteFile(hOther, holder.data(), static_cast<DWORD>(holder.size()), &dwWritten, NULL));

    BOOL bStarted = TRUE;
    EXPECT_EQ("Veltra 2000 is running already with the program folder T:\\prog\\ (process 4242 on display :9, since "
              "2026-12-15 01:02:03), where this start cannot bring it to the front: this start ends, so that two copies "
              "do not write the same settings and notes.\n",
              StandardErrorOfStart(bStarted));
    EXPECT_FALSE(bStarted);
    EXPECT_EQ(nullptr, AppServices().owned.pPreferences) << "nothing else happened in this instance";
    EXPECT_FALSE(IsMainMenuUp());
    EXPECT_TRUE(host::MessageBoxLog().empty());
    EXPECT_EQ(1, Exit()) << "the start did not run the program";

    ::CloseHandle(hOther);
}

// The menu's choice from a registered message that another program sends to the menu window by
// its title: the answer is 1 and start-up goes on with the row's choice.
TEST_F(CrossProcessTest, AnotherProgramChoosesInTheMenu)
{
    apptest::BeforeChoosing() = SendRowFromAnotherProgram;
    apptest::ChoiceSentElsewhere() = true;

    EXPECT_FALSE(Start(apptest::kExitRow));
    EXPECT_EQ(101u, ExitCodeAfterEnd(sender)) << "the menu answered the sender 1";
    EXPECT_EQ(nullptr, app->m_pMainWnd) << "Exit: no frame";
    Exit();
    EndPeer(sender);

    MakeApp();
    ASSERT_TRUE(Start(apptest::kBrowseRow));
    EXPECT_EQ(101u, ExitCodeAfterEnd(sender));
    CBaseWindow* pFrame = DYNAMIC_DOWNCAST(CBaseWindow, app->m_pMainWnd);
    ASSERT_NE(nullptr, pFrame);
    ui::PumpUntilIdle();
    ASSERT_NE(nullptr, pFrame->GetCurrentMainWin());
    EXPECT_EQ(IDW_JUSTLOOKING, pFrame->GetCurrentMainWin()->GetDlgCtrlID());
}

}  // namespace
