#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace brimvale::platform {

// The threads that help deep walks list their folders. A walk lists on its calling thread
// and, while it has folders waiting, offers them to the pool as a job; every helper takes
// work from whichever job has some. Helpers are started on first use and never joined: they
// hold the pool's state themselves, so a pool dropped while the process ends never waits
// for them. Safe to use from any number of threads.
class WalkPool
{
public:
    // Work that helpers do one piece at a time.
    class Job
    {
    public:
        virtual ~Job() = default;
        // Does one piece of work; false when the job had none to give just then.
        virtual bool runOne() = 0;
    };

    // Starts a detached thread that runs `body`; throws std::system_error when it cannot.
    using ThreadStarter = std::function<void(std::function<void()> body)>;

    // `workers` counts the walking thread itself: a pool of one worker has no helper, and
    // every walk lists all its folders on its own thread. `start` starts the helpers
    // (a detached std::thread when empty).
    explicit WalkPool(std::size_t workers, ThreadStarter start = {});
    ~WalkPool();
    WalkPool(const WalkPool &) = delete;
    WalkPool &operator=(const WalkPool &) = delete;

    std::size_t workers() const { return m_workers; }

    // Offers a job to the helpers until it is withdrawn. Withdrawing returns at once; a
    // helper may still be inside the job's runOne, which the job must allow for. A helper
    // that cannot be started is done without; when no helper runs at all, the job is not
    // kept and the walk lists on its own thread.
    void offer(const std::shared_ptr<Job> &job);
    void withdraw(const Job *job);
    // Tells an idle helper that some job has new work.
    void wake();
    // Tells every idle helper, when a job has room for all of them again.
    void wakeAll();

private:
    struct State;
    // A helper's life: it keeps the state, not the pool.
    static void help(const std::shared_ptr<State> &state);

    std::shared_ptr<State> m_state;
    std::size_t m_workers;
    ThreadStarter m_start;
};

// How many threads a walk lists folders on by default: one for each processor this process
// may run on but one, never fewer than one. The Clean screen's six categories at once share
// one walk of the home folder (and wait for it) when there are helpers, so that walk's own
// thread and its helpers fill the processors; on one or two processors every walk runs on
// its own thread, the six side by side.
std::size_t defaultWalkWorkers();

} // namespace brimvale::platform
