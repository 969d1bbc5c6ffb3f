#pragma once

#include "gui/viewing/DataFileNotices.h"

namespace Application_Velmar {

// What the watchers ask of the monitor of their data files (CVlmDataFileWatchList tells what it
// reports). The program's monitor is CVlmDataFileMonitorThread.
class IVlmDataFileMonitor {
public:
    virtual ~IVlmDataFileMonitor() = default;

    // Queues the file for watching; the rounds start if they do not run.
    virtual void AddFile(CVlmDataFile* dataFile, DocumentGeneration generation = 0) = 0;
    // Queues the file's removal; does not start the rounds.
    virtual void RemoveFile(CVlmDataFile* dataFile) = 0;
    // Asks the rounds to end; true once they have. A stopped monitor has forgotten every file.
    virtual bool Stop() = 0;
    // Asks the rounds to end and waits until they have.
    virtual void Terminate() = 0;
};

} // namespace Application_Velmar
