/*
 * Exercises the Global and Local memory calls and SetProcessWorkingSetSize as a program sees them:
 * lock counts and fixed addresses, resizing that keeps handle and contents, discarding and flag
 * changes, refusal of bad handles, and concurrent use from several threads. Each test allocates
 * and frees its own blocks, so no state is shared between tests. The last test checks that
 * emptying the working set lowers the resident size read from /proc/self/statm.
 */
#include <windows.h>
#include <memoryapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

TEST(Memory, LockCountsOfAMovableBlock)
{
    // GHND makes a movable, zero-filled block, so its lock count shows in GlobalFlags and its
    // bytes can be checked as zero at the end.
    HGLOBAL h = GlobalAlloc(GHND, 100);
    ASSERT_NE(h, nullptr);
    // Each step is one call followed by the lock count GlobalFlags must report. Traced: two locks
    // give 2, unlock to 1 returns TRUE, unlock to 0 returns FALSE with NO_ERROR, and a further
    // unlock returns FALSE with ERROR_NOT_LOCKED.
    struct Step {
        enum { Lock, Unlock } op;
        BOOL unlockResult;
        DWORD error;
        UINT flagsAfter;
    } steps[] = {
        {Step::Lock, 0, 0, 1},
        {Step::Lock, 0, 0, 2},
        {Step::Unlock, TRUE, 0, 1},                              // still locked
        {Step::Unlock, FALSE, NO_ERROR, 0},                      // this call unlocked it
        {Step::Unlock, FALSE, ERROR_NOT_LOCKED, 0},              // was not locked
    };
    void* first = nullptr;
    for (const Step& s : steps) {
        // The marker shows whether GlobalUnlock touched the error: a TRUE result must leave 12345,
        // while a FALSE one must have set NO_ERROR or ERROR_NOT_LOCKED.
        SetLastError(12345);
        if (s.op == Step::Lock) {
            void* p = GlobalLock(h);
            ASSERT_NE(p, nullptr);
            if (first) {
                EXPECT_EQ(p, first);  // a locked block does not move
            }
            first = p;
        } else {
            EXPECT_EQ(GlobalUnlock(h), s.unlockResult);
            EXPECT_EQ(GetLastError(), s.unlockResult ? 12345u : s.error);
        }
        EXPECT_EQ(GlobalFlags(h), s.flagsAfter);
    }
    auto* bytes = static_cast<unsigned char*>(first);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(bytes[i], 0) << "GMEM_ZEROINIT";
    // GlobalFree returns null on success; a failed free hands the handle back, as the bad-handle
    // test shows.
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(Memory, ReallocatingAMovableBlockKeepsHandleAndContents)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 64);
    auto* p = static_cast<char*>(GlobalLock(h));
    // Copying 13 bytes includes the terminator, which the later EXPECT_STREQ needs.
    std::memcpy(p, "encyclopedia", 13);
    EXPECT_EQ(GlobalHandle(p), h);
    EXPECT_NE(static_cast<void*>(p), h);
    EXPECT_EQ(GlobalHandle(h), nullptr);  // a movable handle is not an address

    // Locked: growing needs GMEM_MOVEABLE.
    SetLastError(0);
    // With flags 0 a locked block may not move, so the grow fails and the size stays at 64.
    EXPECT_EQ(GlobalReAlloc(h, 100000, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(GlobalSize(h), 64u);
    // GMEM_MOVEABLE lets the locked block move; the handle is unchanged and the single lock
    // carries over.
    EXPECT_EQ(GlobalReAlloc(h, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalFlags(h), 1u);  // still locked once
    EXPECT_FALSE(GlobalUnlock(h));

    // Unlocked: may move freely; the handle stays.
    EXPECT_EQ(GlobalReAlloc(h, 200000, GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 200000u);
    p = static_cast<char*>(GlobalLock(h));
    EXPECT_STREQ(p, "encyclopedia");
    // The last byte of the grown block is zero because GMEM_ZEROINIT covered the added bytes.
    EXPECT_EQ(p[199999], 0);
    EXPECT_EQ(GlobalHandle(p), h);
    EXPECT_FALSE(GlobalUnlock(h));

    // Shrinking keeps the start.
    EXPECT_EQ(GlobalReAlloc(h, 5, 0), h);
    EXPECT_EQ(GlobalSize(h), 5u);
    EXPECT_EQ(std::memcmp(GlobalLock(h), "encyc", 5), 0);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(Memory, FixedBlocksAreTheirOwnAddress)
{
    HGLOBAL h = GlobalAlloc(GPTR, 10);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalLock(h), h);
    EXPECT_EQ(GlobalFlags(h), 0u);  // no lock count for fixed blocks
    SetLastError(0);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
    EXPECT_EQ(GlobalHandle(h), h);
    std::memcpy(h, "fixed", 6);

    EXPECT_EQ(GlobalReAlloc(h, 16, 0), h);  // within its slack: in place
    EXPECT_EQ(GlobalReAlloc(h, 5000, 0), nullptr);  // cannot grow where it is
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    // With GMEM_MOVEABLE the fixed block may be moved to a new address that is still fixed; if it
    // moved, the old address no longer names a block and its size reads 0.
    HGLOBAL moved = GlobalReAlloc(h, 5000, GMEM_MOVEABLE);
    ASSERT_NE(moved, nullptr);
    EXPECT_STREQ(static_cast<char*>(moved), "fixed");
    EXPECT_EQ(GlobalFlags(moved), 0u);  // still fixed
    if (moved != h) {
        EXPECT_EQ(GlobalSize(h), 0u);
    }
    EXPECT_EQ(GlobalFree(moved), nullptr);
}

TEST(Memory, DiscardableBlocksAndModify)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 32);
    EXPECT_EQ(GlobalFlags(h), static_cast<UINT>(GMEM_DISCARDABLE));
    GlobalLock(h);
    EXPECT_EQ(GlobalDiscard(h), nullptr);  // locked blocks are not discarded
    GlobalUnlock(h);
    EXPECT_EQ(GlobalDiscard(h), h);
    EXPECT_EQ(GlobalFlags(h), static_cast<UINT>(GMEM_DISCARDABLE | GMEM_DISCARDED));
    // A discarded block keeps its handle but has no memory: size 0 and no address to lock, until
    // GlobalReAlloc gives it room again.
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalReAlloc(h, 8, GMEM_MOVEABLE), h);  // brought back
    EXPECT_EQ(GlobalFlags(h), static_cast<UINT>(GMEM_DISCARDABLE));
    // GMEM_MODIFY changes only the flags and ignores the size; leaving GMEM_DISCARDABLE out clears
    // that bit.
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MODIFY), h);     // clear the discardable flag
    EXPECT_EQ(GlobalFlags(h), 0u);
    GlobalFree(h);

    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);  // allocated discarded
    EXPECT_EQ(GlobalFlags(empty), static_cast<UINT>(GMEM_DISCARDED));
    GlobalFree(empty);

    // A fixed block made movable gets a handle of its own.
    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 4);
    std::memcpy(fixed, "abc", 4);
    // Turning a fixed block movable returns a different handle whose memory holds the old
    // contents; after one lock its count is 1.
    HGLOBAL movable = GlobalReAlloc(fixed, 0, GMEM_MODIFY | GMEM_MOVEABLE);
    ASSERT_NE(movable, nullptr);
    EXPECT_NE(movable, fixed);
    EXPECT_STREQ(static_cast<char*>(GlobalLock(movable)), "abc");
    EXPECT_EQ(GlobalFlags(movable), 1u);
    GlobalUnlock(movable);
    GlobalFree(movable);

    HLOCAL local = LocalAlloc(LMEM_MOVEABLE | LMEM_DISCARDABLE, 16);
    EXPECT_EQ(LocalFlags(local), static_cast<UINT>(LMEM_DISCARDABLE));
    EXPECT_EQ(LocalSize(local), 16u);
    EXPECT_EQ(LocalFree(local), nullptr);
}

