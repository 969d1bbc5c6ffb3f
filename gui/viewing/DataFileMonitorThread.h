#pragma once

#include "common/console/Thread.h"
#include "gui/viewing/DataFileMonitor.h"
#include "gui/viewing/DataFileWatchList.h"
#include "platform/Event.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace Application_Velmar {

// The monitor of the program: a thread that takes the queued files in as soon as it is woken
// and looks at every file once a poll period (the result file where `results` finds it). The
// first addition starts it.
class CVlmDataFileMonitorThread : public IVlmDataFileMonitor, public Outils::CThread {
public:
    explicit CVlmDataFileMonitorThread(std::shared_ptr<CDataFileNoticePoster> notices,
                              std::chrono::milliseconds pollPeriod = std::chrono::seconds(2),
                              std::chrono::milliseconds wakePeriod = std::chrono::milliseconds(500),
                              std::shared_ptr<CFollowedResults> results = nullptr);
    ~CVlmDataFileMonitorThread() override;

    // Queues the file and starts the thread if need be.
    void AddFile(CVlmDataFile* dataFile, DocumentGeneration generation = 0) override;
    void RemoveFile(CVlmDataFile* dataFile) override;
    // Clears a stop left over from before, then starts the thread.
    bool Start() override;
    bool Stop() override;
    void Terminate() override { CThread::Terminate(); }
    int Run() override;

private:
    CVlmDataFileWatchList m_files;
    std::chrono::milliseconds m_pollPeriod;
    std::chrono::milliseconds m_wakePeriod;
    platform::Event m_wake; // auto-reset
    std::atomic<bool> m_stop = false;
};

} // namespace Application_Velmar
