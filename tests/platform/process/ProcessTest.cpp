// Starting programs: exit codes, waits, ending, the command line and folder the child sees, and
// the errors of programs that cannot start.
#include <windows.h>

#include <host/Paths.h>

#include "PeerSupport.h"

#include <TempDir.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Wraps ExitCodeOf and records a non-fatal failure when the code read equals the one value checked
// here, so the calling test goes on and compares the returned code as well.
DWORD ExitCode(HANDLE process)
{
    DWORD code = ExitCodeOf(process);
    EXPECT_NE(code, 0xDEADBEEFu);
    return code;
}

// "key=value" lines of the peer's report.
std::map<std::string, std::string> ReadReport(const TempDir& dir)
{
    // Splits at the first '=' only, so "a=b=c" gives key "a" and value "b=c"; a later line with
    // the same key replaces the earlier one, and an empty or missing report gives an empty map.
    std::map<std::string, std::string> out;
    std::string text = dir.Read("report.txt");
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            out[line.substr(0, eq)] = line.substr(eq + 1);
        // A last line without '\n' still counts: find returns npos, substr takes the rest, and
        // start jumps to the end so the loop stops.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// Builds the NUL-separated block that CreateProcess takes as an environment, e.g. {"A=1", "B=2"}
// gives "A=1\0B=2\0\0"; the final extra NUL ends the list.
std::string EnvironmentBlock(const std::vector<std::string>& entries)
{
    std::string block;
    for (const std::string& e : entries)
        block += e + '\0';
    return block + '\0';
}

TEST(ProcessTest, ExitCodeAndHandlesOnceTheProcessEnds)
{
    ASSERT_FALSE(PeerStem().empty());
    // Started carries the result of Start: ok, the error code when it failed, and the
    // PROCESS_INFORMATION whose handles the checks below use.
    Started s;
    Start(s, "\"" + PeerStem() + ".exe\" exit 42");
    ASSERT_TRUE(s.ok) << s.error;
    // The platform gives a process's main thread the process's id, so both ids must match.
    EXPECT_EQ(s.pi.dwProcessId, s.pi.dwThreadId) << "a main thread's id is its process's";
    EXPECT_EQ(GetProcessId(s.pi.hProcess), s.pi.dwProcessId);
    EXPECT_EQ(GetThreadId(s.pi.hThread), s.pi.dwThreadId);
    EXPECT_EQ(WaitForSingleObject(s.pi.hProcess, 20000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s.pi.hThread, 0), WAIT_OBJECT_0) << "the main thread ends with its process";
    EXPECT_EQ(ExitCode(s.pi.hProcess), 42u);
    DWORD threadCode = 0;
    EXPECT_TRUE(GetExitCodeThread(s.pi.hThread, &threadCode));
    EXPECT_EQ(threadCode, 42u);
    EXPECT_EQ(ExitCode(s.pi.hProcess), 42u) << "the handle keeps the code";
    errno = 0;
    int status = 0;
    // Once the wait above has seen the end, the platform has already reaped the host child, so
    // waitpid finds no child of that id.
    EXPECT_EQ(waitpid(static_cast<pid_t>(s.pi.dwProcessId), &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD) << "the child has been reaped: no zombie is left";
}

TEST(ProcessTest, StillActiveWhileRunningThenTerminated)
{
    Started s;
    // The peer keeps its window up for a while, so the process is still running for the checks
    // below.
    Start(s, "\"" + PeerStem() + "\" window \"Still Active\" 3");
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(ExitCode(s.pi.hProcess), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(s.pi.hProcess, 50), static_cast<DWORD>(WAIT_TIMEOUT));
    HANDLE both[] = {s.pi.hThread, s.pi.hProcess};
    // With FALSE and a zero timeout, WAIT_TIMEOUT means neither the thread nor the process handle
    // is signalled yet.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    // A second handle to the same process, to show below that the end signals it too and that it
    // reads the same exit code.
    HANDLE again = OpenProcess(PROCESS_ALL_ACCESS, FALSE, s.pi.dwProcessId);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(TerminateProcess(s.pi.hProcess, 77));
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 20000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_OBJECT_0) << "every handle of the process is signalled";
    EXPECT_EQ(ExitCode(again), 77u);
    EXPECT_EQ(ExitCode(s.pi.hProcess), 77u);
    SetLastError(0);
    // The refusal must leave the first exit code, 77, in place, as the check after it shows.
    EXPECT_FALSE(TerminateProcess(s.pi.hProcess, 5)) << "an ended process cannot be ended again";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ExitCode(s.pi.hProcess), 77u);
    CloseHandle(again);
}

