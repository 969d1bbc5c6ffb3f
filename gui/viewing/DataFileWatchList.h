#pragma once

#include "gui/viewing/DataFileNotices.h"
#include "gui/viewing/FollowedResults.h"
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
// The project's result file is looked at where `results` finds it: while a run writes its next
// version, the file the run writes (another file than the one read at its path: read again
// whole), then the result at its path once renamed into place (the same file).
class CVlmDataFileWatchList {
public:
    explicit CVlmDataFileWatchList(std::shared_ptr<CDataFileNoticePoster> notices,
                                   std::shared_ptr<CFollowedResults> results = nullptr);

    // Queues the file for watching (its path, and whether it is the result file, are taken now;
    // its notices carry the generation).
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
        bool result;
    };
    struct SWatch {
        CVlmDataFile* dataFile;
        std::string path;
        DocumentGeneration generation;
        bool result;
        platform::SPathStatus seen; // as last reported (not there before the first report)
    };

    // What is at the watch's path now (all zero when nothing is there); true when it is the file
    // a run writes as the result's next version.
    bool Look(const SWatch& watch, platform::SPathStatus& status);
    // Its result no longer followed.
    void Unwatch(const SWatch& watch);

    std::shared_ptr<CDataFileNoticePoster> m_notices;
    std::shared_ptr<CFollowedResults> m_results;
    std::mutex m_lock; // guards the queues
    std::vector<SPending> m_additions;
    std::vector<CVlmDataFile*> m_removals;
    std::vector<SWatch> m_watched; // the rounds' own
};

} // namespace Application_Velmar
