// A lock that its holder may take again, for the platform's own tables. Not installed.
//
// The tables are read and changed hundreds of times for each thing a reader does, nearly always
// by one thread with nobody waiting: taking the lock is one exchange, giving it back one store,
// and taking it again while held touches nothing shared. A thread that finds it held spins a
// little, then yields, then sleeps in short steps; the lock is never held across a window
// procedure, so waits are short.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace host {

class RecursiveLock {
public:
    void lock()
    {
        const void* self = &t_token;
        if (m_owner.load(std::memory_order_relaxed) == self) {
            ++m_depth;
            return;
        }
        if (m_held.exchange(true, std::memory_order_acquire))
            WaitForIt();
        m_owner.store(self, std::memory_order_relaxed);
        m_depth = 1;
    }

    void unlock()
    {
        if (--m_depth != 0)
            return;
        m_owner.store(nullptr, std::memory_order_relaxed);
        m_held.store(false, std::memory_order_release);
    }

private:
    void WaitForIt()
    {
        for (int tries = 0;; ++tries) {
            if (!m_held.load(std::memory_order_relaxed) && !m_held.exchange(true, std::memory_order_acquire))
                return;
            if (tries < 64)
                Pause();
            else if (tries < 80)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    }

    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#endif
    }

    static inline thread_local char t_token;  // its address names the calling thread
    std::atomic<bool> m_held{false};
    std::atomic<const void*> m_owner{nullptr};
    unsigned m_depth = 0;  // the holder's count; only the holder touches it
};

}  // namespace host