TEST(ProcessTest, MessageWaitEndsWhenTheProcessEnds)
{
    Started s;
    Start(s, "\"" + PeerStem() + "\" exit 0");
    ASSERT_TRUE(s.ok) << s.error;
    DWORD result = WAIT_TIMEOUT;
    // Polls in 50 ms slices for up to 400 rounds (20 s); a wake for a queued message gives
    // WAIT_OBJECT_0 + 1, so the loop waits again until the process handle itself is signalled.
    for (int i = 0; i < 400 && result != WAIT_OBJECT_0; ++i)
        result = MsgWaitForMultipleObjects(1, &s.pi.hProcess, FALSE, 50, QS_ALLINPUT);
    EXPECT_EQ(result, WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(s.pi.hProcess), 0u);
}

TEST(ProcessTest, ChildSeesItsCommandLineFolderShowCommandAndEnvironment)
{
    TempDir dir;
    TempDir work;
    // The child's folder must be given in the platform's form, so the host path of the temporary
    // folder is mapped first.
    auto workFolder = host::FromHostPath(work.str());
    ASSERT_TRUE(workFolder);
    // Unquoted program without an extension: ".exe" is added and means the host's file.
    std::string commandLine = PeerStem() + "  report \"two words\"   last\\\"quote";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWMINNOACTIVE;
    std::string block = EnvironmentBlock({"VL_PEER_REPORT=" + (dir.path() / "report.txt").string(),
                                          "PATH=/usr/bin:/bin"});
    Started s;
    // The environment block replaces the parent's, so VL_PEER_REPORT reaches the peer only through
    // it; exit code 7 below shows that the peer wrote its report.
    Start(s, commandLine, workFolder->c_str(), &si, block.data());
    ASSERT_TRUE(s.ok) << s.error;
    ASSERT_EQ(WaitForSingleObject(s.pi.hProcess, 20000), WAIT_OBJECT_0);
    ASSERT_EQ(ExitCode(s.pi.hProcess), 7u) << "the peer found its report file through the given environment";
    auto report = ReadReport(dir);
    EXPECT_EQ(report["arguments"], "report \"two words\"   last\\\"quote") << "the text after the program, untouched";
    EXPECT_EQ(report["commandline"], commandLine);
    EXPECT_EQ(report["folder"], *workFolder);
    EXPECT_EQ(report["show"], std::to_string(SW_SHOWMINNOACTIVE));
    EXPECT_EQ(report["flags"], std::to_string(STARTF_USESHOWWINDOW));
    EXPECT_EQ(report["thread"], std::to_string(s.pi.dwThreadId));
    EXPECT_EQ(report["process"], std::to_string(s.pi.dwProcessId));
}

