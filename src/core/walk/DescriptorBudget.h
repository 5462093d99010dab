#pragma once

#include <cstddef>

namespace brimvale::platform {

// The folder descriptors the walks of this process hold, all walks together, against a share
// of the open-file limit that leaves the rest of the program room: a walk asks for helpers
// and keeps folders open only while the share allows, and an open that fails for want of
// descriptors is tried again once some are let go. Safe to use from any thread.
namespace DescriptorBudget {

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

// Calls `attempt` (which returns 0 or an errno) again while it fails for want of
// descriptors, each time once a walk let one go or after a short wait, a bounded number of
// times; returns its last answer.
template<class Attempt>
int retrying(Attempt &&attempt);

// Waits until a walk lets a descriptor go or a short while passes; `tried` counts the waits
// so far. False once waiting longer is not worth it.
bool awaitRelease(int tried);

template<class Attempt>
int retrying(Attempt &&attempt)
{
    int error = attempt();
    for (int tried = 0; isShortage(error) && awaitRelease(tried); ++tried)
        error = attempt();
    return error;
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
