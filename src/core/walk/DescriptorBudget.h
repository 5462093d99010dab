#pragma once

#include <chrono>
#include <cstddef>

namespace brimvale::platform {

// The folder descriptors the walks of this process hold, all walks together, against a share
// of the open-file limit that leaves the rest of the program room: a walk asks for helpers
// and keeps folders open only while the share allows, and an open that fails for want of
// descriptors is tried again once some are let go. Safe to use from any thread.
namespace DescriptorBudget {

// The soft limit on open files as it stands now (read when asked; 1024 when unlimited).
std::size_t openFileLimit();
// The walks' share of the open-file limit as it stands now.
std::size_t share();
// What the share leaves the rest of the program (read when asked).
std::size_t keptForTheRest();
// Descriptors the walks hold now.
std::size_t held();
// True when holding `more` descriptors beside those held would go beyond the share.
bool wouldExceed(std::size_t more);

// Counts a descriptor a walk took, and one it let go (waking those that wait for one).
void took();
void letGo();

// An errno that means the process or the system has no descriptor to spare.
bool isShortage(int error);

// Something on this thread that holds descriptors it can let go of at once and open again
// later: a walk running on it. Registered while a HeldHere lives.
class Holder
{
public:
    virtual void letGoWhatItCan() = 0;

protected:
    ~Holder() = default;
};

// Registers `holder` with the calling thread while it lives.
class HeldHere
{
public:
    explicit HeldHere(Holder &holder);
    ~HeldHere();
    HeldHere(const HeldHere &) = delete;
    HeldHere &operator=(const HeldHere &) = delete;

private:
    Holder &m_holder;
};

// One shortage of descriptors, from the first failed attempt on. What this thread's own walks
// hold is never waited for: they let it go before the first wait. Then it waits for a walk
// on another thread to let one go, a short while at a time, for a bounded time in all (not a
// bounded number of wake-ups: releases that do not help pass in no time).
class Shortage
{
public:
    Shortage();
    // Waits until another try is worth it; false once the shortage has lasted too long.
    bool awaitRelease();

private:
    std::chrono::steady_clock::time_point m_since;
    bool m_askedHere = false;
};

// Calls `attempt` (which returns 0 or an errno) again while it fails for want of
// descriptors, as long as the shortage is worth waiting for; returns its last answer.
template<class Attempt>
int retrying(Attempt &&attempt)
{
    int error = attempt();
    if (!isShortage(error))
        return error;
    Shortage shortage;
    while (isShortage(error) && shortage.awaitRelease())
        error = attempt();
    return error;
}

// The same for an attempt that returns a Result whose error carries the errno.
template<class Attempt>
auto retryingResult(Attempt &&attempt) -> decltype(attempt())
{
    auto out = attempt();
    for (Shortage shortage; !out && isShortage(out.error().code) && shortage.awaitRelease();)
        out = attempt();
    return out;
}

// One of the places for walks running at once that the share leaves room for (a fifth of
// it, at least one: a walk needs a few descriptors to go on at all), held while it lives;
// when all are taken it waits for one, a while at most. A walk inside another on the same
// thread takes none.
class WalkPlace
{
public:
    WalkPlace();
    ~WalkPlace();
    WalkPlace(const WalkPlace &) = delete;
    WalkPlace &operator=(const WalkPlace &) = delete;

private:
    bool m_taken = false;
};

} // namespace DescriptorBudget

} // namespace brimvale::platform
