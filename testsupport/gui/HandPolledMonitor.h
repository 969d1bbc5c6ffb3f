#pragma once

#include "gui/viewing/DataFileMonitor.h"
#include "gui/viewing/DataFileWatchList.h"
#include "gui/viewing/DataFileWatchers.h"

#include <memory>

namespace testsupport {

// A data-file monitor without a thread: its rounds are the test's calls to PollNow, so the
// files a test changes between two calls are seen by the second. Stopped, it forgets every
// file, as the program's monitor does. Given `results`, it follows the result file while a run
// writes it, as the program's monitor does.
class HandPolledMonitor final : public Application_Velmar::IVlmDataFileMonitor {
public:
    explicit HandPolledMonitor(std::shared_ptr<Application_Velmar::CDataFileNoticePoster> notices,
                               std::shared_ptr<Application_Velmar::CFollowedResults> results = nullptr)
        : m_files(std::move(notices), std::move(results)) {}

    // Makes the watchers' monitor a hand-polled one and leaves it in `made`; it lives as long
    // as the watchers.
    static Application_Velmar::CVlmDataFileWatchers::MonitorFactory Factory(HandPolledMonitor*& made);

    void AddFile(Application_Velmar::CVlmDataFile* dataFile,
                 Application_Velmar::DocumentGeneration generation = 0) override
    {
        m_files.Add(dataFile, generation);
    }
    void RemoveFile(Application_Velmar::CVlmDataFile* dataFile) override { m_files.Remove(dataFile); }
    bool Stop() override
    {
        m_files.Forget();
        return true;
    }
    void Terminate() override { Stop(); }

    // One round: the queued additions and removals taken in, then every file looked at.
    void PollNow()
    {
        m_files.TakeQueued();
        m_files.Poll();
    }

private:
    Application_Velmar::CVlmDataFileWatchList m_files;
};

} // namespace testsupport
