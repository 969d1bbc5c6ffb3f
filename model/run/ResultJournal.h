#pragma once

#include "platform/FileIdentity.h"
#include "platform/ProcessMark.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Metier_Velmar {

// What tells a file again after it was renamed: its status when marked, the size and last
// change of its content, and its identity (device, inode and creation time, kept by renames and
// links). A mark that is not `exists` is unknown.
using SFileMark = platform::SPathStatus;

// What a run writes, in the lock file beside its result, of what it has done there: the
// evidence that a previous result under "<result>.previous" was set aside by a run of ours, of
// the names it made and of the file it writes. A run that ends removes it; one that dies leaves
// it to the next holder (see ResultSettlement.h for who may act on it, and how).
struct SResultJournal {
    enum class EState {
        idle,  // no previous result waits for this run
        aside, // the previous result waits under "<result>.previous"; the result is being written
        stale, // a completed run could not remove the previous result: it is never put back
    };
    struct SNamedFile {
        std::string name; // in the result's folder
        SFileMark file;   // once made
    };
    EState state = EState::idle;
    bool copied = false;        // aside as a copy: the result file itself is being rewritten
    bool copyingBack = false;   // the previous result's bytes are being copied back over `writing`
    SFileMark previous;         // the previous result (aside, stale)
    std::string scratch;        // a name the run is making in the result's folder
    SFileMark scratchFile;      // the file made under it, once made
    SFileMark writing;          // the file the run writes at the result's path (aside)
    std::uint64_t headerLength = 0; // the first bytes the run writes there, named before they are
    std::uint64_t headerDigest = 0; // written, by their digest
    SFileMark created;          // a result file the run made where there was none
    std::vector<SNamedFile> intermediate; // the run's forward and backward files
    platform::SProcessMark owner; // the run, while it runs
};

// The digest of the bytes that tell one result file from another (its header).
std::uint64_t HeaderDigest(const std::string& bytes);

enum class EJournalText {
    empty,   // nothing written
    ours,    // a journal
    torn,    // begins as a journal but cannot be read whole
    foreign, // anything else: a file of the user's that bears the lock file's name
};

std::string FormatResultJournal(const SResultJournal& journal);
EJournalText ParseResultJournal(const std::string& text, SResultJournal& journal);

// Reads or rewrites the journal in the open lock file (a rewrite is on disk when it returns);
// false (errno kept) on a failed call.
bool ReadResultJournal(int fd, std::string& text);
bool WriteResultJournal(int fd, const SResultJournal& journal);

} // namespace Metier_Velmar