TEST(Memory, BadHandlesAreRejected)
{
    HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 8);
    GlobalFree(freed);
    int onStack = 0;
    // A freed handle, a literal value and a stack address must each fail every call, with
    // GlobalFree giving the handle back.
    HGLOBAL bad[] = {freed, reinterpret_cast<HGLOBAL>(0x1234), &onStack};
    for (HGLOBAL h : bad) {
        SetLastError(0);
        EXPECT_EQ(GlobalLock(h), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_EQ(GlobalSize(h), 0u);
        EXPECT_EQ(GlobalFlags(h), static_cast<UINT>(GMEM_INVALID_HANDLE));
        EXPECT_FALSE(GlobalUnlock(h));
        EXPECT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE), nullptr);
        EXPECT_EQ(GlobalFree(h), h);
        EXPECT_EQ(GlobalHandle(h), nullptr);
        EXPECT_EQ(LocalLock(h), nullptr);
    }
    // Freeing null does nothing and reports success.
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
    SetLastError(0);
    EXPECT_EQ(GlobalAlloc(0x80000, 10), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(Memory, ThreadsShareTheTableSafely)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i) {
                HGLOBAL h = GlobalAlloc(GHND, static_cast<SIZE_T>(16 + i));
                auto* p = static_cast<int*>(GlobalLock(h));
                p[0] = t * 1000 + i;
                GlobalUnlock(h);
                h = GlobalReAlloc(h, static_cast<SIZE_T>(4096 + i), GMEM_MOVEABLE);
                p = static_cast<int*>(GlobalLock(h));
                EXPECT_EQ(p[0], t * 1000 + i);
                GlobalUnlock(h);
                EXPECT_EQ(GlobalFree(h), nullptr);
            }
        });
    for (std::thread& th : threads)
        th.join();
}

