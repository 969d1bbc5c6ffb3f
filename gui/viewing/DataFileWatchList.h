#pragma once

#include "gui/viewing/DataFileNotices.h"
#include "platform/FileIdentity.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Application_Velmar {

// The data files a monitor watches and what it last saw of them. Additions and removals only
// queue, from any thread; a round takes them in, then looks at every file and reports those that
// appeared, grew, shrank or disappeared since. A file replaced by another under its path
// (deleted and re-created, renamed over) is reported as shrank whatever its size, so that it is
// read again whole; so is a file rewritten in place at the same size (its modification time
// changed). Rounds are made by one thread at a time.
class CVlmDataFileWatchList {
public:
    explicit CVlmDataFileWatchList(std::shared_ptr<CDataFileNoticePoster> notices);

    // Queues the file for watching (its path is taken now; its notices carry the generation).
    // A file watched under another path is then watched under this one, as a file not seen
    // yet. The last addition or removal queued for a file is the one that counts. False for
    // no file.
    bool Add(CVlmDataFile* dataFile, DocumentGeneration generation);
    void Remove(CVlmDataFile* dataFile);

    // A round: the queued additions and removals into the watch list, then a look at every
    // watched file. The two halves may run at paces of their own.
    void TakeQueued();
    void Poll();
    // Every file forgotten, queued or watched.
    void Forget();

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

    std::shared_ptr<CDataFileNoticePoster> m_notices;
    std::mutex m_lock; // guards the queues
    std::vector<SPending> m_additions;
    std::vector<CVlmDataFile*> m_removals;
    std::vector<SWatch> m_watched; // the rounds' own
};

} // namespace Application_Velmar
