/*
 * Wraps one platform child with a start-error text and a remembered exit. Start refuses while a
 * child is held. Close saves the held child's exit before releasing it. GetExit answers from the
 * held child or, after Close, from that saved exit.
 */
#include "gui/tools/Process.h"

namespace Communication_Processus {

CProcess::~CProcess()
{
    m_child.Release();
}

bool CProcess::Start(const std::vector<std::string>& argv, int in, int out, int err)
{
    m_startError.clear();
    if (m_child.IsHeld()) {
        m_startError = "a child process is still held";
        return false;
    }
    // Cleared before the start so that GetExit never reports the previous run's exit for this one.
    m_lastExitKnown = false;
    return m_child.Start(argv, in, out, err, &m_startError);
}

void CProcess::Close()
{
    platform::SChildExit exit;
    if (m_child.IsHeld() && m_child.GetExit(exit)) {
        m_lastExit = exit;
        m_lastExitKnown = true;
    }
    m_child.Release();
}

bool CProcess::IsRunning()
{
    return m_child.IsRunning();
}

void CProcess::Terminate()
{
    m_child.Kill();
    Close();
}

bool CProcess::AskToEnd()
{
    return m_child.AskToEnd();
}

bool CProcess::GetExit(platform::SChildExit& exit)
{
    if (m_child.IsHeld())
        return m_child.GetExit(exit);
    if (!m_lastExitKnown)
        return false;
    exit = m_lastExit;
    return true;
}

} // namespace Communication_Processus
