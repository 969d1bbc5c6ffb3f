/*
 * A mutex-guarded queue filled by Post from any thread and drained by Pump on the caller's thread;
 * the condition variable wakes PumpUntil on each post.
 */
#include "testsupport/gui/ManualDispatcher.h"

namespace testsupport {

void ManualDispatcher::Post(std::function<void()> call)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(call));
        ++m_postedCount;
    }
    m_posted.notify_all();
}

std::size_t ManualDispatcher::Pump()
{
    std::size_t ran = 0;
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                return ran;
            call = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Runs outside the lock so a call may Post again; such posts run in this same Pump.
        call();
        ++ran;
    }
}

bool ManualDispatcher::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        Pump();
        if (done())
            return true;
        std::unique_lock lock(m_mutex);
        // A change to done() without a post is seen only at the next post or the deadline; on
        // timeout one last Pump runs before checking.
        if (!m_posted.wait_until(lock, deadline, [this] { return !m_queue.empty(); })) {
            lock.unlock();
            Pump();
            return done();
        }
    }
}

std::size_t ManualDispatcher::Pending() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

std::size_t ManualDispatcher::Posted() const
{
    std::lock_guard lock(m_mutex);
    return m_postedCount;
}

} // namespace testsupport
