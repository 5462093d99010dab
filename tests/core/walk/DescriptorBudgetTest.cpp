#include "core/walk/DescriptorBudget.h"

#include "support/FileTreeTools.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace brimvale::platform;
using brimvale::testing::FileLimit;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// Keeps taking and letting go of a descriptor on a thread of its own while it lives, as the
// walks on other threads do: every release wakes those that wait.
class UnrelatedReleases
{
public:
    UnrelatedReleases()
        : m_thread([this](std::stop_token stop) {
            while (!stop.stop_requested()) {
                DescriptorBudget::took();
                DescriptorBudget::letGo();
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        })
    { }

private:
    std::jthread m_thread;
};

} // namespace

TEST(DescriptorBudgetTest, TheShareLeavesTheRestOfTheProgramRoom)
{
    struct Case
    {
        unsigned long limit;
        std::size_t share;
        std::size_t kept;
    };
    for (const Case &each : {Case{1024, 768, 256}, Case{64, 48, 16}, Case{20, 10, 10},
                             Case{12, 4, 10}}) {
        SCOPED_TRACE(each.limit);
        const FileLimit limit(each.limit);
        EXPECT_EQ(DescriptorBudget::openFileLimit(), each.limit);
        // Read again now and then: asked often enough, it follows the limit.
        for (int i = 0; i < 128; ++i)
            (void)DescriptorBudget::share();
        EXPECT_EQ(DescriptorBudget::share(), each.share);
        EXPECT_EQ(DescriptorBudget::keptForTheRest(), each.kept);
        const std::size_t held = DescriptorBudget::held();
        EXPECT_FALSE(DescriptorBudget::wouldExceed(each.share - held));
        EXPECT_TRUE(DescriptorBudget::wouldExceed(each.share - held + 1));
    }
}

TEST(DescriptorBudgetTest, AShortageIsWaitedForABoundedTimeWhateverWakesTheWait)
{
    // Releases that do not help wake the wait many times a millisecond: neither do they end
    // it early, nor does a shortage that passes within the bound count as lasting.
    const UnrelatedReleases releases;
    int tries = 0;
    const Clock::time_point start = Clock::now();
    const int error = DescriptorBudget::retrying([&] {
        ++tries;
        return EMFILE;
    });
    const auto lasted = Clock::now() - start;
    EXPECT_EQ(error, EMFILE);
    EXPECT_GE(lasted, milliseconds(290));
    EXPECT_LT(lasted, milliseconds(1000));
    EXPECT_GT(tries, 2);

    const Clock::time_point briefStart = Clock::now();
    EXPECT_EQ(DescriptorBudget::retrying([&] {
        return Clock::now() - briefStart < milliseconds(120) ? ENFILE : 0;
    }),
              0);
    // Anything else is no shortage: tried once.
    tries = 0;
    EXPECT_EQ(DescriptorBudget::retrying([&] {
        ++tries;
        return EACCES;
    }),
              EACCES);
    EXPECT_EQ(tries, 1);
}

TEST(DescriptorBudgetTest, AHolderOnTheWaitingThreadLetsGoBeforeAnyWait)
{
    struct Counting final : DescriptorBudget::Holder
    {
        void letGoWhatItCan() override { ++asked; }
        int asked = 0;
    };
    Counting here;
    Counting elsewhere;
    std::atomic<bool> registered{false};
    std::atomic<bool> done{false};
    // A walk on another thread is that thread's to ask.
    std::jthread other([&] {
        const DescriptorBudget::HeldHere held(elsewhere);
        registered = true;
        while (!done.load())
            std::this_thread::sleep_for(milliseconds(1));
    });
    while (!registered.load())
        std::this_thread::sleep_for(milliseconds(1));

    const DescriptorBudget::HeldHere held(here);
    int tries = 0;
    const Clock::time_point start = Clock::now();
    // What this thread's own walk let go is enough: no wait at all.
    EXPECT_EQ(DescriptorBudget::retrying([&] { return ++tries == 1 ? EMFILE : 0; }), 0);
    EXPECT_LT(Clock::now() - start, milliseconds(4));
    EXPECT_EQ(here.asked, 1);
    EXPECT_EQ(elsewhere.asked, 0);
    done = true;
}

TEST(DescriptorBudgetTest, WalksBeyondThePlacesTheShareLeavesWaitForOne)
{
    // A limit of 40 leaves a share of 30: six places for walks at once.
    const FileLimit limit(40);
    for (int i = 0; i < 128; ++i)
        (void)DescriptorBudget::share();
    const std::size_t places = DescriptorBudget::share() / 5;
    ASSERT_EQ(places, 6u);

    std::atomic<int> holding{0};
    std::atomic<bool> letGo{false};
    std::vector<std::jthread> walks;
    for (std::size_t i = 0; i < places; ++i)
        walks.emplace_back([&] {
            const DescriptorBudget::WalkPlace place;
            ++holding;
            while (!letGo.load())
                std::this_thread::sleep_for(milliseconds(1));
            // A walk inside this one takes no place of its own, and never waits.
            const DescriptorBudget::WalkPlace inner;
        });
    while (holding.load() != static_cast<int>(places))
        std::this_thread::sleep_for(milliseconds(1));

    Clock::time_point placed;
    std::jthread late([&] {
        const DescriptorBudget::WalkPlace place;
        placed = Clock::now();
    });
    std::this_thread::sleep_for(milliseconds(150));
    const Clock::time_point freed = Clock::now();
    letGo = true;
    late.join();
    EXPECT_GE(placed, freed);
    EXPECT_LT(placed - freed, milliseconds(1000));
}
