/*
 * Runs the monitor's rounds on a thread of its own over a watch list. AddFile and RemoveFile only
 * queue into the list and set the auto-reset wake event. Run takes the queue in when woken and
 * polls every file once the poll period has passed. Stop sets its flag before setting the event,
 * so the woken loop reads it, and after the loop the list forgets every file and the flag is
 * cleared.
 */
#include "gui/viewing/DataFileMonitorThread.h"

namespace Application_Velmar {

CVlmDataFileMonitorThread::CVlmDataFileMonitorThread(std::shared_ptr<CDataFileNoticePoster> notices,
                                                     std::chrono::milliseconds pollPeriod,
                                                     std::chrono::milliseconds wakePeriod,
                                                     std::shared_ptr<CFollowedResults> results)
    : m_files(std::move(notices), std::move(results)), m_pollPeriod(pollPeriod), m_wakePeriod(wakePeriod) {}

CVlmDataFileMonitorThread::~CVlmDataFileMonitorThread() { Terminate(); }

void CVlmDataFileMonitorThread::AddFile(CVlmDataFile* dataFile, DocumentGeneration generation) {
    // Add refuses only a null file, which then neither wakes nor starts the thread.
    if (!m_files.Add(dataFile, generation))
        return;
    m_wake.Set();
    if (!IsRunning())
        Start();
}

void CVlmDataFileMonitorThread::RemoveFile(CVlmDataFile* dataFile) {
    m_files.Remove(dataFile);
    m_wake.Set();
    platform::YieldThread();
}

bool CVlmDataFileMonitorThread::Stop() {
    m_stop = true;
    m_wake.Set();
    platform::YieldThread();
    return CThread::Stop();
}

bool CVlmDataFileMonitorThread::Start() {
    if (IsRunning())
        return false;
    // Cleared here rather than on the new thread, where it could swallow a stop asked right
    // after the start.
    m_stop = false;
    return CThread::Start();
}

int CVlmDataFileMonitorThread::Run() {
    auto lastPoll = std::chrono::steady_clock::now();
    bool end = false;
    while (!end) {
        if (m_wake.Wait(m_wakePeriod)) {
            end = m_stop;
            if (!end)
                m_files.TakeQueued();
        }
        // Only the wait bounds each turn, so with the default 2 s poll and 500 ms wake periods a
        // poll comes at most about 500 ms after its period has passed.
        if (!end && std::chrono::steady_clock::now() - lastPoll > m_pollPeriod) {
            lastPoll = std::chrono::steady_clock::now();
            m_files.Poll();
        }
    }
    // A stopped monitor knows no file.
    m_files.Forget();
    m_stop = false;
    return 0;
}

} // namespace Application_Velmar
