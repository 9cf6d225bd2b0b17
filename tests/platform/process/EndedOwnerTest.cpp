// What a process holds in the shared state of the platform (a named mutex, a top-level window)
// is its own only while it runs: a process that has ended owns none of it, also while it waits
// for its parent to reap it.
#include <windows.h>

#include <host/ProcessLiveness.h>

#include "PeerSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(EndedOwnerTest, WhatRunsAndWhatDoesNot)
{
    EXPECT_TRUE(host::ProcessRunning(static_cast<std::int32_t>(getpid())));
    EXPECT_TRUE(host::ThreadRunning(static_cast<std::int32_t>(getpid()), static_cast<std::int32_t>(gettid())));
    EXPECT_TRUE(host::ProcessRunning(1)) << "the first process of the system (often another user's)";
    for (std::int32_t none : {0, -1, -static_cast<std::int32_t>(getpid())})
        EXPECT_FALSE(host::ProcessRunning(none)) << none;

    // A thread of this process that has ended.
    pid_t tid = 0;
    std::thread([&] { tid = gettid(); }).join();
    EXPECT_FALSE(host::ThreadRunning(static_cast<std::int32_t>(getpid()), static_cast<std::int32_t>(tid)));

    // A process that has ended and been reaped.
    UnreapedProcess gone({VL_PEER_PROGRAM, "exit", "0"}, {});
    ASSERT_GT(gone.pid(), 0);
    const pid_t pid = gone.pid();
    gone.Reap();
    EXPECT_FALSE(host::ProcessRunning(static_cast<std::int32_t>(pid)));
}

// The peer shows a window and holds a named mutex, is killed, and stays unreaped: its window is
// gone for everybody, and the mutex passes on as abandoned.
TEST(EndedOwnerTest, AKilledProcessNotYetReapedOwnsNoMutexAndNoWindow)
{
    const std::string title = "Ended owner " + std::to_string(getpid());
    const std::string claim = "Local\\Ended owner claim " + std::to_string(getpid());
    UnreapedProcess peer({VL_PEER_PROGRAM, "window", title, "0"}, {"VL_PEER_CLAIM=" + claim});
    ASSERT_GT(peer.pid(), 0);
    HWND hwnd = nullptr;
    ASSERT_TRUE(Eventually([&] { return (hwnd = FindWindowA(nullptr, title.c_str())) != nullptr; }))
        << "the peer shows its window";
    HANDLE hClaim = CreateMutex(nullptr, FALSE, claim.c_str());
    ASSERT_NE(nullptr, hClaim);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hClaim, 0)) << "the running peer holds the mutex";
    const std::int32_t pid = static_cast<std::int32_t>(peer.pid());
    EXPECT_TRUE(host::ProcessRunning(pid));
    EXPECT_TRUE(host::ThreadRunning(pid, pid));

    ASSERT_TRUE(peer.KillAndLeaveUnreaped());
    EXPECT_EQ('Z', UnreapedProcess::StateOf(peer.pid())) << "its id is still taken";
    EXPECT_FALSE(host::ProcessRunning(pid));
    EXPECT_FALSE(host::ThreadRunning(pid, pid));
    EXPECT_EQ(nullptr, FindWindowA(nullptr, title.c_str())) << "no window of a process that has ended";
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(static_cast<DWORD>(WAIT_ABANDONED), WaitForSingleObject(hClaim, 0)) << "the mutex passes on";
    EXPECT_TRUE(ReleaseMutex(hClaim));
    CloseHandle(hClaim);
}

}  // namespace
