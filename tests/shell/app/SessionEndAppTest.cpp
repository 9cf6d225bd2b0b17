// A log-out while Update Now runs on a full disk: the running program, downloading from the
// loopback update server, meets a drive with no room left; a reader is at the screen, so the box
// that says the settings could not be saved waits for a click; then the session ends (SIGTERM, as
// a desktop's log-out sends it). Nothing waits after that: the program ends by itself with the
// session's exit code (a box that waited would hold it until the platform's time limit for the
// end of a session ends it by the signal); the box left unanswered and what the program's end
// could not save are told on the standard error; the files it could not write keep what they
// held.
//
// The session's end leaves the process, so the run happens in a process of its own (a death test
// that runs the case again); its folders lie below the case's own, where the case looks at them.
#include "ScriptedOnlineAppTest.h"

#include "article/HiliteRecordSet.h"
#include "base/DataFolders.h"
#include "base/VLMessages.h"
#include "online/ModalStopWnd.h"
#include "online/UpdateNowProcess.h"

#include <Poller.h>

#include <host/Process.h>
#include <host/UiScript.h>

#include <gmock/gmock.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace apptest {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The files the program's end writes, and the folder beside the program's folder where the run
// keeps copies of them as the disk filled up.
constexpr const char* kSavedAtTheEnd[] = {"vl00i1se.ini", "hilite.dat", "sticky.nte"};
constexpr const char* kBefore = "before-the-end";

class SessionEndAppTest : public ScriptedOnlineAppTest {
protected:
    // Online only in the process of the run.
    SessionEndAppTest() : ScriptedOnlineAppTest(OnlineAt::byCase) {}

    static CModalStopWnd* StopWindow()
    {
        HWND hStop = ::FindWindow(NULL, "Stop Window");
        return hStop != NULL ? dynamic_cast<CModalStopWnd*>(CWnd::FromHandlePermanent(hStop)) : nullptr;
    }

    // The run in the process of its own: Update Now from the frame; once it downloads, the drive
    // of the program's folder has no room left and a reader is at the screen; the session ends
    // when the program's box waits. Returns only when the session did not end the process.
    void EndTheSessionInAFullDiskUpdate()
    {
        // A box nobody answers says so on the standard error, where the parent case reads it.
        host::SetUiFailureHandler(nullptr);
        host::EndSessionOnSignals();
        host::UseTestClock(kJuly1999, host::ClockMilliseconds());
        UseOnline(kScriptedDialer, OnlineUpdates::sample);
        if (!Start(kSearchTopicsRow)) {
            std::fprintf(stderr, "the program did not start\n");
            return;
        }
        ui::PumpUntilIdle();
        // A setting of the run and a highlighter mark, which the program's end writes again.
        WriteAppProfileString("Online", "Session", "before the end");
        {
            CHiliteRecordSet marks;
            marks.GetSpanList(7);
            marks.AddHilite(7, 1, 10, 5, 42);
        }
        CPoller poller([&] {
            CModalStopWnd* stop = StopWindow();
            if (stop == nullptr || stop->GetStatusBar() == nullptr)
                return false;
            CString text;
            stop->GetStatusBar()->GetWindowText(text);
            if (text.Find("Downloading file") < 0)
                return false;
            fs::create_directories(Prog().parent_path() / kBefore);
            for (const char* name : kSavedAtTheEnd)
                fs::copy_file(Prog() / name, Prog().parent_path() / kBefore / name);
            host::SetDriveFreeSpace('T', 0, 1000000000);
            host::SetInteractive(true);
            return true;
        });
        // The session ends while the program's box that says so waits for the reader.
        CPoller boxShown([] {
            if (::FindWindow("#32770", "Veltra 2000") == NULL)
                return false;
            ::kill(::getpid(), SIGTERM);
            return true;
        });
        Frame()->PostMessage(VLM_MAIN_MENU_CHOICE, kChoiceOnline, 1);
        ui::PumpUntilIdle();
        std::fprintf(stderr, "the session did not end: Update Now %s\n",
                     CUpdateNowProcess::IsRunning() ? "still runs" : "is over");
    }

    // The program's folder of the run in the process of its own, below `runs`.
    static std::optional<fs::path> ProgramFolderOfTheRun(const fs::path& runs)
    {
        for (const auto& entry : fs::directory_iterator(runs))
            if (fs::exists(entry.path() / "t" / "prog" / "vl00i1se.ini"))
                return entry.path() / "t" / "prog";
        return std::nullopt;
    }
};

TEST_F(SessionEndAppTest, ALogOutDuringAFullDiskUpdateEndsAtOnceAndTellsWhatWasNotSaved)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the window system has threads of its own
    // The run's folders (the process of its own makes them anew) below the case's own.
    const fs::path runs = dir.path() / "runs";
    fs::create_directories(runs);
    const std::string tmpdir = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", runs.c_str(), 1);
    setenv(kBuiltSampleDisc, SampleDisc().c_str(), 1);
    using testing::HasSubstr;
    EXPECT_EXIT(
        {
            EndTheSessionInAFullDiskUpdate();
            _exit(3);
        },
        testing::ExitedWithCode(0),
        testing::AllOf(HasSubstr("Unable to save the program's settings in \"T:\\prog\\vl00i1se.ini\".\n"
                                 "Disk full while accessing T:\\prog\\vl00i1se.ini.\n"
                                 "The file keeps the settings saved before; settings changed in this run may not be "
                                 "kept.\n(Left unanswered: the session ended.)"),
                       HasSubstr("the profile T:\\prog\\vl00i1se.ini is not written: Disk full while accessing "
                                 "T:\\prog\\vl00i1se.ini. The settings of this session are not saved"),
                       HasSubstr("Unable to save the highlighter marks.\nDisk full"),
                       HasSubstr("Unable to save the sticky notes.\nDisk full"),
                       HasSubstr("Do you want to disconnect now?\n(Answered No: the session ended"),
                       testing::Not(HasSubstr("Unanswered message box")), testing::Not(HasSubstr("UI script"))));
    unsetenv(kBuiltSampleDisc);
    if (tmpdir.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", tmpdir.c_str(), 1);

    // The files keep what they held when the disk filled up (one that was not there is still
    // not), and no side file is left.
    const std::optional<fs::path> prog = ProgramFolderOfTheRun(runs);
    ASSERT_TRUE(prog.has_value()) << "the run left no program folder";
    const fs::path before = prog->parent_path() / kBefore;
    ASSERT_NE(ReadFile(before / "vl00i1se.ini").find("Session=before the end"), std::string::npos);
    for (const char* name : kSavedAtTheEnd) {
        ASSERT_TRUE(fs::exists(before / name)) << name;
        EXPECT_EQ(ReadFile(*prog / name), ReadFile(before / name)) << name;
    }
    for (const auto& entry : fs::directory_iterator(*prog))
        EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos)
            << "a side file is left: " << entry.path();
}

}  // namespace
}  // namespace apptest
