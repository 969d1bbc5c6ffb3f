#pragma once

#include "common/console/Thread.h"
#include "gui/viewing/DataFileNotices.h"
#include "platform/Event.h"
#include "platform/FileIdentity.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Application_Velmar {

// Watches the sizes of the project's data files and reports files that appear, grow, shrink or
// disappear. A file replaced by another under its path (deleted and re-created, renamed over)
// is reported as shrank whatever its size, so that it is read again whole; so is a file
// rewritten in place at the same size (its modification time changed). Additions and removals
// only queue: the monitor thread alone changes its watch list.
class CVlmDataFileMonitorThread : public Outils::CThread {
public:
    explicit CVlmDataFileMonitorThread(std::shared_ptr<CDataFileNoticePoster> notices,
                              std::chrono::milliseconds pollPeriod = std::chrono::seconds(2),
                              std::chrono::milliseconds wakePeriod = std::chrono::milliseconds(500));
    ~CVlmDataFileMonitorThread() override;

    // Queues the file for watching (its path is taken now; its notices carry the generation)
    // and starts the thread if need be. A file watched under another path is then watched
    // under this one, as a file not seen yet. The last addition or removal queued for a file
    // is the one that counts.
    void AddFile(CVlmDataFile* dataFile, DocumentGeneration generation = 0);
    // Queues the file's removal; does not start the thread.
    void RemoveFile(CVlmDataFile* dataFile);
    // Clears a stop left over from before, then starts the thread.
    bool Start() override;
    // Asks the thread to end; true once it has. A stopped monitor has forgotten every file.
    bool Stop() override;
    int Run() override;

    // One round by hand, for a caller that drives the monitor without its thread (tests): takes
    // the queued additions and removals in, then polls. Only while the thread does not run.
    void PollNow();
    // From now on the thread never starts: rounds are made by PollNow only.
    void SetHandPolled() { m_handPolled = true; }

private:
    struct SPending {
        CVlmDataFile* dataFile;
        std::string path;
        DocumentGeneration generation;
    };
    struct SWatch {
        CVlmDataFile* dataFile;
        std::string path;
        DocumentGeneration generation;
        platform::SPathStatus seen; // as last reported (not there before the first report)
    };
    // Under the lock: the queued changes into the watch list. False when a stop was asked.
    bool TakePending();
    void Poll();
    // Every file forgotten and the stop flag cleared: the end of a stopped monitor.
    void Forget();

    std::shared_ptr<CDataFileNoticePoster> m_notices;
    std::chrono::milliseconds m_pollPeriod;
    std::chrono::milliseconds m_wakePeriod;
    platform::Event m_wake; // auto-reset
    std::mutex m_lock;      // guards the stop flag and the pending lists
    bool m_stop = false;
    bool m_handPolled = false;
    std::vector<SPending> m_additions;
    std::vector<CVlmDataFile*> m_removals;
    std::vector<SWatch> m_watched; // the monitor thread's own
};

} // namespace Application_Velmar
