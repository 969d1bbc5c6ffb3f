#include "platform/Event.h"

namespace platform {

Event::Event(bool manualReset, bool initiallySet) : m_manualReset(manualReset), m_set(initiallySet) {}

void Event::Set()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    if (m_manualReset)
        m_condition.notify_all();
    else
        m_condition.notify_one();
}

void Event::Reset()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool Event::Wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // A poll (zero timeout) must not enter the condition's timed wait: that is a system call
    // each time, and the engine polls its stop event at every IMU sample.
    if (timeout.count() <= 0 ? !m_set : !m_condition.wait_for(lock, timeout, [this] { return m_set; }))
        return false;
    if (!m_manualReset)
        m_set = false;
    return true;
}

void Event::Wait()
{
    std::unique_lock lock(m_mutex);
    m_condition.wait(lock, [this] { return m_set; });
    if (!m_manualReset)
        m_set = false;
}

bool Event::IsSet() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}

} // namespace platform
