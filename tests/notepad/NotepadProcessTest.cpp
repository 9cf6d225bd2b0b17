// The built editor as a program of its own: started with CreateProcess it shows an untitled
// document, and text travels between it and this process through the shared clipboard. A log-out
// (SIGTERM) while it holds unsaved edits, with a reader at the screen, meets its "Save changes
// to ...?" box; when nobody answers it in the time a log-out allows, the box's question and the
// answers nobody chose go to the standard error before the editor is ended.
#include <windows.h>

#include <afxres.h>
#include "PeerSupport.h"
#include <host/Paths.h>

#include <TempDir.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void PutText(const char* text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::strcpy(static_cast<char*>(GlobalLock(block)), text);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    ASSERT_TRUE(CloseClipboard());
}

std::string GetText()
{
    if (!OpenClipboard(nullptr))
        return "(not open)";
    HANDLE h = GetClipboardData(CF_TEXT);
    std::string text = h ? static_cast<const char*>(GlobalLock(h)) : "(none)";
    if (h)
        GlobalUnlock(h);
    CloseClipboard();
    return text;
}

TEST(NotepadProcessTest, StartsUntitledAndTakesAndGivesTextThroughTheClipboard)
{
    auto program = host::FromHostPath(VL_NOTEPAD_PROGRAM);
    ASSERT_TRUE(program.has_value());
    // Started the way the encyclopedia starts it: "notepad.exe" with no arguments.
    std::string commandLine = "\"" + *program + ".exe\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                               nullptr, &si, &pi))
        << GetLastError();
    HWND frame = nullptr;
    EXPECT_TRUE(Eventually([&] {
        frame = FindWindowA(nullptr, "Untitled - Veltra Notepad");
        return frame != nullptr && IsWindowVisible(frame);
    }, 20));
    if (frame != nullptr) {
        DWORD pid = 0;
        GetWindowThreadProcessId(frame, &pid);
        EXPECT_EQ(pid, pi.dwProcessId);

        // Copied here (as the article view's Ctrl+C does), pasted there.
        PutText("Notes on the monoplane's first flight.");
        SendMessageA(frame, WM_COMMAND, ID_EDIT_PASTE, 0);
        // Something else goes on the clipboard; the editor's copy replaces it with its text.
        PutText("placeholder");
        SendMessageA(frame, WM_COMMAND, ID_EDIT_SELECT_ALL, 0);
        SendMessageA(frame, WM_COMMAND, ID_EDIT_COPY, 0);
        EXPECT_EQ(GetText(), "Notes on the monoplane's first flight.");
    }
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, 20000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

TEST(NotepadProcessTest, ALogOutThatNobodyAnswersTellsTheSaveQuestionBeforeTheEditorEnds)
{
    TempDir dir;
    const std::string errors = (dir.path() / "stderr.txt").string();
    // A reader's screen (the presenter, on SDL's display-less driver), and a log-out's time of two
    // seconds instead of twenty.
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "VL_PRESENTER=", 13) != 0 && std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 &&
            std::strncmp(*e, "VL_SESSION_END_SECONDS=", 23) != 0)
            environment.push_back(*e);
    for (const char* set : {"VL_PRESENTER=sdl", "SDL_VIDEODRIVER=dummy", "VL_SESSION_END_SECONDS=2"})
        environment.push_back(set);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string program = VL_NOTEPAD_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    auto stderrText = [&] {
        std::ifstream in(errors);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    int status = 0;
    HWND frame = nullptr;
    const bool shown = Eventually([&] {
        frame = FindWindowA(nullptr, "Untitled - Veltra Notepad");
        return (frame != nullptr && IsWindowVisible(frame)) || waitpid(pid, &status, WNOHANG) == pid;
    }, 20) && frame != nullptr;
    if (!shown) {
        ::kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        GTEST_SKIP() << "the editor shows no window on SDL's dummy driver: " << stderrText();
    }
    // An unsaved edit.
    PutText("A line nobody saved.");
    SendMessageA(frame, WM_COMMAND, ID_EDIT_PASTE, 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    pid_t ended = 0;
    Eventually([&] { return (ended = waitpid(pid, &status, WNOHANG)) == pid; }, 60);
    if (ended != pid) {
        ::kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the editor did not end after the log-out";
    }
    // Ended as the signal ends a program, once the time was up; the box said what it asked.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    const std::string told = stderrText();
    EXPECT_NE(told.find("Save changes to Untitled?\n(Left unanswered: the session ended before anyone chose Yes, No or "
                        "Cancel; the program was ended with the box open.)\n"),
              std::string::npos)
        << told;
}

}  // namespace
