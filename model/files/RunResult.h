#pragma once

#include "platform/FileLock.h"

#include <string>

namespace Metier_Velmar {

// "<result>.previous": where the previous result waits while a run writes a new one.
std::string PreviousResultName(const std::string& resultPath);

// The result file of one processing run. Begin locks it before the run writes anything, so that
// one run at a time writes a result and its intermediate files. The previous result stays at
// its path until the run is about to write the new one (SetPreviousAside), then waits under
// PreviousResultName until the run ends: Commit drops it, RollBack puts it back over what the
// run wrote. A previous result found waiting when a run begins was left by a run that could not
// end itself (killed): it is the last complete result, kept as this run's previous one and
// never replaced by what that run left at the path.
//
// Links are followed: the result, its previous result and its intermediate files are beside the
// file the path finally names, and a link stays a link.
class CRunResult {
public:
    enum class EBegin {
        ready,    // locked
        busy,     // another run holds the result
        unlocked, // the file could not be opened to lock it (a folder without write right...):
                  // left to the writers, which say why; nothing is moved
        failed,   // a previous result waits under a name that is no regular file
    };

    CRunResult() = default;
    CRunResult(const CRunResult&) = delete;
    CRunResult& operator=(const CRunResult&) = delete;
    // Rolls back a run neither committed nor rolled back.
    ~CRunResult();

    // `message` tells a failure or a kept leftover (warning); empty otherwise.
    EBegin Begin(const std::string& resultPath, std::string& message);
    // The file the run writes (links followed); the given path before Begin.
    const std::string& Path() const { return m_path; }
    bool IsLocked() const { return m_lock.IsLocked(); }
    // True when Begin found a previous result left by an interrupted run.
    bool KeptLeftover() const { return m_leftover; }

    // Before the first write of the result: a previous result moves aside and an empty locked
    // file takes its place. False with the reason when it cannot move (nothing was moved).
    bool SetPreviousAside(std::string& error);
    // True when the file the run writes holds something (not removed or emptied behind its back).
    bool HasResult() const;
    // The run completed: the previous result goes.
    void Commit();
    // The run did not complete: the previous result comes back; without one, an empty result
    // this run created goes. `note` tells what came back or what could not (empty when nothing
    // was waiting). Releases the lock.
    enum class ERollBack { nothing, putBack, keptAside };
    ERollBack RollBack(std::string& note);
    void Release() { m_lock.Release(); }

private:
    platform::CFileLock m_lock;
    std::string m_path;
    bool m_leftover = false;  // a previous result was waiting at Begin
    bool m_aside = false;     // this run set the previous result aside
    bool m_done = false;
};

// After a run whose engine could not end itself (killed), or when a project opens: unless a run
// holds the result, a previous result left waiting comes back over what the dead run left.
// `deadRun` (the caller saw the engine die): the run's intermediate files and an empty result
// go too.
enum class ERecoverResult {
    nothing,  // no previous result waited; leftovers of a dead run removed
    putBack,  // the previous result is back at its path
    busy,     // a run holds the result: it keeps the previous result itself
    failed,   // the previous result could not come back (`note` says why); it stays aside
};
ERecoverResult RecoverResult(const std::string& resultPath, bool deadRun, std::string& note);

} // namespace Metier_Velmar
