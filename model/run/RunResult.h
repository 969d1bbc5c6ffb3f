#pragma once

#include "model/run/ResultJournal.h"
#include "model/run/ResultLockFile.h"
#include "model/run/ResultPlace.h"

#include <string>
#include <vector>

namespace Metier_Velmar {

// "<result>.lock" is the file a run locks for its whole length, beside the file the path finally
// names (links followed, where this user may trust them). It holds the run's journal (see
// SResultJournal) and goes when the run ends; one left behind tells what a run that died had done.

// What a run would be refused for the place of its result, found without touching or locking
// anything: a link another user made, a folder that cannot be reached or written, a name too
// long for the files beside it, a result file that is no regular file or is write-protected, a
// lock file that is no journal, cannot be read or is not this user's to settle, a file under the
// previous result's name that no run set aside, a file at the path that is not the one an
// interrupted run was writing. Empty when none.
std::string ResultPlaceProblem(const std::string& resultPath);
// True when a run holds the result: the run that wrote its lock file still runs on this machine.
// Nothing is locked to tell.
bool IsResultBusy(const std::string& resultPath);

// The result file of one processing run. Begin takes the result's lock file before the run
// writes anything, so that one run at a time writes a result and its intermediate files. The
// previous result stays at its path until the run is about to write the new one (OpenResult),
// then waits under "<result>.previous" until the run ends: Commit drops it once the new result
// is on disk, RollBack puts it back over what the run wrote. What the run does there is written
// in the lock file first (see ResultSettlement.h for the journal's rules), so that a previous
// result found waiting is known to be one that a run of this user's set aside, left by a run
// that could not end itself (killed, a crash, a power cut): it is the last complete result, kept
// as this run's previous one. A file under that name that no run set aside is in the way, and
// what another user's run left is that user's: the run is refused.
//
// Everything happens in the result's folder held open (a folder renamed meanwhile keeps the
// work) and beside the file the path finally names (a link stays a link). The files the run
// makes there are made new, never opened over what is at their names. The previous result is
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
    // `intermediateFiles`: the run writes its forward and backward files beside the result; one
    // of another user's that this user may not replace is refused here.
    EBegin Begin(const std::string& resultPath, std::string& error, std::vector<std::string>& warnings,
                 bool intermediateFiles = false);
    // The file the run writes (links followed); the given path before Begin.
    const std::string& Path() const { return m_place.path; }
    bool IsHeld() const { return m_held; }

    // Before the first write of the result: a previous result moves aside and the file the run
    // writes is opened (ResultFile). False with the reason when it cannot (nothing was moved).
    bool OpenResult(std::string& error);
    // The open result file, owned by this object: writers write through a duplicate. -1 before
    // OpenResult.
    int ResultFile() const { return m_result; }
    // The run is about to write the result's first bytes (`header`): the journal keeps their
    // digest first, so that a file put at the path since is never taken for this run's. False
    // (errno kept) when the journal could not be written: the header must not be written then.
    bool NoteResultStart(const std::string& header);
    // True when the result file holds something and is still at its name.
    bool HasResult() const;
    // The run completed: the result is written to disk, then the previous result goes. False
    // with `error` when the result could not be written to disk (the run then rolls back);
    // `warning` tells a previous result that could not be removed (it is never put back).
    bool Commit(std::string& error, std::string& warning);
    // The run did not complete: the previous result comes back; without one, an empty result
    // this run created goes. `note` tells what came back, or what could not and why (empty when
    // nothing was waiting): keptAside "<previous>: <reason>"; bothKept, a sentence (the file at
    // the path is not this run's any more).
    enum class ERollBack { nothing, putBack, keptAside, bothKept };
    ERollBack RollBack(std::string& note);
    // A new forward or backward file beside the result (`suffix` "_FW" or "_BW"), made by this
    // run where nothing is at its name (never opened over what is there, never through a link):
    // its name enters the journal first, its identity once made. A descriptor the caller owns,
    // open for reading and writing; -1 with `error` when it cannot be made.
    int CreateIntermediateFile(const std::string& suffix, std::string& error);
    // The same file again, for reading, while its name still names it: -1 with `error` when it
    // was removed or another file is there since.
    int OpenIntermediateFile(const std::string& suffix, std::string& error);
    // Removes the intermediate files this run made, and only those (wherever its folder went).
    void RemoveIntermediateFiles();

private:
    bool WriteJournal();
    // The lock file goes (one that cannot is left telling nothing), or where something is left
    // to settle, the journal stays without this run as its owner.
    void EndJournal(bool leftToSettle);
    // A new file under a unique name beside the result, with `mode`, named in the journal first
    // and then known by its identity (`mark` too, the journal entry that names it); -1 (errno
    // kept) when none could be made.
    int CreateScratch(std::string& scratch, mode_t mode, SFileMark* mark);
    // The scratch file takes the result's name where none is there; false (errno kept, the
    // scratch file gone) when it cannot.
    bool NameScratchAsResult(const std::string& scratch);
    // Nothing moved: the scratch file goes, the journal is idle again, `error` says why.
    bool AbandonSetAside(int cause, const std::string& scratch, const std::string& what, std::string& error);
    bool SetAsideByNames(std::string& error);
    bool SetAsideAsCopy(std::string& error);
    // A dead run's previous result is kept: the file it was writing is rewritten in place, if it
    // is still that file, or made anew where none is at the path.
    bool OpenKeptResult(bool exists, std::string& error);
    // A new file at the result's name where none is there: made under a scratch name (the
    // journal names it, and `mark` its identity), with the permissions of `attributesFrom`
    // (-1: none), then renamed without replacing anything. -1 (errno kept, EEXIST when a file
    // took the name meanwhile) when it cannot; its names have then left the journal.
    int MakeResultFile(mode_t mode, SFileMark& mark, int attributesFrom);
    // A new result file where there is none.
    bool CreateResult(std::string& error);
    void Reset();

    SResultPlace m_place;
    CResultLockFile m_lock;
    SResultJournal m_journal;
    int m_result = -1;
    bool m_held = false;
    bool m_aside = false;  // a previous result waits for this run under "<result>.previous"
    std::string m_told;    // the sentence this run gave when it kept a file it did not write
};

// After a run whose engine could not end itself (killed), or when a project opens: unless a run
// holds the result, what a dead run of this user's left is settled (ResultSettlement.h): a
// previous result it left waiting comes back over the file it was writing, the names it was
// making go, and its intermediate files. A file under the previous result's name that no run set
// aside is left alone, and so is whatever another user's run left.
enum class ERecoverResult {
    nothing,   // nothing waited
    putBack,   // the previous result is back at its path
    busy,      // a run holds the result: it keeps the previous result itself
    failed,    // the previous result could not come back ("<previous>: <reason>"); it stays aside
    unsettled, // what a run left cannot be settled here: `note` says what, whose, and the way out
};
ERecoverResult RecoverResult(const std::string& resultPath, std::string& note);

} // namespace Metier_Velmar
