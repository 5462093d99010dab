/*
 * Paces the helpers with atomics: counts of entries buffered and of helpers inside, and flags the
 * walking thread raises and lowers. Changes that give helpers room again wake the pool, if there
 * is one.
 */
#include "core/walk/ReadAhead.h"

#include <algorithm>

namespace brimvale::platform::walking {

bool ReadAhead::helpersMayList() const
{
    // Caught up, the walking thread waits for what the helpers may read before it; even
    // then the walk keeps within twice its bound.
    const std::size_t buffered = m_buffered.load();
    return !m_ending.load() && !m_lending.load(std::memory_order_relaxed)
        && buffered < 2 * lookahead && (buffered < lookahead || m_caughtUp.load());
}

std::size_t ReadAhead::batch(std::size_t queued, std::size_t most) const
{
    // With 5 workers and 100 folders queued, a helper takes 100 / 20 = 5, if `most` allows.
    return std::clamp<std::size_t>(queued / (4 * m_pool->workers()), 1, most);
}

void ReadAhead::visited(std::size_t entries)
{
    const std::size_t before = m_buffered.fetch_sub(entries);
    // Only crossing the bound wakes: 5 entries visited from 32770 leave 32765 and wake all, while
    // a call starting at 32765 wakes nobody.
    if (m_pool != nullptr && before >= lookahead && before - entries < lookahead)
        m_pool->wakeAll();
}

void ReadAhead::walkerLists()
{
    if (m_pool != nullptr && !m_caughtUp.load(std::memory_order_relaxed)) {
        m_caughtUp.store(true);
        m_pool->wake();
    }
}

void ReadAhead::walkerFound()
{
    if (m_caughtUp.load(std::memory_order_relaxed))
        m_caughtUp.store(false, std::memory_order_relaxed);
}

void ReadAhead::visitorBack()
{
    if (m_lending.load(std::memory_order_relaxed)) {
        m_lending.store(false);
        if (m_pool != nullptr)
            m_pool->wakeAll();
    }
}

void ReadAhead::helperOut()
{
    // fetch_sub returns the earlier count, so 1 means the last helper left.
    if (m_busy.fetch_sub(1) == 1 && m_ending.load())
        m_busy.notify_all();
}

void ReadAhead::awaitHelpersOut()
{
    for (int busy; (busy = m_busy.load()) != 0;)
        m_busy.wait(busy);
}

} // namespace brimvale::platform::walking
