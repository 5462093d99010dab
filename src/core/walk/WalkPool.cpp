#include "core/walk/WalkPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace brimvale::platform {

struct WalkPool::State
{
    std::mutex lock;
    std::condition_variable idle;
    std::vector<std::shared_ptr<Job>> jobs;
    std::size_t next = 0;
    std::size_t started = 0;
    // A helper could not be started: the pool does with those it has from then on, rather
    // than trying again under its lock at every walk.
    bool full = false;
    bool closing = false;
    // Raised by every wake; a helper that saw no work sleeps only while it is unchanged.
    std::atomic<std::uint64_t> wakes{0};
    std::atomic<std::size_t> sleeping{0};
};

WalkPool::WalkPool(std::size_t workers, ThreadStarter start)
    : m_state(std::make_shared<State>())
    , m_workers(std::max<std::size_t>(workers, 1))
    , m_start(std::move(start))
{
    if (!m_start)
        m_start = [](std::function<void()> body) {
            std::thread(std::move(body)).detach();
        };
}

WalkPool::~WalkPool()
{
    {
        const std::lock_guard guard(m_state->lock);
        m_state->closing = true;
        m_state->jobs.clear();
    }
    m_state->idle.notify_all();
}

void WalkPool::offer(const std::shared_ptr<Job> &job)
{
    if (m_workers < 2)
        return;
    {
        const std::lock_guard guard(m_state->lock);
        // Under a thread limit the pool does with the helpers it has.
        try {
            for (; !m_state->full && m_state->started < m_workers - 1; ++m_state->started)
                m_start([state = m_state] { help(state); });
        } catch (const std::system_error &) {
            m_state->full = true;
        }
        if (m_state->started == 0)
            return;
        m_state->jobs.push_back(job);
    }
    wake();
}

void WalkPool::withdraw(const Job *job)
{
    const std::lock_guard guard(m_state->lock);
    std::vector<std::shared_ptr<Job>> &jobs = m_state->jobs;
    jobs.erase(
        std::remove_if(jobs.begin(), jobs.end(),
                       [job](const std::shared_ptr<Job> &held) { return held.get() == job; }),
        jobs.end());
}

void WalkPool::wake()
{
    m_state->wakes.fetch_add(1);
    if (m_state->sleeping.load() == 0)
        return;
    {
        // Taken so that a helper between its last look and its sleep cannot miss the wake.
        const std::lock_guard guard(m_state->lock);
    }
    m_state->idle.notify_one();
}

void WalkPool::wakeAll()
{
    m_state->wakes.fetch_add(1);
    if (m_state->sleeping.load() == 0)
        return;
    {
        const std::lock_guard guard(m_state->lock);
    }
    m_state->idle.notify_all();
}

std::size_t defaultWalkWorkers()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    long processors = 0;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        processors = CPU_COUNT(&allowed);
    if (processors <= 0)
        processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    return static_cast<std::size_t>(std::max<long>(processors - 1, 1));
}

void WalkPool::help(const std::shared_ptr<State> &state)
{
    std::unique_lock guard(state->lock);
    while (!state->closing) {
        const std::uint64_t seen = state->wakes.load();
        bool worked = false;
        const std::size_t count = state->jobs.size();
        for (std::size_t tried = 0; tried < count && !worked; ++tried) {
            std::shared_ptr<Job> job = state->jobs[state->next % count];
            state->next = (state->next + 1) % count;
            guard.unlock();
            worked = job->runOne();
            job.reset();
            guard.lock();
            if (state->jobs.size() != count)
                break;
        }
        if (worked || state->closing)
            continue;
        state->sleeping.fetch_add(1);
        state->idle.wait(guard, [&] { return state->closing || state->wakes.load() != seen; });
        state->sleeping.fetch_sub(1);
    }
}

} // namespace brimvale::platform
