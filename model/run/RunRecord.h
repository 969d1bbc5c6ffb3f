#pragma once

#include "platform/ProcessMark.h"

#include <string>
#include <vector>

namespace Metier_Velmar {

// What the lock file of a run holds: the run, then each file it makes beside the result, named
// before the file is made. Lines are only ever added, each on disk before the file it names is
// made, so a record cut short by a power cut lacks only a name whose file was never made.
struct SRunRecord {
    struct SFile {
        std::string role; // "result", or the suffix of a forward or backward file ("_FW", "_BW")
        std::string name; // in the result's folder
    };
    platform::SProcessMark owner;
    std::vector<SFile> files;
    // A journal of the version before: a previous result set aside, perhaps. `earlierState` is
    // its "state" line's word (idle, aside, stale; empty when it has none).
    bool earlier = false;
    std::string earlierState;
};

enum class ERecordText {
    empty,   // nothing written
    ours,    // a record (or an earlier version's journal: `earlier`)
    damaged, // begins as a record but a line of it cannot be read
    foreign, // anything else: a file of the user's that bears the lock file's name
};

std::string FormatRunRecord(const SRunRecord& record);
std::string FormatRecordedFile(const SRunRecord::SFile& file);
ERecordText ParseRunRecord(const std::string& text, SRunRecord& record);

} // namespace Metier_Velmar
