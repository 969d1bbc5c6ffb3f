#pragma once

#include "platform/ProcessMark.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Metier_Velmar {

// What the lock file of a run holds: the run (its process, its user, the result it began over),
// then each file it makes beside the result, named before the file is made, then, once the run
// has completed, the new result it is putting in place, and last, where a file of it cannot take
// its name, the new visible name each such file is kept under. Lines are only ever added, each on
// disk before what it tells is done, so a record cut short by a power cut lacks only what was
// never done.
struct SRunRecord {
    struct SFile {
        std::string role; // "result", or the suffix of a forward or backward file ("_FW", "_BW")
        std::string name; // in the result's folder
    };
    // The file at the result's path when the run began: none, or its size and modification time.
    struct SPrevious {
        bool known = false; // the record says (an older one does not)
        bool exists = false;
        std::uint64_t size = 0;
        std::int64_t modifiedNanoseconds = 0;
        bool operator==(const SPrevious&) const = default;
    };
    // The run completed: its new result, whole and on disk, is being renamed to the result's
    // path, then the forward and backward files it keeps (`kept`: their roles) to theirs.
    struct SCommit {
        bool known = false;
        std::uint64_t size = 0;  // of the new result
        std::uint64_t inode = 0; // of the new result, as its file system numbers it
        std::vector<std::string> kept;
        bool operator==(const SCommit&) const = default;
    };
    platform::SProcessMark owner;
    // The device the run's process sees the lock file on: another mount of the folder (FUSE) shows
    // another, and its locks are not seen here. 0 when the record does not say (an older one).
    std::uint64_t device = 0;
    // The run's user, as its machine knows it; `user` -1 when the record does not say (an older one).
    std::int64_t user = -1;
    std::string userName;
    SPrevious previous;
    std::vector<SFile> files;
    SCommit commit;
    // The run's files that could not take their names, each kept whole under a new visible name
    // ("mission.new-Ab12Cd.velout"): `role` and that name.
    std::vector<SFile> aside;
    // A journal of the version before: a previous result set aside, perhaps. `earlierState` is
    // its "state" line's word (idle, aside, stale; empty when it has none).
    bool earlier = false;
    std::string earlierState;
};

enum class ERecordText {
    ours,    // a record (or an earlier version's journal: `earlier`)
    damaged, // begins as a record but a line of it cannot be read
    foreign, // anything else: a file of the user's that bears the lock file's name
};

std::string FormatRunRecord(const SRunRecord& record);
std::string FormatRecordedFile(const SRunRecord::SFile& file);
std::string FormatCommit(const SRunRecord::SCommit& commit);
std::string FormatAside(const SRunRecord::SFile& file);
ERecordText ParseRunRecord(const std::string& text, SRunRecord& record);

} // namespace Metier_Velmar
