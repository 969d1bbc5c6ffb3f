#pragma once

#include "common/kvf/KvfReader.h"
#include "platform/FileIdentity.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Application_Velmar {

// Where a result is read from while a run writes its next version. Until the run completes, the
// file at the result's path is the previous result; the run writes the new one under a name of
// its own beside it, which the result's lock file names, then renames it over the path (the same
// file then, nothing to read again). The window follows that file: the monitor's polls look at
// the lock file (of result files only, once a poll) and note here what they found, and every
// reader of the result opens the file the last poll found. One that has gone since was renamed
// into place, or went with a run that failed: the path is read then.
class CFollowedResults {
public:
    // Monitor thread, once a poll: the status of the file the result at `resultPath` is read
    // from now - the file a live run on this machine writes as its next version, else the path -
    // and that file noted for the readers. True when it is a run's file.
    bool Look(const std::string& resultPath, platform::SPathStatus& status);
    // The result is not looked at any more (nothing noted of it when it is no result).
    void Forget(const std::string& resultPath);

    // Any thread: the file to open for reading what is at `path`: the one the last look found,
    // else the path itself.
    std::string FileToRead(const std::string& path) const;

private:
    mutable std::mutex m_lock; // guards the map
    std::map<std::string, std::string> m_written; // result path -> the file a run writes
};

// Reads packet files through `base` (the file system when null), a result from the file a run
// writes while `results` follows one, the path when that file has gone.
class CFollowedResultSource final : public Persistance_Kvf::IKvfReaderSource {
public:
    CFollowedResultSource(std::shared_ptr<const CFollowedResults> results, Persistance_Kvf::IKvfReaderSource* base)
        : m_results(std::move(results)), m_base(base) {}

    std::unique_ptr<Persistance_Kvf::IKvfReader> Open(const std::string& path) override;

private:
    std::shared_ptr<const CFollowedResults> m_results;
    Persistance_Kvf::IKvfReaderSource* m_base;
};

} // namespace Application_Velmar
