#pragma once

#include "model/files/ResultJournal.h"
#include "platform/FileLock.h"
#include "platform/Folder.h"

#include <string>
#include <vector>

namespace Metier_Velmar {

// "<result>.previous": where the previous result waits while a run writes a new one.
std::string PreviousResultName(const std::string& resultPath);
// "<result>.lock": the file a run locks for its whole length, beside the file the path finally
// names (links followed). It holds the run's journal (see SResultJournal) and goes when the run
// ends; one left behind tells what a run that died had done.
std::string ResultLockName(const std::string& resultPath);

// What a run would be refused for the place of its result, found without touching anything:
// a folder that cannot be reached or written, a name too long for the files beside it, a result
// file that is no regular file or is write-protected, a file under the previous result's name
// that no run set aside. Empty when none.
std::string ResultPlaceProblem(const std::string& resultPath);
// True when a run holds the result (without locks on its file system: when the run that wrote
// the lock file still runs on this machine).
bool IsResultBusy(const std::string& resultPath);

// The result file of one processing run. Begin locks the result's lock file before the run
// writes anything, so that one run at a time writes a result and its intermediate files. The
// previous result stays at its path until the run is about to write the new one (OpenResult),
// then waits under PreviousResultName until the run ends: Commit drops it once the new result is
// on disk, RollBack puts it back over what the run wrote. What the run does there is written in
// the lock file first, so that a previous result found waiting is known to be one that a run of
// ours set aside, left by a run that could not end itself (killed, a crash, a power cut): it is
// the last complete result, kept as this run's previous one. A file under that name that no run
// of ours set aside is in the way: the run is refused.
//
// Everything happens in the result's folder held open (a folder renamed meanwhile keeps the
// work) and beside the file the path finally names (a link stays a link). The previous result is
// set aside by names where the folder lets this user replace the result (a hard link then a
// rename; an exchange of names; two renames), and otherwise, for a result this user may write
// but not replace (a sticky folder), as a copy while the result is rewritten in place.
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
    // Rolls back a run neither committed nor rolled back.
    ~CRunResult();

    // `warnings`: a previous result kept from an interrupted run, runs not excluded (no locks).
    EBegin Begin(const std::string& resultPath, std::string& error, std::vector<std::string>& warnings);
    // The file the run writes (links followed); the given path before Begin.
    const std::string& Path() const { return m_path; }
    bool IsHeld() const { return m_held; }

    // Before the first write of the result: a previous result moves aside and the file the run
    // writes is opened (ResultFile). False with the reason when it cannot (nothing was moved).
    bool OpenResult(std::string& error);
    // The open result file, owned by this object: writers write through a duplicate. -1 before
    // OpenResult.
    int ResultFile() const { return m_result; }
    // True when the result file holds something and is still at its name.
    bool HasResult() const;
    // The run completed: the result is written to disk, then the previous result goes. False
    // with `error` when the result could not be written to disk (the run then rolls back);
    // `warning` tells a previous result that could not be removed (it is never put back).
    bool Commit(std::string& error, std::string& warning);
    // The run did not complete: the previous result comes back; without one, an empty result
    // this run created goes. `note` tells what came back, or what could not and why (empty when
    // nothing was waiting).
    enum class ERollBack { nothing, putBack, keptAside };
    ERollBack RollBack(std::string& note);
    // Removes the run's intermediate files beside the result (wherever its folder went).
    void RemoveIntermediateFiles();

private:
    bool WriteJournal();
    // The lock file goes, or when it was not ours to remove, is left as it was found.
    void EndJournal();
    // A new file under a unique name beside the result, named in the journal first; -1 (errno
    // kept) when none could be made.
    int CreateScratch(std::string& scratch);
    // Nothing moved: the scratch file goes, the journal is idle again, `error` says why.
    bool AbandonSetAside(int cause, const std::string& scratch, const std::string& what, std::string& error);
    bool SetAsideByNames(const struct stat& status, std::string& error);
    bool SetAsideAsCopy(std::string& error);
    void Reset();

    platform::CFolder m_folder;
    platform::CFileLock m_lock;
    SResultJournal m_journal;
    std::string m_path;  // the file written
    std::string m_name;  // its name in its folder
    int m_result = -1;
    bool m_held = false;
    bool m_lockOurs = false;  // made by a run of ours: removed at the end
    bool m_aside = false;     // a previous result waits for this run under PreviousResultName
    bool m_createdResult = false;
};

// After a run whose engine could not end itself (killed), or when a project opens: unless a run
// holds the result, a previous result that a dead run left waiting comes back over what that run
// left, and the names it was making go. `deadRun` (the caller saw the engine die): the run's
// intermediate files go too. A file under the previous result's name that no run set aside is
// left alone.
enum class ERecoverResult {
    nothing, // nothing waited
    putBack, // the previous result is back at its path
    busy,    // a run holds the result: it keeps the previous result itself
    failed,  // the previous result could not come back (`note` says why); it stays aside
};
ERecoverResult RecoverResult(const std::string& resultPath, bool deadRun, std::string& note);

} // namespace Metier_Velmar