// An update renames a new program file into place while the old program still runs: the host
// then marks the running program's file name " (deleted)". The platform never passes that mark
// on (a profile named after the module would otherwise be a new one).
TEST(ProcessTest, ModuleNameOfAProgramWhoseFileWasReplacedKeepsItsName)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "prog");
    const std::filesystem::path program = dir.path() / "prog" / "peer";
    std::filesystem::copy_file(VL_PEER_PROGRAM, program);
    auto platformProgram = host::FromHostPath(program.string());
    ASSERT_TRUE(platformProgram);
    const std::string go = (dir.path() / "go").string();
    // Set before Start so that the child, started without a block of its own, inherits it, and
    // cleared right after so that later tests do not see it.
    setenv("VL_PEER_REPORT", (dir.path() / "report.txt").c_str(), 1);
    Started s;
    Start(s, "\"" + *platformProgram + "\" waitreport " + go);
    unsetenv("VL_PEER_REPORT");
    ASSERT_TRUE(s.ok) << s.error;
    // The update: a new file beside it, renamed over the running program's.
    std::filesystem::copy_file(VL_PEER_PROGRAM, dir.path() / "prog" / "peer.new");
    // The rename swaps the file under the running program; only then does "go" let the peer write
    // its report, so the report sees the replaced file.
    std::filesystem::rename(dir.path() / "prog" / "peer.new", program);
    dir.Write("go", "");
    ASSERT_EQ(WaitForSingleObject(s.pi.hProcess, 30000), WAIT_OBJECT_0);
    ASSERT_EQ(ExitCode(s.pi.hProcess), 7u);
    auto report = ReadReport(dir);
    // The platform name of the copy with ".exe" added, and no host mark after it.
    EXPECT_EQ(report["module"], *platformProgram + ".exe");
}

TEST(ProcessTest, ChildWithoutShowCommandInheritsTheCurrentFolder)
{
    TempDir dir;
    char before[MAX_PATH];
    ASSERT_GT(GetCurrentDirectory(MAX_PATH, before), 0u);
    auto folder = host::FromHostPath(dir.str());
    ASSERT_TRUE(folder);
    ASSERT_TRUE(SetCurrentDirectory(folder->c_str()));
    setenv("VL_PEER_REPORT", (dir.path() / "report.txt").c_str(), 1);
    Started s;
    // The application name names the file; the command line is handed over whole.
    std::string application = PeerStem() + ".exe";
    Start(s, "peer report", nullptr, nullptr, nullptr, application.c_str());
    unsetenv("VL_PEER_REPORT");
    // The folder is restored before the ASSERT below, so a failed start cannot leave the test
    // process in the temporary folder.
    SetCurrentDirectory(before);
    ASSERT_TRUE(s.ok) << s.error;
    ASSERT_EQ(WaitForSingleObject(s.pi.hProcess, 20000), WAIT_OBJECT_0);
    ASSERT_EQ(ExitCode(s.pi.hProcess), 7u);
    auto report = ReadReport(dir);
    EXPECT_EQ(report["arguments"], "report");
    EXPECT_EQ(report["folder"], *folder);
    // Without startup information the child reads -1 as its show command and 0 as its flags.
    EXPECT_EQ(report["show"], "-1");
    EXPECT_EQ(report["flags"], "0");
}

TEST(ProcessTest, UnquotedProgramPathWithBlanksIsTriedAtEachBlank)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "with blanks");
    // Only "with blanks/peer" exists; "with" alone does not, so the first try at a blank fails and
    // the search must go on to the full path.
    std::filesystem::create_symlink(VL_PEER_PROGRAM, dir.path() / "with blanks" / "peer");
    auto folder = host::FromHostPath((dir.path() / "with blanks").string());
    ASSERT_TRUE(folder);
    std::string block = EnvironmentBlock({"VL_PEER_REPORT=" + (dir.path() / "report.txt").string()});
    Started s;
    Start(s, *folder + "\\peer.exe exit 12", nullptr, nullptr, block.data());
    ASSERT_TRUE(s.ok) << s.error;
    ASSERT_EQ(WaitForSingleObject(s.pi.hProcess, 20000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(s.pi.hProcess), 7u) << "the peer ran, without a mode it knows";
    // As on the platform, the program's arguments begin after the first blank.
    EXPECT_EQ(ReadReport(dir)["arguments"], "blanks\\peer.exe exit 12");
}

