/*
 * Runs one body per Start on a std::thread. The body's thread writes the exit code and the running
 * flag, and the owner reads them as atomics. The destructor and Join never join from the thread
 * itself.
 */
#include "platform/Thread.h"

#include <system_error>

namespace platform {

Thread::~Thread()
{
    if (m_thread.joinable()) {
        if (IsCurrentThread())
            m_thread.detach();
        else
            m_thread.join();
    }
}

bool Thread::Start(std::function<int()> body)
{
    if (IsRunning())
        return false;
    if (m_thread.joinable())
        m_thread.join();
    m_exitCode = 0;
    // Set before the thread exists, so IsRunning is already true when Start returns, however
    // quickly the body ends.
    m_running.store(true);
    try {
        m_thread = std::thread([this, body = std::move(body)]() {
            m_exitCode.store(body());
            m_running.store(false);
        });
    } catch (const std::system_error&) {
        m_running.store(false);
        return false;
    }
    return true;
}

bool Thread::IsRunning() const
{
    return m_running.load();
}

void Thread::Join()
{
    if (m_thread.joinable() && !IsCurrentThread())
        m_thread.join();
}

bool Thread::IsCurrentThread() const
{
    return m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id();
}

void YieldThread()
{
    std::this_thread::yield();
}

} // namespace platform
