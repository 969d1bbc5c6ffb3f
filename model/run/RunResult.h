#pragma once

// A result is put in place only when it is whole. Until a run completes, the file at the result's
// path is the previous result, untouched. The run writes its result, and its forward and backward
// files, under names of its own beside it, each made new (never opened over what is there, never
// through a link) and named in the result's lock file before it is made. When the job completes,
// the new result and the forward and backward files it keeps are synced, the lock file says so,
// and the result is renamed over the path in one step, then the kept files to their names, then
// the folder is synced. Any other ending, a kill, a crash or a power cut included, leaves the
// previous result where it was; what a run that died made goes with its user's next run or
// opening, as its lock file names it, and where it died once its result had taken the path, its
// kept files take their names then. What cannot take its name is kept under a new one the lock
// file gives first, and never taken for what took it: the three are always one run's.

#include "model/run/ResultLockFile.h"
#include "model/run/ResultPlace.h"

#include <map>
#include <string>
#include <vector>

namespace Metier_Velmar {

// What a run would be refused for the place of its result, found without touching anything: a
// link another user made, a folder that cannot be reached or written, a name too long for the
// files beside it, a result file that is no regular file, is write-protected or may not be
// replaced, a lock file held by a live run, that is no record, cannot be read, is an earlier
// version's or is not this user's to settle. Empty when none.
std::string ResultPlaceProblem(const std::string& resultPath);
// The file a run that still runs on this machine writes as the result's next version: its path,
// empty when there is none.
std::string ResultBeingWritten(const std::string& resultPath);

// The result of one processing run. Begin takes the result's lock file before the run writes
// anything, so that one run at a time works on a result.
class CRunResult {
public:
    enum class EBegin {
        ready,  // held (locked, or alone without locks: see the warnings)
        busy,   // another run holds the result
        failed, // refused: `error` says why; nothing was changed
    };

    CRunResult() = default;
    CRunResult(const CRunResult&) = delete;
    CRunResult& operator=(const CRunResult&) = delete;
    // Abandons a run that did not commit.
    ~CRunResult();

    // `warnings`: runs not excluded (no locks), files a dead run named that were not its own.
    EBegin Begin(const std::string& resultPath, EIntermediateFiles intermediate, std::string& error,
                 std::vector<std::string>& warnings);
    // The result's path, links followed; the given path before Begin.
    const std::string& Path() const { return m_place.path; }
    bool IsHeld() const { return m_held; }

    // Makes the file the new result is written to, beside the result, at the first call (with
    // the permissions of the previous result the run began over, while it is still at the path);
    // false with the reason.
    bool OpenResult(std::string& error);
    // That file, open for reading and writing and owned by this object (-1 before OpenResult).
    int ResultFile() const;
    // A new forward or backward file (`suffix` "_FW" or "_BW") beside the result: a descriptor
    // the caller owns, -1 with `error` when it cannot be made. Its path, then the same file
    // again, for reading.
    int CreateIntermediateFile(const std::string& suffix, std::string& error);
    int OpenIntermediateFile(const std::string& suffix, std::string& error) const;
    // True when the new result holds something and is still under its name.
    bool HasResult() const;
    // Why there is no result to put in place when HasResult is false: none was written, or what
    // the run wrote beside the result was removed meanwhile.
    std::string NoResultReason() const;
    // That the run's files were removed meanwhile, with its lock file (another run took it for a
    // dead one, or someone did by hand): a sentence, empty when they were not.
    std::string RemovedMeanwhile() const;
    // The run completed: the new result and the kept forward and backward files are written to
    // disk, the result takes the result's name, looked at again first with Begin's rules (and, in
    // a folder with the sticky bit, not over another user's file that came there meanwhile); then
    // the kept files take theirs, looked at again the same way. False with `error` when the result
    // could not: the run is abandoned then, the previous result untouched, and a whole new result
    // is kept under a new name beside it, its kept files too, as `error` says. `warnings`: a kept
    // forward or backward file that could not take its name (kept under a new name, or gone), each
    // making the run incomplete.
    bool Commit(std::string& error, std::vector<std::string>& warnings);
    // The run did not complete: what it made goes (its forward and backward files too), the
    // previous result and the files an earlier run kept stay as they were.
    void Abandon();

private:
    struct SMade {
        std::string role; // "result", "_FW", "_BW"
        std::string name;
        int fd = -1;
    };
    // A new file of the run's own for `role`, named in the lock file first.
    int Make(const std::string& role, mode_t mode, std::string& error);
    // The position in m_made of the file made for `role`; m_made.size() when none.
    std::size_t Index(const std::string& role) const;
    // The kept forward and backward files still under their names, by position.
    std::vector<std::size_t> KeptFiles() const;
    // Removes what `made` names, when it still names the file made; closes it.
    bool Drop(SMade& made);
    // Renames the made file of `role` to the name it stands in for, which leaves m_made; false
    // with the reason when it cannot.
    bool PutInPlace(const std::string& role, std::string& problem);
    // Keeps the made files of `roles`, which cannot take their names, whole under new visible
    // names beside them, named in the lock file first; they leave m_made. Those names, by role.
    std::vector<std::string> KeepAside(const std::vector<std::string>& roles);
    // In a folder with the sticky bit: another user's file at the name the run's file of `role`
    // takes that was not there when the run began. A sentence, empty when none.
    std::string ArrivedProblem(const std::string& role) const;

    SResultPlace m_place;
    CResultLockFile m_lock;
    EIntermediateFiles m_intermediate = EIntermediateFiles::none;
    std::vector<SMade> m_made;
    // What was at the names the run's files take, by role, when the run began.
    std::map<std::string, platform::SPathStatus> m_began;
    bool m_held = false;
};

// After a run whose engine could not end itself (killed), or when a project opens: unless a run
// holds the result, what a dead run of this user's made beside it goes, and so does its lock file.
// Whatever another user's run left is that user's.
enum class ESettleDeadRun {
    nothing,   // no dead run of this user's was there
    settled,   // what it made is gone (`note`: files it named that were not its own, left)
    busy,      // a run holds the result
    unsettled, // what is there cannot be settled here: `note` says what, whose, and the way out
};
// For `settled`: the file at the result's path against the one the dead run began over.
enum class EResultSince {
    unknown,   // its record does not say (an older version's run)
    unchanged, // the same: the run never put its result in place
    changed,   // another: the run put its result in place before it died, or something else did
};
// `warnings`: what of a dead run that had completed cannot be finished (a kept file that cannot
// take its name, kept under a new one).
ESettleDeadRun SettleDeadRun(const std::string& resultPath, std::string& note, EResultSince* since = nullptr,
                             std::vector<std::string>* warnings = nullptr);

} // namespace Metier_Velmar