TEST(ProcessTest, ProgramsThatCannotStart)
{
    TempDir dir;
    dir.Write("text.exe", "not a program\n");
    // Owner read, write and run, so the only thing wrong with it is its content; plain.exe keeps
    // the default mode without the run bit and fails for that reason.
    std::filesystem::permissions(dir.path() / "text.exe", std::filesystem::perms::owner_all);
    dir.Write("plain.exe", "no permission to run\n");
    auto folder = host::FromHostPath(dir.str());
    ASSERT_TRUE(folder);
    struct Case {
        std::string commandLine;
        const char* currentFolder;
        DWORD error;
    } cases[] = {
        {*folder + "\\missing.exe", nullptr, ERROR_FILE_NOT_FOUND},
        {"\"" + *folder + "\\no folder\\x.exe\"", nullptr, ERROR_PATH_NOT_FOUND},
        {"vl-no-such-program-anywhere", nullptr, ERROR_FILE_NOT_FOUND},
        {*folder + "\\plain.exe", nullptr, ERROR_ACCESS_DENIED},
        {*folder + "\\text.exe", nullptr, ERROR_BAD_EXE_FORMAT},
        {*folder + ".", nullptr, ERROR_ACCESS_DENIED},  // a folder (the "." keeps ".exe" off)
        {"\"" + PeerStem() + "\" exit 1", "C:\\vl-no-such-folder-here", ERROR_DIRECTORY},
    };
    for (const Case& c : cases) {
        Started s;
        Start(s, c.commandLine, c.currentFolder);
        EXPECT_FALSE(s.ok) << c.commandLine;
        EXPECT_EQ(s.error, c.error) << c.commandLine;
    }
    PROCESS_INFORMATION pi{};
    STARTUPINFOA si{};
    si.cb = sizeof si;
    SetLastError(0);
    // With neither an application name nor a command line there is nothing to start.
    EXPECT_FALSE(CreateProcessA(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(ProcessTest, SearchPathFindsProgramsByTheirPlatformName)
{
    std::string stem = PeerStem();
    // Cuts the file name off the stem at its last backslash, leaving the peer's folder as the
    // search list.
    std::string folder = stem.substr(0, stem.rfind('\\'));
    char found[MAX_PATH];
    LPSTR file = nullptr;
    DWORD n = SearchPathA(folder.c_str(), "vlpeer", ".exe", MAX_PATH, found, &file);
    ASSERT_GT(n, 0u);
    EXPECT_STRCASEEQ(found, (stem + ".exe").c_str()) << "the host's \"vlpeer\" answers for \"vlpeer.exe\"";
    ASSERT_NE(file, nullptr);
    EXPECT_STRCASEEQ(file, "vlpeer.exe");

    // Without a folder list: the PATH's folders come last, through the drive map.
    n = SearchPathA(nullptr, "sh", ".exe", MAX_PATH, found, nullptr);
    ASSERT_GT(n, 0u);
    auto host = host::ToHostPath(found);
    ASSERT_TRUE(host);
    EXPECT_EQ(std::filesystem::path(*host).filename(), "sh.exe");
    // The found "sh.exe" is a platform name; on the host the file beside it is plain "sh".
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(*host).parent_path() / "sh"));

    SetLastError(0);
    EXPECT_EQ(SearchPathA(nullptr, "vl-no-such-program-anywhere", ".exe", MAX_PATH, found, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(ProcessTest, ProgramFoundOnThePathStarts)
{
    Started s;
    // "true" and "false" are found through the PATH; their exit codes 0 and 1 show that each
    // program really ran.
    Start(s, "true");
    ASSERT_TRUE(s.ok) << s.error;
    ASSERT_EQ(WaitForSingleObject(s.pi.hProcess, 20000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(s.pi.hProcess), 0u);
    Started f;
    Start(f, "false");
    ASSERT_TRUE(f.ok) << f.error;
    ASSERT_EQ(WaitForSingleObject(f.pi.hProcess, 20000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(f.pi.hProcess), 1u);
}

TEST(ProcessTest, HandlesOfOtherKindsAreRefused)
{
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD code = 0;
    SetLastError(0);
    // An event handle is not a process, so the process calls refuse it instead of reading an exit
    // code from it.
    EXPECT_FALSE(GetExitCodeProcess(event, &code));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(TerminateProcess(event, 1));
    EXPECT_EQ(GetProcessId(event), 0u);
    CloseHandle(event);
    EXPECT_EQ(GetProcessId(GetCurrentProcess()), GetCurrentProcessId());
    EXPECT_TRUE(GetExitCodeProcess(GetCurrentProcess(), &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    SetLastError(0);
    // Opening an unrelated host process by id (here 1) is refused with ERROR_ACCESS_DENIED.
    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 1), nullptr) << "a process this one did not start";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

}  // namespace

namespace {

std::vector<std::string> Lines(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    // A file that does not exist yet gives an empty list, so the polling below waits for it
    // without failing.
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

// SIGTERM and SIGHUP (a log-out, a closed terminal, `kill` or `timeout`) end a program of the
// platform as the end of a session does: each of its top-level windows is asked, then told the
// session ends, every query before the first end, and the process ends with exit code 0.
TEST(ProcessTest, TermAndHangUpEndTheSessionOfAProgramWithWindows)
{
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        const std::filesystem::path log = dir.path() / "session.log";
        Started s;
        Start(s, "\"" + PeerStem() + "\" session \"Ending\" \"" + log.string() + "\"");
        ASSERT_TRUE(s.ok) << s.error;
        ASSERT_TRUE(Eventually([&] { return !Lines(log).empty(); }, 20)) << "the peer's windows are up";
        ASSERT_EQ(::kill(static_cast<pid_t>(s.pi.dwProcessId), signal), 0);
        ASSERT_EQ(WaitForSingleObject(s.pi.hProcess, 20000), WAIT_OBJECT_0) << "the signal ended the program";
        EXPECT_EQ(ExitCodeOf(s.pi.hProcess), 0u);
        const std::vector<std::string> lines = Lines(log);
        // Exactly five lines: "up", two queries, then two ends; a multiset for each pair accepts
        // either window order while still requiring every query to come before the first end.
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], "up");
        std::multiset<std::string> queries(lines.begin() + 1, lines.begin() + 3), ends(lines.begin() + 3, lines.end());
        EXPECT_EQ(queries, (std::multiset<std::string>{"query Ending logoff", "query Ending Popup logoff"}));
        EXPECT_EQ(ends, (std::multiset<std::string>{"end Ending 1", "end Ending Popup 1"}));
    }
}

// Without a window to hear it, the signal ends the program as it ends any program.
TEST(ProcessTest, TermEndsAProgramWithoutWindowsAtOnce)
{
    TempDir dir;
    const std::filesystem::path log = dir.path() / "session.log";
    Started s;
    Start(s, "\"" + PeerStem() + "\" session-nowindow \"" + log.string() + "\"");
    ASSERT_TRUE(s.ok) << s.error;
    ASSERT_TRUE(Eventually([&] { return !Lines(log).empty(); }, 20));
    ASSERT_EQ(::kill(static_cast<pid_t>(s.pi.dwProcessId), SIGTERM), 0);
    ASSERT_EQ(WaitForSingleObject(s.pi.hProcess, 20000), WAIT_OBJECT_0);
    // Neither the peer's own timed end (5) nor the 0 of a session end: the plain signal ended it.
    EXPECT_NE(ExitCodeOf(s.pi.hProcess), 5u) << "not its own end after 60 s";
    EXPECT_NE(ExitCodeOf(s.pi.hProcess), 0u);
}
