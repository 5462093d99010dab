#pragma once

#include <atomic>

namespace brimvale::platform {

// A lock for critical sections of a few dozen instructions that many threads enter often:
// it spins a little before it sleeps, so that waiting for a holder that is about to leave
// costs no system call. Meets the standard's Lockable requirements.
class BriefMutex
{
public:
    void lock()
    {
        int spins = 0;
        while (m_state.exchange(1, std::memory_order_acquire) != 0) {
            while (m_state.load(std::memory_order_relaxed) != 0) {
                if (spins < 100) {
                    ++spins;
                    pause();
                } else {
                    // Either the holder sees a sleeper when it leaves, or the sleeper sees
                    // the lock free.
                    m_sleepers.fetch_add(1, std::memory_order_seq_cst);
                    m_state.wait(1, std::memory_order_seq_cst);
                    m_sleepers.fetch_sub(1, std::memory_order_relaxed);
                }
            }
        }
    }
    bool try_lock() { return m_state.exchange(1, std::memory_order_acquire) == 0; }
    void unlock()
    {
        m_state.store(0, std::memory_order_seq_cst);
        if (m_sleepers.load(std::memory_order_seq_cst) != 0)
            m_state.notify_one();
    }

private:
    static void pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    std::atomic<int> m_state{0};
    std::atomic<int> m_sleepers{0};
};

} // namespace brimvale::platform
