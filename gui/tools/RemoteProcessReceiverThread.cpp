/*
 * Runs one read loop per pipe. Begin makes a wakeable reader for the descriptor and starts the
 * thread. Run hands each chunk to the owner until a read gives zero or less. The ended event then
 * lets WaitEnded see the end.
 */
#include "gui/tools/RemoteProcessReceiverThread.h"

#include "gui/tools/RemoteProcess.h"

namespace Communication_Processus {

CRemoteProcessReceiverThread::CRemoteProcessReceiverThread(CRemoteProcess& owner, EChildStream stream)
    : m_owner(owner), m_stream(stream)
{
}

CRemoteProcessReceiverThread::~CRemoteProcessReceiverThread()
{
    Terminate();
}

bool CRemoteProcessReceiverThread::Begin(int fd)
{
    if (IsRunning())
        return false;
    // Clears up a thread that ended by itself before the reader it used is replaced.
    Terminate();
    m_reader = std::make_unique<platform::WakeableReader>(fd);
    m_ended.Reset();
    if (Start())
        return true;
    // Set again when the thread cannot start, so WaitEnded does not wait for a run that never
    // began.
    m_ended.Set();
    m_reader.reset();
    return false;
}

bool CRemoteProcessReceiverThread::Stop()
{
    if (m_reader)
        m_reader->Wake();
    return CThread::Stop();
}

bool CRemoteProcessReceiverThread::WaitEnded(std::chrono::steady_clock::time_point deadline)
{
    const auto now = std::chrono::steady_clock::now();
    const auto left = deadline > now ? std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)
                                     : std::chrono::milliseconds(0);
    return m_ended.Wait(left);
}

int CRemoteProcessReceiverThread::Run()
{
    char buffer[kChunkSize];
    for (;;) {
        const long n = m_reader->Read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        m_owner.OnReceivedData(m_stream, buffer, static_cast<std::size_t>(n));
    }
    m_ended.Set();
    return 0;
}

} // namespace Communication_Processus