// A program at a resting point hands back to the system what its heap holds free.
TEST(Memory, EmptyingTheWorkingSet)
{
    struct Case {
        const char* label;
        HANDLE process;
        SIZE_T minimum, maximum;
        BOOL result;
        DWORD error;
    };
    // Passing (SIZE_T)-1 as both minimum and maximum asks for the working set to be emptied;
    // giving it for only one is refused.
    const SIZE_T kEmpty = static_cast<SIZE_T>(-1);
    const Case cases[] = {
        {"emptied", GetCurrentProcess(), kEmpty, kEmpty, TRUE, 0},
        {"sizes given", GetCurrentProcess(), SIZE_T(1) << 20, SIZE_T(8) << 20, TRUE, 0},
        {"only one emptied", GetCurrentProcess(), kEmpty, SIZE_T(8) << 20, FALSE, ERROR_INVALID_PARAMETER},
        {"minimum above the maximum", GetCurrentProcess(), SIZE_T(8) << 20, SIZE_T(1) << 20, FALSE,
         ERROR_INVALID_PARAMETER},
        {"not a process", reinterpret_cast<HANDLE>(0x1234), kEmpty, kEmpty, FALSE, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetLastError(0);
        EXPECT_EQ(SetProcessWorkingSetSize(c.process, c.minimum, c.maximum), c.result);
        if (!c.result) {
            EXPECT_EQ(GetLastError(), c.error);
        }
    }
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's allocator keeps freed memory in quarantine
    // The second field of statm is resident pages; times the page size over 2^20 gives megabytes.
    auto residentMb = [] {
        std::ifstream statm("/proc/self/statm");
        long pages = 0, resident = 0;
        statm >> pages >> resident;
        return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
    };
    // 48 MB of small blocks, all freed but the last, which keeps the heap from shrinking by itself.
    std::vector<char*> blocks;
    // 49152 blocks of 1000 bytes make about 47 MB; memset writes every byte so the pages are
    // resident before the measurement.
    for (int i = 0; i < 48 * 1024; ++i) {
        blocks.push_back(new char[1000]);
        std::memset(blocks.back(), i, 1000);
    }
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
        delete[] blocks[i];
    const double before = residentMb();
    EXPECT_TRUE(SetProcessWorkingSetSize(GetCurrentProcess(), kEmpty, kEmpty));
    // Most of the roughly 47 MB freed should leave, so at least 30 MB must drop from the resident
    // size.
    EXPECT_LT(residentMb(), before - 30) << "resident before: " << before << " MB";
    delete[] blocks.back();
#endif
}

}  // namespace
