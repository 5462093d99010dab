#include "core/walk/DescriptorBudget.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <sys/resource.h>
#include <vector>

namespace brimvale::platform::DescriptorBudget {

namespace {

// Waits of this length, this long in all at most: long enough for a walk on another thread to
// let a folder go, short enough that a process truly out of descriptors soon reports it.
constexpr auto wait = std::chrono::milliseconds(5);
constexpr auto longestShortage = std::chrono::milliseconds(300);

// The smallest share the walks get, whatever the limit: below it they could not go on.
constexpr std::size_t fewestShare = 4;

std::atomic<std::size_t> g_held{0};

struct Waiters
{
    std::mutex lock;
    std::condition_variable released;
    std::uint64_t releases = 0;
    std::atomic<int> waiting{0};
};

Waiters &waiters()
{
    // Never destroyed: helpers may let a descriptor go while the process ends.
    static Waiters *const all = new Waiters;
    return *all;
}

// A quarter, and at least ten, stay for the rest of the program: the files it reads, the
// folders its listings and removals open, the standard streams.
std::size_t keptOf(std::size_t total)
{
    return std::max<std::size_t>(total / 4, 10);
}

std::size_t shareOfLimit()
{
    const std::size_t total = openFileLimit();
    const std::size_t kept = keptOf(total);
    return std::max(total > kept ? total - kept : 1, fewestShare);
}

} // namespace

std::size_t openFileLimit()
{
    struct rlimit limit
    {
    };
    rlim_t soft = 1024;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        soft = limit.rlim_cur;
    return static_cast<std::size_t>(std::min<rlim_t>(soft, 1u << 20));
}

std::size_t share()
{
    // Read again now and then, not on every call: the limit seldom changes.
    static std::atomic<std::size_t> known{0};
    // Counted on each thread, so that the many threads that ask do not share one counter.
    thread_local unsigned asked = 0;
    std::size_t value = known.load(std::memory_order_relaxed);
    if (value == 0 || (asked++ & 63) == 0) {
        value = shareOfLimit();
        known.store(value, std::memory_order_relaxed);
    }
    return value;
}

std::size_t keptForTheRest()
{
    return keptOf(openFileLimit());
}

std::size_t held()
{
    return g_held.load(std::memory_order_relaxed);
}

bool wouldExceed(std::size_t more)
{
    // No share is smaller than this: most calls need not look at the limit.
    const std::size_t total = held() + more;
    return total > fewestShare && total > share();
}

void took()
{
    g_held.fetch_add(1, std::memory_order_relaxed);
}

void letGo()
{
    g_held.fetch_sub(1, std::memory_order_relaxed);
    Waiters &all = waiters();
    if (all.waiting.load() == 0)
        return;
    {
        const std::lock_guard guard(all.lock);
        ++all.releases;
    }
    all.released.notify_all();
}

bool isShortage(int error)
{
    return error == EMFILE || error == ENFILE;
}

namespace {

thread_local std::vector<Holder *> t_holders;

} // namespace

HeldHere::HeldHere(Holder &holder)
    : m_holder(holder)
{
    t_holders.push_back(&holder);
}

HeldHere::~HeldHere()
{
    t_holders.erase(std::find(t_holders.begin(), t_holders.end(), &m_holder));
}

Shortage::Shortage()
    : m_since(std::chrono::steady_clock::now())
{ }

bool Shortage::awaitRelease()
{
    if (!m_askedHere) {
        // A walk inside another on this thread: only this thread can let the outer's go.
        m_askedHere = true;
        if (!t_holders.empty()) {
            // A holder may end while others are asked: a copy is walked.
            const std::vector<Holder *> holders = t_holders;
            for (Holder *holder : holders)
                holder->letGoWhatItCan();
            return true;
        }
    }
    const auto left = longestShortage - (std::chrono::steady_clock::now() - m_since);
    if (left <= std::chrono::steady_clock::duration::zero())
        return false;
    Waiters &all = waiters();
    std::unique_lock guard(all.lock);
    const std::uint64_t seen = all.releases;
    all.waiting.fetch_add(1);
    all.released.wait_for(guard, std::min<std::chrono::steady_clock::duration>(wait, left),
                          [&] { return all.releases != seen; });
    all.waiting.fetch_sub(1);
    return true;
}

namespace {

struct Places
{
    std::mutex lock;
    std::condition_variable freed;
    std::size_t taken = 0;
};

Places &places()
{
    static Places *const all = new Places;
    return *all;
}

thread_local int t_placesHeld = 0;

// Long enough for most walks to end, short enough that a walk never waits on one that
// cannot end for it.
constexpr auto longestWaitForPlace = std::chrono::seconds(5);

} // namespace

WalkPlace::WalkPlace()
{
    if (t_placesHeld++ > 0)
        return;
    Places &all = places();
    std::unique_lock guard(all.lock);
    all.freed.wait_for(guard, longestWaitForPlace,
                       [&] { return all.taken < std::max<std::size_t>(share() / 5, 1); });
    ++all.taken;
    m_taken = true;
}

WalkPlace::~WalkPlace()
{
    --t_placesHeld;
    if (!m_taken)
        return;
    Places &all = places();
    {
        const std::lock_guard guard(all.lock);
        --all.taken;
    }
    all.freed.notify_one();
}

} // namespace brimvale::platform::DescriptorBudget
