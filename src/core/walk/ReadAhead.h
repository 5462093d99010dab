#pragma once

#include "core/walk/WalkPool.h"

#include <atomic>
#include <cstddef>

namespace brimvale::platform::walking {

// How far a walk lists ahead of its visitor, and when its helpers may list: at most a bounded
// number of entries wait for the visitor whatever the number of helpers (twice that while
// the walking thread lists folders itself, since what waits then lies beyond it), none
// while a walk inside the visitor is short of descriptors, and none once the walk ends. The
// helpers inside the walk are counted, so that it ends only once they are out.
class ReadAhead
{
public:
    // Entries read ahead of the visitor, at most; a walk holds about fifty bytes for each.
    static constexpr std::size_t lookahead = 32768;

    // `pool` is null for a walk on its calling thread alone.
    explicit ReadAhead(WalkPool *pool)
        : m_pool(pool)
    { }

    // Whether helpers may take folders to list now (with the walk's lock held, as the
    // counts below change under it too).
    bool helpersMayList() const;
    // How many folders a helper takes at once, with `queued` waiting: a few while many wait,
    // to take the walk's lock less often.
    std::size_t batch(std::size_t queued, std::size_t most) const;

    // Entries listed, and those the visitor will not reach after all.
    void listed(std::size_t entries) { m_buffered.fetch_add(entries); }
    void forgotten(std::size_t entries) { m_buffered.fetch_sub(entries); }
    // Entries the visitor reached; below the bound again, every helper has room.
    void visited(std::size_t entries);

    // The walking thread lists a folder itself, or found it listed.
    void walkerLists();
    void walkerFound();
    // A walk inside the visitor is short of descriptors, and the visitor is back.
    void lend() { m_lending.store(true); }
    void visitorBack();

    // With the walk's lock held: true the first time the walk should offer itself.
    bool offerOnce()
    {
        const bool first = !m_offered;
        m_offered = true;
        return first;
    }
    bool offered() const { return m_offered; }

    // A helper comes into the walk (with the walk's lock held), and goes out.
    void helperIn() { m_busy.fetch_add(1); }
    void helperOut();
    // The walk ends (with the walk's lock held): no helper comes in any longer.
    void end() { m_ending.store(true); }
    // Waits for the helpers still in.
    void awaitHelpersOut();
    const std::atomic<bool> &ending() const { return m_ending; }

private:
    WalkPool *m_pool;
    // Entries listed that the visitor has not reached yet.
    std::atomic<std::size_t> m_buffered{0};
    // The walking thread lists folders itself: what waits for the visitor lies beyond, so
    // the helpers take the folders before it, however much waits.
    std::atomic<bool> m_caughtUp{false};
    std::atomic<bool> m_lending{false};
    std::atomic<bool> m_ending{false};
    // Helpers inside the walk.
    std::atomic<int> m_busy{0};
    // Under the walk's lock: the walk was offered to the pool.
    bool m_offered = false;
};

} // namespace brimvale::platform::walking
