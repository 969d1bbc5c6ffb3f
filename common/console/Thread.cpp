/*
 * Runs one platform::Thread per run: Start joins an ended run before launching, and Terminate goes
 * through the virtual Stop so a subclass's stop signal comes before the join.
 */
#include "common/console/Thread.h"

namespace Outils {

CThread::~CThread()
{
    m_thread.Join();
}

void CThread::Terminate()
{
    if (!m_thread.HasHandle())
        return;
    if (m_thread.IsRunning())
        Stop();
    m_thread.Join();
}

bool CThread::Start()
{
    if (m_thread.IsRunning())
        return false;
    m_thread.Join();
    // When InitInstance fails, the run ends with exit code 0 without calling Run.
    const bool started = m_thread.Start([this]() { return InitInstance() ? Run() : 0; });
    if (!started)
        return false;
    platform::YieldThread();
    return true;
}

bool CThread::Stop()
{
    if (m_thread.IsRunning())
        return false;
    m_thread.Join();
    return true;
}

} // namespace Outils
