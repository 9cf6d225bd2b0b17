// The platform's own lock for its tables: exclusive between threads, taken again by its holder.
#include <RecursiveLock.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(RecursiveLockTest, ThreadsTakeItInTurnEvenWhenTheyTakeItAgainInside)
{
    host::RecursiveLock lock;
    long counter = 0;  // plain: only the lock keeps the increments whole
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50000; ++i) {
                std::lock_guard<host::RecursiveLock> outer(lock);
                std::lock_guard<host::RecursiveLock> inner(lock);
                ++counter;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 4 * 50000);
}

TEST(RecursiveLockTest, AnotherThreadWaitsUntilTheHolderHasGivenItBackAsOftenAsItTookIt)
{
    host::RecursiveLock lock;
    std::atomic<bool> taken{false};
    lock.lock();
    lock.lock();
    std::thread other([&] {
        std::lock_guard<host::RecursiveLock> g(lock);
        taken = true;
    });
    lock.unlock();
    // Held once more: the other thread keeps waiting (through its spinning, yielding and sleeping).
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(taken);
    lock.unlock();
    other.join();
    EXPECT_TRUE(taken);
    // Free again: this thread takes it at once.
    lock.lock();
    lock.unlock();
}

}  // namespace
