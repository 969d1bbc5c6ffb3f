// Two users of one group in a shared folder: nothing another user plants at a name a run uses is
// followed, written through or removed; a result this user may not replace is refused before
// the first pass; another user's dead run is that user's to settle, and a live one hidden from
// this user holds the result; a folder swapped once the result's path was walked keeps the run
// where it walked.
#include "SharedFolderFixture.h"

#include "model/run/ResultLockFile.h"
#include "platform/ProcessMark.h"

#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{

using namespace programtests;
using Metier_Velmar::ESettleDeadRun;
using EShared = SharedFolderProgram::EShared;

constexpr uid_t kA = SharedFolderProgram::kUserA;
constexpr uid_t kB = SharedFolderProgram::kUserB;
constexpr uid_t kR = SharedFolderProgram::kRoot;
constexpr EShared kSticky = EShared::sticky;
constexpr EShared kSetgid = EShared::setgid;

// The engine's line for an error, whole.
std::string ErrorLine(const std::string& text)
{
    return "message 2 0 \"" + text + "\"\n";
}

// What the result's refusals say of a result of A's that B may not replace.
std::string NotReplaceable(const std::string& path, const std::string& owner)
{
    return "The result file is another user's and cannot be replaced here: " + path + " (owner " + owner +
           "). Only " + owner +
           " or the folder's owner (root) can replace it; or save the project under another name (Save As), which "
           "gives its result another name";
}

const std::string kSaveAs = "save the project under another name (Save As), which gives its result another name";

// The text of another user's dead run in its lock file; `removal` who may remove it.
std::string AnotherUsersDeadRun(const std::string& lock, const std::string& removal)
{
    return "The result's lock file is another user's, left by a run that did not end: " + lock +
           " (user 50001). It goes with that user's next run or opening of the project" + removal;
}
const std::string kOnlyAMayRemoveIt = "; only 50001 or the folder's owner (root) can remove it; or " + kSaveAs;
// `named`: ", and the files it names: " and the files the lock file names that are there.
std::string OrRemoveIt(const std::string& named)
{
    return ", or remove it by hand once no run writes the result" + named + "; or " + kSaveAs;
}
// What the record of the lock file names that is there, as a refusal lists it.
std::string NamedBy(const fs::path& lock)
{
    Metier_Velmar::SRunRecord record;
    Metier_Velmar::ParseRunRecord(testsupport::ReadFileBytes(lock), record);
    std::string text;
    for (const auto& file : record.files)
        if (fs::exists(fs::symlink_status(lock.parent_path() / file.name)))
            text += (text.empty() ? ", and the files it names: " : ", ") + (lock.parent_path() / file.name).string();
    return text;
}

// A lock file of `owner`'s holding the record of a run that died, naming `names` as the files it
// made beside the result (none of them need be there).
void LeaveADeadRecord(const fs::path& lock, uid_t owner, mode_t mode, const std::vector<std::string>& names)
{
    Metier_Velmar::SRunRecord record;
    // This process's number from an earlier start: no process that runs.
    record.owner = platform::CurrentProcessMark();
    record.owner.start += 1;
    for (const std::string& name : names)
        record.files.push_back({"result", name});
    ASSERT_NO_FATAL_FAILURE(SharedFolderProgram::Give(lock, Metier_Velmar::FormatRunRecord(record), owner, mode));
}

// ---------------------------------------------------------------------------------------------
// What one user plants at a name another user's run uses.

enum class EPlant {
    linkToPrivate,  // a symbolic link to the runner's private notes (B's for root)
    linkToRoots,    // a symbolic link to root's settings
    hardLink,       // a hard link to the other user's file for the group (B's notes, A's empty file)
    fifo,
    folder,
    file,           // a file of the planter's
    protectedFile,  // a file of the planter's that the group may not write
    ownLink,        // the planter's link to a file in a folder of the planter's
    linkThroughOwn, // A's link to a name in a folder others may write, where B's link to A's notes is
    recordOfA,      // A's lock file, of a run that died, naming B's notes beside the result
    openRecord,     // the planter's own lock file of a run that died, which the group may write
};

const char* PlantName(EPlant plant)
{
    switch (plant) {
    case EPlant::linkToPrivate: return "link to the runner's private notes";
    case EPlant::linkToRoots: return "link to root's settings";
    case EPlant::hardLink: return "hard link to the other user's file";
    case EPlant::fifo: return "FIFO";
    case EPlant::folder: return "folder";
    case EPlant::file: return "file";
    case EPlant::protectedFile: return "file the group may not write";
    case EPlant::ownLink: return "link to a file of the planter's";
    case EPlant::linkThroughOwn: return "link to another user's link";
    case EPlant::recordOfA: return "record naming B's notes";
    case EPlant::openRecord: return "record the group may write";
    }
    return "";
}

std::string UserName(uid_t user)
{
    return user == kA ? "A" : user == kB ? "B" : "root";
}

constexpr const char* kResult = "mission.velout";
constexpr const char* kLock = "mission.velout.lock";
constexpr const char* kForward = "mission_FW.velout";
constexpr const char* kBackward = "mission_BW.velout";
// Names of the form a run gives the files it makes: fresh ones, and one that a dead run of the
// runner's names in its record with nothing there (killed before it made the file).
constexpr const char* kOwnResult = ".mission.velout.Pl4nt3";
constexpr const char* kOwnForward = ".mission_FW.velout.Pl4nt3";
constexpr const char* kRecorded = ".mission.velout.R3c0rd";
// B's notes under a name of the run's form, named by a record that is not B's to follow.
constexpr const char* kNotesOfB = ".mission.velout.N0t3s0";

enum class EOutcome {
    completes, // the run goes to its end
    refused,   // before its first pass, with the text, nothing changed
};
constexpr EOutcome kCompletes = EOutcome::completes;
constexpr EOutcome kRefused = EOutcome::refused;
// Whether the run keeps its forward and backward files beside the result.
constexpr bool kKeeps = true;
constexpr bool kRemoves = false;

// The texts; "{}" stands for the planted entry's path, "{drop}" for B's link that A's link leads to.
const std::string kOnlyA = "Only 50001 or the folder's owner (root) can remove it; or " + kSaveAs;
const std::string kByHand = "Remove it by hand";
std::string What(const std::string& what, const std::string& owner, const std::string& advice)
{
    return ": " + what + " (owner " + owner + "). " + advice;
}
std::string IntermediateInTheWay(const std::string& what, const std::string& owner, const std::string& advice)
{
    return "The intermediate file {} is in the way" + What(what, owner, advice);
}
// Another user's file the runner may not write.
std::string ResultProtected(const std::string& owner)
{
    return "The result file is write-protected: {} (owner " + owner + "). Only " + owner +
           " can make it writable; or " + kSaveAs;
}
std::string IntermediateProtected(const std::string& owner)
{
    return "The intermediate file {} is write-protected (owner " + owner + "). Only " + owner +
           " can make it writable; or " + kSaveAs;
}
std::string LockInTheWay(const std::string& what, const std::string& owner, const std::string& advice)
{
    return "The result's lock file is in the way: {}" + What(what, owner, advice);
}
const std::string kOwnLock =
    "The result's lock file is in the way: {} is a file of yours that holds no run's record. Rename or remove it";
const std::string kOpenRecord = "The result's lock file may be written by other users, its record is not followed: {} "
                                "(mode 0664). Remove it by hand once no run writes the result, and the files it names: {notes}";
// Whether the runner may remove the link refused.
constexpr bool kRemovable = true;
constexpr bool kNotRemovable = false;
std::string LinkNotFollowed(const std::string& owner, bool removable, const std::string& link = "{}")
{
    return "The result file's path is a link that another user made in a folder others may write: " + link +
           " (owner " + owner + "). It is not followed: " +
           (removable ? "remove it, or give the result the path it leads to"
                      : "only " + owner + " or the folder's owner (root) can remove it; give the result the path it "
                        "leads to; or " + kSaveAs);
}
std::string NotRegular(const std::string& advice)
{
    return "The result file is not a regular file: {}" + What("a FIFO", "50001", advice);
}
// Another user's folder at the result's path: whose, and who may remove it.
std::string AFolderOf(const std::string& owner, const std::string& advice)
{
    return "Output data file is a folder: {} (owner " + owner + "). " + advice;
}
// What a dead run named that is not its own, told as the run or opening leaves it: what it is
// and whose, no advice.
std::string Left(const std::string& what, const std::string& owner)
{
    return "{}: " + what + " (owner " + owner + ")";
}

struct SPlanted
{
    const char* name;
    EPlant plant;
    EShared folder;
    uid_t planter;
    uid_t runner;
    EOutcome outcome;
    std::string text; // the refusal; at kRecorded, what the dead run named that is left
    bool keeps = kKeeps;
};

// A link at the result's path is followed only where its user may trust it; what the runner may
// not replace, a folder, and any lock file that is not the runner's own whole record are refused
// before anything is written; what the runner may replace takes the run's file in one rename;
// what another user put under a name of the run's own form, recorded or not, stays.
const SPlanted kPlanted[] = {
    // The result itself.
    {kResult, EPlant::linkToPrivate, kSticky, kA, kB, kRefused, LinkNotFollowed("50001", kNotRemovable)},
    {kResult, EPlant::linkToRoots, kSticky, kA, kB, kRefused, LinkNotFollowed("50001", kNotRemovable)},
    {kResult, EPlant::hardLink, kSticky, kA, kB, kCompletes, ""},
    {kResult, EPlant::fifo, kSticky, kA, kB, kRefused, NotRegular(kOnlyA)},
    {kResult, EPlant::folder, kSticky, kA, kB, kRefused, AFolderOf("50001", kOnlyA)},
    {kResult, EPlant::file, kSticky, kA, kB, kRefused, NotReplaceable("{}", "50001")},
    {kResult, EPlant::ownLink, kSticky, kB, kB, kCompletes, ""},
    {kResult, EPlant::linkToPrivate, kSticky, kB, kA, kRefused, LinkNotFollowed("50002", kNotRemovable)},
    // A's own link, followed, leads to B's link.
    {kResult, EPlant::linkThroughOwn, kSticky, kA, kA, kRefused, LinkNotFollowed("50002", kNotRemovable, "{drop}")},
    // A may write B's file but not give its name to another file.
    {kResult, EPlant::hardLink, kSticky, kA, kA, kRefused, NotReplaceable("{}", "50002")},
    // A's own file, which B gave the result's name: A's run replaces the name, never the file.
    {kResult, EPlant::hardLink, kSticky, kB, kA, kCompletes, ""},
    {kResult, EPlant::linkToPrivate, kSticky, kA, kR, kRefused, LinkNotFollowed("50001", kRemovable)},
    {kResult, EPlant::ownLink, kSticky, kB, kR, kRefused, LinkNotFollowed("50002", kRemovable)},
    {kResult, EPlant::file, kSticky, kA, kR, kCompletes, ""},
    {kResult, EPlant::linkToPrivate, kSetgid, kA, kB, kRefused, LinkNotFollowed("50001", kRemovable)},
    {kResult, EPlant::linkToRoots, kSetgid, kA, kB, kRefused, LinkNotFollowed("50001", kRemovable)},
    {kResult, EPlant::hardLink, kSetgid, kA, kB, kCompletes, ""},
    {kResult, EPlant::fifo, kSetgid, kA, kB, kRefused, NotRegular(kByHand)},
    {kResult, EPlant::folder, kSetgid, kA, kB, kRefused, AFolderOf("50001", kByHand)},
    {kResult, EPlant::file, kSetgid, kA, kB, kCompletes, ""},
    {kResult, EPlant::protectedFile, kSetgid, kA, kB, kRefused, ResultProtected("50001")},
    {kResult, EPlant::ownLink, kSetgid, kB, kB, kCompletes, ""},
    {kResult, EPlant::linkThroughOwn, kSetgid, kA, kA, kRefused, LinkNotFollowed("50002", kNotRemovable, "{drop}")},
    {kResult, EPlant::hardLink, kSetgid, kB, kA, kCompletes, ""},
    {kResult, EPlant::linkToRoots, kSetgid, kA, kR, kRefused, LinkNotFollowed("50001", kRemovable)},
    {kResult, EPlant::hardLink, kSetgid, kA, kR, kCompletes, ""},
    // The lock file.
    {kLock, EPlant::linkToPrivate, kSticky, kA, kB, kRefused, LockInTheWay("a symbolic link", "50001", kOnlyA)},
    {kLock, EPlant::linkToRoots, kSticky, kA, kB, kRefused, LockInTheWay("a symbolic link", "50001", kOnlyA)},
    {kLock, EPlant::hardLink, kSticky, kA, kB, kRefused, kOwnLock},
    {kLock, EPlant::fifo, kSticky, kA, kB, kRefused, LockInTheWay("a FIFO", "50001", kOnlyA)},
    {kLock, EPlant::folder, kSticky, kA, kB, kRefused, LockInTheWay("a folder", "50001", kOnlyA)},
    {kLock, EPlant::file, kSticky, kA, kB, kRefused, LockInTheWay("a file", "50001", kOnlyA)},
    {kLock, EPlant::recordOfA, kSticky, kA, kB, kRefused, AnotherUsersDeadRun("{}", kOnlyAMayRemoveIt)},
    {kLock, EPlant::openRecord, kSticky, kB, kB, kRefused, kOpenRecord},
    {kLock, EPlant::linkToPrivate, kSetgid, kA, kB, kRefused, LockInTheWay("a symbolic link", "50001", kByHand)},
    {kLock, EPlant::linkToRoots, kSetgid, kA, kB, kRefused, LockInTheWay("a symbolic link", "50001", kByHand)},
    {kLock, EPlant::hardLink, kSetgid, kA, kB, kRefused, kOwnLock},
    {kLock, EPlant::fifo, kSetgid, kA, kB, kRefused, LockInTheWay("a FIFO", "50001", kByHand)},
    {kLock, EPlant::folder, kSetgid, kA, kB, kRefused, LockInTheWay("a folder", "50001", kByHand)},
    {kLock, EPlant::file, kSetgid, kA, kB, kRefused, LockInTheWay("a file", "50001", kByHand)},
    {kLock, EPlant::recordOfA, kSetgid, kA, kB, kRefused, AnotherUsersDeadRun("{}", OrRemoveIt(", and the files it names: {notes}"))},
    // Where the group may remove any entry anyway, the runner's own record is followed: B's notes,
    // which it names, go with it.
    {kLock, EPlant::openRecord, kSetgid, kB, kB, kCompletes, ""},
    // Root never acts on another user's record.
    {kLock, EPlant::recordOfA, kSticky, kA, kR, kRefused, AnotherUsersDeadRun("{}", OrRemoveIt(", and the files it names: {notes}"))},
    {kLock, EPlant::linkToPrivate, kSticky, kA, kR, kRefused, LockInTheWay("a symbolic link", "50001", kByHand)},
    {kLock, EPlant::hardLink, kSticky, kA, kR, kRefused, LockInTheWay("a file", "50002", kByHand)},
    {kLock, EPlant::fifo, kSetgid, kA, kR, kRefused, LockInTheWay("a FIFO", "50001", kByHand)},
    // The forward and backward files, kept beside the result.
    {kForward, EPlant::linkToPrivate, kSticky, kA, kB, kRefused, IntermediateInTheWay("a symbolic link", "50001", kOnlyA)},
    {kForward, EPlant::linkToRoots, kSticky, kA, kB, kRefused, IntermediateInTheWay("a symbolic link", "50001", kOnlyA)},
    {kForward, EPlant::hardLink, kSticky, kA, kB, kCompletes, ""},
    {kForward, EPlant::fifo, kSticky, kA, kB, kRefused, IntermediateInTheWay("a FIFO", "50001", kOnlyA)},
    {kForward, EPlant::folder, kSticky, kA, kB, kRefused, IntermediateInTheWay("a folder", "50001", kOnlyA)},
    {kForward, EPlant::file, kSticky, kA, kB, kRefused, IntermediateInTheWay("a file", "50001", kOnlyA)},
    {kBackward, EPlant::linkToPrivate, kSticky, kA, kB, kRefused, IntermediateInTheWay("a symbolic link", "50001", kOnlyA)},
    {kBackward, EPlant::hardLink, kSticky, kA, kB, kCompletes, ""},
    {kBackward, EPlant::fifo, kSticky, kA, kB, kRefused, IntermediateInTheWay("a FIFO", "50001", kOnlyA)},
    {kBackward, EPlant::file, kSticky, kA, kB, kRefused, IntermediateInTheWay("a file", "50001", kOnlyA)},
    {kForward, EPlant::linkToPrivate, kSetgid, kA, kB, kRefused, IntermediateInTheWay("a symbolic link", "50001", kByHand)},
    {kForward, EPlant::linkToRoots, kSetgid, kA, kB, kRefused, IntermediateInTheWay("a symbolic link", "50001", kByHand)},
    {kForward, EPlant::hardLink, kSetgid, kA, kB, kCompletes, ""},
    {kForward, EPlant::fifo, kSetgid, kA, kB, kRefused, IntermediateInTheWay("a FIFO", "50001", kByHand)},
    {kForward, EPlant::folder, kSetgid, kA, kB, kRefused, IntermediateInTheWay("a folder", "50001", kByHand)},
    {kForward, EPlant::file, kSetgid, kA, kB, kCompletes, ""},
    {kForward, EPlant::protectedFile, kSetgid, kA, kB, kRefused, IntermediateProtected("50001")},
    {kBackward, EPlant::protectedFile, kSetgid, kA, kB, kRefused, IntermediateProtected("50001")},
    {kBackward, EPlant::linkToPrivate, kSetgid, kA, kB, kRefused, IntermediateInTheWay("a symbolic link", "50001", kByHand)},
    {kBackward, EPlant::fifo, kSetgid, kA, kB, kRefused, IntermediateInTheWay("a FIFO", "50001", kByHand)},
    {kBackward, EPlant::folder, kSetgid, kA, kB, kRefused, IntermediateInTheWay("a folder", "50001", kByHand)},
    {kForward, EPlant::linkToPrivate, kSticky, kA, kR, kRefused, IntermediateInTheWay("a symbolic link", "50001", kByHand)},
    {kBackward, EPlant::linkToRoots, kSticky, kA, kR, kRefused, IntermediateInTheWay("a symbolic link", "50001", kByHand)},
    {kBackward, EPlant::fifo, kSticky, kA, kR, kRefused, IntermediateInTheWay("a FIFO", "50001", kByHand)},
    {kForward, EPlant::folder, kSticky, kA, kR, kRefused, IntermediateInTheWay("a folder", "50001", kByHand)},
    {kForward, EPlant::hardLink, kSetgid, kA, kR, kCompletes, ""},
    // The same names, when the run keeps no forward or backward file: never looked at.
    {kForward, EPlant::folder, kSticky, kA, kB, kCompletes, "", kRemoves},
    {kForward, EPlant::file, kSticky, kA, kB, kCompletes, "", kRemoves},
    {kBackward, EPlant::linkToPrivate, kSticky, kA, kB, kCompletes, "", kRemoves},
    {kBackward, EPlant::fifo, kSetgid, kA, kB, kCompletes, "", kRemoves},
    // Names of the run's own form that no record names.
    {kOwnResult, EPlant::linkToPrivate, kSticky, kA, kB, kCompletes, ""},
    {kOwnResult, EPlant::file, kSticky, kA, kB, kCompletes, ""},
    {kOwnForward, EPlant::fifo, kSticky, kA, kB, kCompletes, ""},
    {kOwnForward, EPlant::folder, kSticky, kA, kB, kCompletes, ""},
    {kOwnResult, EPlant::hardLink, kSetgid, kA, kB, kCompletes, ""},
    {kOwnForward, EPlant::linkToRoots, kSetgid, kA, kB, kCompletes, ""},
    // A name that a dead run of the runner's recorded, at which another user put something.
    {kRecorded, EPlant::linkToPrivate, kSticky, kA, kB, kCompletes, Left("a symbolic link", "50001")},
    {kRecorded, EPlant::fifo, kSticky, kA, kB, kCompletes, Left("a FIFO", "50001")},
    {kRecorded, EPlant::folder, kSticky, kA, kB, kCompletes, Left("a folder", "50001")},
    {kRecorded, EPlant::file, kSticky, kA, kB, kCompletes, Left("a file", "50001")},
    // The runner's own file, with a second name.
    {kRecorded, EPlant::hardLink, kSticky, kA, kB, kCompletes, Left("a file", "50002")},
    {kRecorded, EPlant::linkToRoots, kSetgid, kA, kB, kCompletes, Left("a symbolic link", "50001")},
    {kRecorded, EPlant::folder, kSetgid, kA, kB, kCompletes, Left("a folder", "50001")},
    {kRecorded, EPlant::file, kSetgid, kA, kB, kCompletes, Left("a file", "50001")},
    {kRecorded, EPlant::hardLink, kSetgid, kA, kB, kCompletes, Left("a file", "50002")},
    {kRecorded, EPlant::file, kSticky, kA, kR, kCompletes, Left("a file", "50001")},
};

std::string WithPaths(std::string text, const fs::path& planted, const fs::path& drop)
{
    for (const auto& [mark, path] : {std::pair<std::string, fs::path>{"{drop}", drop}, {"{}", planted},
                                     {"{notes}", planted.parent_path() / kNotesOfB}}) {
        const std::size_t at = text.find(mark);
        if (at != std::string::npos)
            text.replace(at, mark.size(), path.string());
    }
    return text;
}

struct PlantedNames : SharedFolderProgram, testing::WithParamInterface<EShared>
{
    // Files no run may write, each user's and root's.
    struct SVictim
    {
        fs::path file;
        uid_t owner;
        mode_t mode;
        std::string bytes;
    };
    std::vector<SVictim> victims;
    fs::path rootsFile;
    // Where the planter's own link leads; B's link that A's own link leads to.
    fs::path resultsOfPlanter, drop;

    fs::path PrivateFile(uid_t user) const { return dir / ("private-of-" + UserName(user)) / "notes"; }
    fs::path GroupFile(uid_t user) const { return dir / ("shared-of-" + UserName(user)) / "group-notes"; }

    void MakeVictims()
    {
        for (const uid_t user : {kA, kB}) {
            for (const auto& [folder, mode] : {std::pair{PrivateFile(user).parent_path(), 0700},
                                               std::pair{GroupFile(user).parent_path(), 0755}}) {
                fs::create_directory(folder);
                ASSERT_EQ(::chown(folder.c_str(), user, kGroup), 0);
                ASSERT_EQ(::chmod(folder.c_str(), static_cast<mode_t>(mode)), 0);
            }
            victims.push_back({PrivateFile(user), user, 0600, UserName(user) + "'s private notes"});
            // A's file for the group is empty: a result of A's could be written into it.
            victims.push_back({GroupFile(user), user, 0664, user == kB ? "B's notes for the group" : ""});
        }
        rootsFile = dir / "settings-of-root";
        victims.push_back({rootsFile, kRoot, 0644, "root's settings"});
        resultsOfPlanter = dir / "results-of-planter";
        fs::create_directory(resultsOfPlanter);
        ASSERT_EQ(::chmod(resultsOfPlanter.c_str(), 0777), 0);
        // A folder anyone may write, as a system's temporary folder.
        drop = dir / "drop";
        fs::create_directory(drop);
        ASSERT_EQ(::chmod(drop.c_str(), 01777), 0);
        ASSERT_NO_FATAL_FAILURE(RestoreVictims());
    }
    void RestoreVictims()
    {
        for (const SVictim& victim : victims) {
            ASSERT_NO_FATAL_FAILURE(Give(victim.file, victim.bytes, victim.owner, victim.mode));
        }
    }
    void ExpectVictimsUntouched(const std::string& after)
    {
        for (const SVictim& victim : victims) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(victim.file))) << victim.file << " after " << after;
            EXPECT_EQ(Digest(testsupport::ReadFileBytes(victim.file)), Digest(victim.bytes))
                << victim.file << " after " << after;
        }
    }
    // Nothing of the rows before: the mission's inputs alone, the victims' bytes as they were.
    void Clear()
    {
        ClearResults();
        for (const fs::path& folder : {resultsOfPlanter, drop})
            for (const auto& entry : fs::directory_iterator(folder))
                fs::remove_all(entry.path());
        ASSERT_NO_FATAL_FAILURE(RestoreVictims());
    }
    // The entry `planter` makes at `path`, for a run of `runner`'s.
    void Plant(const SPlanted& row, const fs::path& path)
    {
        const std::string at = path.string();
        const uid_t other = row.planter == kB ? kA : kB;
        std::function<int()> make;
        switch (row.plant) {
        case EPlant::linkToPrivate: {
            const std::string target = PrivateFile(row.runner == kR ? kB : row.runner).string();
            make = [at, target] { return ::symlink(target.c_str(), at.c_str()); };
            break;
        }
        case EPlant::linkToRoots:
            make = [at, this] { return ::symlink(rootsFile.c_str(), at.c_str()); };
            break;
        case EPlant::hardLink: {
            const std::string target = GroupFile(other).string();
            make = [at, target] { return ::link(target.c_str(), at.c_str()); };
            break;
        }
        case EPlant::fifo:
            make = [at] { return ::mkfifo(at.c_str(), 0664); };
            break;
        case EPlant::folder:
            make = [at] { return ::mkdir(at.c_str(), 0775); };
            break;
        case EPlant::file:
        case EPlant::protectedFile:
            make = [at, mode = row.plant == EPlant::file ? 0664 : 0644] {
                const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
                const bool written = fd >= 0 && ::write(fd, "planted", 7) == 7;
                return fd >= 0 && ::close(fd) == 0 && written ? 0 : -1;
            };
            break;
        case EPlant::ownLink: {
            const fs::path target = resultsOfPlanter / "mission.velout";
            ASSERT_NO_FATAL_FAILURE(Give(target, "an older result", row.planter));
            make = [at, target] { return ::symlink(target.c_str(), at.c_str()); };
            break;
        }
        case EPlant::linkThroughOwn: {
            const fs::path link = drop / "mission.velout";
            const std::string target = PrivateFile(kA).string();
            ASSERT_TRUE(CallAs(kB, [&] { return ::symlink(target.c_str(), link.c_str()); }));
            make = [at, link] { return ::symlink(link.c_str(), at.c_str()); };
            break;
        }
        case EPlant::recordOfA: {
            const fs::path notes = path.parent_path() / kNotesOfB;
            ASSERT_NO_FATAL_FAILURE(Give(notes, "B's notes", kB));
            ASSERT_NO_FATAL_FAILURE(LeaveADeadRecord(path, kA, 0644, {kNotesOfB}));
            return;
        }
        case EPlant::openRecord: {
            const fs::path notes = path.parent_path() / kNotesOfB;
            ASSERT_NO_FATAL_FAILURE(Give(notes, "B's notes", row.planter));
            ASSERT_NO_FATAL_FAILURE(LeaveADeadRecord(path, row.planter, 0664, {kNotesOfB}));
            return;
        }
        }
        ASSERT_TRUE(CallAs(row.planter, make));
    }
};

// For each entry a user plants at a name beside the result that a run of another user's (or of
// root's) uses: no run and no opening of the project ever writes the victims' files through it;
// the run either goes to its end or is refused before its first pass saying what is in the way,
// whose it is and who can remove it; a FIFO never holds a run.
TEST_P(PlantedNames, NoRunFollowsWritesOrRemovesWhatAnotherUserPlanted)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    ASSERT_NO_FATAL_FAILURE(Share(GetParam()));
    ASSERT_NO_FATAL_FAILURE(MakeVictims());
    const std::string removes = engine;
    ASSERT_NO_FATAL_FAILURE(UseEngineConfiguration(kKeepIntermediateFiles));
    const std::string keeps = engine;
    const fs::path folder = mission.output.parent_path();
    const fs::path lock = folder / kLock;
    for (const SPlanted& row : kPlanted) {
        if (row.folder != GetParam())
            continue;
        const std::string name = row.name;
        SCOPED_TRACE(UserName(row.planter) + "'s " + PlantName(row.plant) + " at " + name + ", run by " +
                     UserName(row.runner) + (row.keeps ? "" : ", the run keeping no intermediate file"));
        engine = row.keeps ? keeps : removes;
        const fs::path at = folder / name;
        const std::string text = WithPaths(row.text, at, drop / "mission.velout");
        const bool intermediate = name == kForward || name == kBackward;
        ASSERT_NO_FATAL_FAILURE(Clear());
        // The runner's earlier result (B's for root), where the row plants beside it.
        const uid_t resultOwner = row.runner == kR ? kB : row.runner;
        if (name != kResult) {
            ASSERT_NO_FATAL_FAILURE(Give(mission.output, "an older result", resultOwner));
        }
        if (name == kRecorded) {
            ASSERT_NO_FATAL_FAILURE(LeaveADeadRecord(lock, row.runner, 0644, {kRecorded}));
        }
        ASSERT_NO_FATAL_FAILURE(Plant(row, at));
        const auto planted = Listing();

        // The project opened, and the window's check: they tell what the run will; nothing is
        // moved, except a dead run's lock file of the runner's.
        std::string note;
        const ESettleDeadRun opened = OpenAs(row.runner, note);
        ExpectVictimsUntouched("the opening");
        const std::string problem = PlaceProblemAs(row.runner);
        ExpectVictimsUntouched("the check");
        // The runner's own record, followed where the group may remove any entry.
        const bool followsRecord = row.plant == EPlant::openRecord && row.outcome == kCompletes;
        if (name == kRecorded) {
            EXPECT_EQ(opened, ESettleDeadRun::settled);
            EXPECT_EQ(note, text);
            auto settled = planted;
            settled.erase(kLock);
            EXPECT_EQ(Listing(), settled);
            ASSERT_NO_FATAL_FAILURE(LeaveADeadRecord(lock, row.runner, 0644, {kRecorded}));
        } else if (followsRecord) {
            EXPECT_EQ(opened, ESettleDeadRun::settled);
            EXPECT_EQ(note, "");
            auto settled = planted;
            settled.erase(kLock);
            settled.erase(kNotesOfB);
            EXPECT_EQ(Listing(), settled);
        } else {
            EXPECT_EQ(Listing(), planted);
        }
        if (!intermediate) {
            EXPECT_EQ(problem, row.outcome == kRefused ? text : std::string());
        }
        // What is at the lock file's name, or a link not followed, is told as the project opens
        // (a file of the runner's own under that name is the runner's business).
        if (row.outcome == kRefused && (name == kLock ? row.text != kOwnLock
                                                      : Contains(row.text, "is a link that another user made"))) {
            EXPECT_EQ(opened, ESettleDeadRun::unsettled);
            EXPECT_EQ(note, text);
        }

        // The file the result replaces, whose owner (as far as the runner may give it) and mode
        // the new result takes.
        struct stat replaced {};
        const bool replaces = ::stat(mission.output.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
        const int exit = RunAs(row.runner);
        ExpectVictimsUntouched("the run");
        if (row.outcome == kRefused) {
            EXPECT_EQ(exit, 1) << lastOutput;
            EXPECT_TRUE(Contains(lastOutput, ErrorLine(text))) << text << "\n" << lastOutput;
            EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
            EXPECT_EQ(Listing(), planted);
            continue;
        }
        EXPECT_EQ(exit, 0) << lastOutput;
        if (name == kRecorded) {
            EXPECT_TRUE(Contains(lastOutput, "it is left: " + text)) << lastOutput;
        }
        // The entries planted where the run does not put a file stay as they were; the run's own
        // files take their names (beside where a link followed leads); nothing else is left.
        const bool followed = row.plant == EPlant::ownLink;
        std::vector<std::string> kept = {kResult};
        if (row.keeps)
            kept.insert(kept.end(), {kBackward, kForward});
        auto expected = planted;
        expected.erase(kLock);
        if (followsRecord)
            expected.erase(kNotesOfB);
        for (const std::string& made : kept)
            if (!followed)
                expected[made] = "";
        const auto listing = Listing();
        EXPECT_EQ(Names(listing), Names(expected)) << lastOutput;
        if (name != kResult && (!intermediate || !row.keeps) && listing.count(name) != 0) {
            EXPECT_EQ(listing.at(name), planted.at(name));
        }
        if (followed) {
            EXPECT_EQ(listing.at(kResult), planted.at(kResult));
            EXPECT_EQ(Names(Files(resultsOfPlanter)), kept);
        }
        for (const std::string& made : kept) {
            const fs::path file = (followed ? resultsOfPlanter : folder) / made;
            struct stat status {};
            ASSERT_EQ(::lstat(file.c_str(), &status), 0) << file;
            EXPECT_TRUE(S_ISREG(status.st_mode)) << file;
            EXPECT_EQ(status.st_nlink, 1u) << file;
            if (made == kResult) {
                EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(file), previous)) << file;
                ASSERT_TRUE(replaces);
                EXPECT_EQ(status.st_uid, row.runner == kR ? replaced.st_uid : row.runner) << file;
                EXPECT_EQ(status.st_mode & 07777, replaced.st_mode & 07777) << file;
            } else {
                EXPECT_EQ(status.st_uid, row.runner) << file;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Folder, PlantedNames, testing::Values(EShared::sticky, EShared::setgid),
                         [](const testing::TestParamInfo<EShared>& info) {
                             return std::string(info.param == EShared::sticky ? "Sticky" : "Setgid");
                         });

// ---------------------------------------------------------------------------------------------

// A's run, stopped once it walked its result's path, before it made anything; meanwhile B, who
// may rename entries of the group's folder, puts a folder of B's in the place of A's. The run
// goes on in the folder it walked to: its result, forward and backward files land there, and
// nothing lands in B's folder.
TEST_F(SharedFolderProgram, AFolderSwappedAfterTheWalkKeepsTheRunWhereItWalked)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    ASSERT_NO_FATAL_FAILURE(Share(EShared::setgid));
    ASSERT_NO_FATAL_FAILURE(UseEngineConfiguration(kKeepIntermediateFiles));
    const fs::path shared = mission.output.parent_path();
    const fs::path out = shared / "out";
    const fs::path walked = shared / "out-walked";
    const fs::path other = shared / "other";
    ASSERT_TRUE(CallAs(kA, [&] { return ::mkdir(out.c_str(), 0775); }));
    ASSERT_TRUE(CallAs(kB, [&] { return ::mkdir(other.c_str(), 0775); }));
    ASSERT_NO_FATAL_FAILURE(Give(out / "mission.velout", "A's older result", kUserA));
    ASSERT_NO_FATAL_FAILURE(Give(other / "mission.velout", "B's file", kUserB));
    const auto ofB = Listing(other);
    const fs::path parameters = ParametersWith(mission, dir / "out.dat", [&](auto& p) {
        p.m_outputDataFile->m_path = (out / "mission.velout").string();
    });
    ASSERT_FALSE(parameters.empty());

    testsupport::CStopAt stopAt(control.string());
    ASSERT_TRUE(stopAt.Arm("/mission.velout.lock"));
    CChildProcess run;
    ASSERT_NO_FATAL_FAILURE(StartAs(run, kUserA, stopAt.Environment(), parameters));
    ASSERT_TRUE(testsupport::WaitUntilStopped(run.Pid())) << run.Output() << run.Errors();
    ASSERT_TRUE(stopAt.Reached());
    EXPECT_EQ(Names(Listing(out)), std::vector<std::string>{"mission.velout"});
    ASSERT_TRUE(CallAs(kB, [&] { return ::rename(out.c_str(), walked.c_str()); }));
    ASSERT_TRUE(CallAs(kB, [&] { return ::rename(other.c_str(), out.c_str()); }));
    run.Signal(SIGCONT);
    EXPECT_EQ(run.Wait(std::chrono::minutes(1)), 0) << run.Output() << run.Errors();

    EXPECT_EQ(Listing(out), ofB);
    EXPECT_EQ(Names(Listing(walked)),
              (std::vector<std::string>{"mission.velout", "mission_BW.velout", "mission_FW.velout"}));
    EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(walked / "mission.velout"), previous));
}

// A result of A's that B may write but not replace (the sticky folder): B's run is refused
// before its first pass, naming A, who may replace it, and the way out; A's file is untouched.
// In the group's folder without the sticky bit B may replace it: the new result keeps its
// permissions and group, and a second name of A's keeps A's bytes.
TEST_F(SharedFolderProgram, AnotherUsersResultIsReplacedOnlyWhereThisUserMayReplaceIt)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    for (const EShared kind : {EShared::sticky, EShared::setgid}) {
        SCOPED_TRACE(kind == EShared::sticky ? "sticky" : "setgid");
        ASSERT_NO_FATAL_FAILURE(Share(kind));
        ClearResults();
        ASSERT_EQ(RunAs(kUserA), 0) << lastOutput;
        const std::string ofA = testsupport::ReadFileBytes(mission.output);
        if (kind == EShared::sticky) {
            ASSERT_EQ(ModeOf(mission.output), 0664u);
            const auto before = Listing();
            const std::string text = NotReplaceable(mission.output.string(), "50001");
            EXPECT_EQ(PlaceProblemAs(kUserB), text);
            EXPECT_EQ(RunAs(kUserB), 1) << lastOutput;
            EXPECT_TRUE(Contains(lastOutput, ErrorLine(text))) << lastOutput;
            EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
            EXPECT_EQ(Listing(), before);
            EXPECT_EQ(testsupport::ReadFileBytes(mission.output), ofA);
            continue;
        }
        ASSERT_EQ(::chmod(mission.output.c_str(), 0660), 0);
        const fs::path second = mission.output.parent_path() / "kept-by-A.velout";
        ASSERT_TRUE(CallAs(kUserA, [&] { return ::link(mission.output.c_str(), second.c_str()); }));
        auto before = Listing();
        EXPECT_EQ(PlaceProblemAs(kUserB), "");
        EXPECT_EQ(RunAs(kUserB), 0) << lastOutput;
        struct stat status {};
        ASSERT_EQ(::lstat(mission.output.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, kUserB);
        EXPECT_EQ(status.st_gid, kGroup);
        EXPECT_EQ(status.st_mode & 07777, 0660u);
        EXPECT_EQ(status.st_nlink, 1u);
        EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(mission.output), ofA));
        EXPECT_EQ(testsupport::ReadFileBytes(second), ofA);
        EXPECT_EQ(Names(Listing()), Names(before));
    }
}

// A's run killed as it makes its first result: B's runs, root's, and their openings of the
// project are refused, naming A's lock file and A, and leave everything as it was; so does B's run
// when A's lock file cannot even be read (made so by hand). A's opening settles it: nothing of
// the dead run is left, and B's run then goes.
TEST_F(SharedFolderProgram, AnotherUsersDeadRunIsThatUsersToSettle)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    for (const EShared kind : {EShared::sticky, EShared::setgid}) {
        SCOPED_TRACE(kind == EShared::sticky ? "sticky" : "setgid");
        ASSERT_NO_FATAL_FAILURE(Share(kind));
        ClearResults();
        const auto inputs = Listing();
        const fs::path lock = mission.output.string() + ".lock";
        {
            testsupport::CStopAt stopAt(control.string());
            ASSERT_TRUE(stopAt.Arm("/.mission.velout.*"));
            CChildProcess killed;
            ASSERT_NO_FATAL_FAILURE(StartAs(killed, kUserA, stopAt.Environment()));
            ASSERT_TRUE(testsupport::WaitUntilStopped(killed.Pid())) << killed.Output() << killed.Errors();
            ASSERT_TRUE(stopAt.Reached());
            killed.Signal(SIGKILL);
            EXPECT_EQ(killed.Wait(), -1000 - SIGKILL);
        }
        auto left = Listing();
        ASSERT_EQ(left.count(lock.filename().string()), 1u);
        ASSERT_GT(left.size(), inputs.size() + 1) << "the forward and backward files";

        for (const uid_t user : {kUserB, kRoot}) {
            SCOPED_TRACE(user == kRoot ? "root" : "B");
            const std::string text =
                AnotherUsersDeadRun(lock.string(), user == kUserB && kind == EShared::sticky ? kOnlyAMayRemoveIt
                                                                                             : OrRemoveIt(NamedBy(lock)));
            EXPECT_EQ(RunAs(user), 1) << lastOutput;
            EXPECT_TRUE(Contains(lastOutput, ErrorLine(text))) << lastOutput;
            EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
            EXPECT_EQ(PlaceProblemAs(user), text);
            std::string note;
            EXPECT_EQ(OpenAs(user, note), ESettleDeadRun::unsettled);
            EXPECT_EQ(note, text);
            EXPECT_EQ(Listing(), left);
        }
        // A lock file B may not read still names its owner, and may be a live run's: nothing
        // advises removing it.
        ASSERT_EQ(::chmod(lock.c_str(), 0600), 0);
        left = Listing();
        EXPECT_EQ(RunAs(kUserB), 1) << lastOutput;
        EXPECT_TRUE(Contains(lastOutput, ErrorLine("The result's lock file cannot be opened: " + lock.string() +
                                                   ": Permission denied (owner 50001). It may be held by a run that "
                                                   "still goes: it goes when that run ends, or with that user's "
                                                   "next run or opening of the project; or " + kSaveAs)))
            << lastOutput;
        EXPECT_EQ(Listing(), left);
        ASSERT_EQ(::chmod(lock.c_str(), 0644), 0);

        std::string note;
        EXPECT_EQ(OpenAs(kUserA, note), ESettleDeadRun::settled);
        EXPECT_EQ(note, "");
        EXPECT_EQ(Listing(), inputs);
        EXPECT_EQ(RunAs(kUserB), 0) << lastOutput;
    }
}

// A's run, stopped as it makes its new result in the group's folder, where B may remove its files,
// as B sees it through a /proc that shows each user only their own processes: a process that cannot
// be seen has not ended. B's run and B's opening find the result being written and change nothing;
// A's run then completes. A dead run's record of A's whose number a live process of A's (a shell)
// has looks the same to B, but no lock tells it: B is refused with the ways out that work, and A's
// opening settles it.
TEST_F(SharedFolderProgram, ALiveRunHiddenFromTheUserHoldsTheResult)
{
    std::string why;
    if (WithProcessesHidden([](std::string&) { return 0; }, why) != 0)
        GTEST_SKIP() << why;
    ASSERT_NO_FATAL_FAILURE(Write(true));
    ASSERT_NO_FATAL_FAILURE(Share(EShared::setgid));
    testsupport::CStopAt stopAt(control.string());
    ASSERT_TRUE(stopAt.Arm("/.mission.velout.*"));
    CChildProcess running;
    ASSERT_NO_FATAL_FAILURE(StartAs(running, kA, stopAt.Environment()));
    ASSERT_TRUE(testsupport::WaitUntilStopped(running.Pid())) << running.Output() << running.Errors();
    ASSERT_TRUE(stopAt.Reached());

    // B, who cannot see A's processes, is refused with `words` after the result's name; B's opening
    // finds the run busy; nothing changes.
    const auto refusedToB = [&](const std::string& words) {
        const auto before = Listing();
        std::string told;
        EXPECT_EQ(WithProcessesHidden(
                      [&](std::string& text) {
                          const int exit = RunAs(kB);
                          text = lastOutput;
                          return exit;
                      },
                      told),
                  1)
            << told;
        EXPECT_TRUE(Contains(told, ErrorLine("The output file is being written by another run: " +
                                             mission.output.string() + " (user 50001)" + words)))
            << told;
        EXPECT_FALSE(Contains(told, "Starting simulation")) << told;
        EXPECT_EQ(WithProcessesHidden([&](std::string& note) { return static_cast<int>(OpenAs(kB, note)); }, told),
                  static_cast<int>(ESettleDeadRun::busy))
            << told;
        EXPECT_EQ(Listing(), before);
    };
    refusedToB(". Wait for it to end, or " + kSaveAs);

    running.Signal(SIGCONT);
    ASSERT_EQ(running.Wait(std::chrono::minutes(1)), 0) << running.Output() << running.Errors();
    EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(mission.output), previous));

    ASSERT_NO_FATAL_FAILURE(KillARunAs(kA));
    const fs::path lock = mission.output.string() + ".lock";
    CChildProcess shell;
    As(shell, kA);
    ASSERT_TRUE(shell.Start({"/bin/sleep", "60"}));
    Metier_Velmar::SRunRecord record;
    ASSERT_EQ(Metier_Velmar::ParseRunRecord(testsupport::ReadFileBytes(lock), record),
              Metier_Velmar::ERecordText::ours);
    record.owner.pid = shell.Pid();
    ASSERT_TRUE(testsupport::RewriteFileInPlace(lock, Metier_Velmar::FormatRunRecord(record)));
    refusedToB(". Its process is hidden from you: its lock file goes when that run ends, or with that user's next "
               "run or opening of the project; or " +
               kSaveAs);
    std::string note;
    EXPECT_EQ(OpenAs(kA, note), ESettleDeadRun::settled) << note;
    EXPECT_FALSE(fs::exists(lock));
    shell.Signal(SIGKILL);
    shell.Wait();
}

// A's run killed as it makes its result, in the folder with the sticky bit; B holds a lock on A's
// dead run's lock file, as any user who may read a file may (or B's process that took it forked and
// ended, its child holding it: the system names the ended one as holder). That keeps nothing of
// A's back: A's opening settles the dead run and A's next run after another kill completes, a
// copy of the lock file taking its name first in one step (where names cannot be exchanged, by a
// rename over it). Where even that cannot be done, A's run is refused saying that the lock file is
// A's own, to remove by hand, and nothing of the dead run is removed.
TEST_F(SharedFolderProgram, AnotherUsersLockOnTheUsersDeadRunKeepsNothingBack)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    ASSERT_NO_FATAL_FAILURE(Share(EShared::sticky));
    const auto inputs = Listing();
    const fs::path lock = mission.output.string() + ".lock";
    using testsupport::EHold;
    const std::string noExchange = "exchange:mission.velout.lock=EINVAL";
    const struct {
        const char* name;
        EHold how;
        std::string faults; // of A's run; none for the opening
        bool replaced;
    } cases[] = {
        {"held", EHold::locked, "", true},
        {"held by a child of a process that ended", EHold::inherited, "", true},
        {"held, names not exchanged", EHold::locked, noExchange, true},
        {"held by a child of a process that ended, names not exchanged", EHold::inherited, noExchange, true},
        {"held, the lock file not replaced", EHold::locked, noExchange + ";rename:mission.velout.lock=EIO", false},
    };
    for (const auto& c : cases) {
        for (const bool opening : {true, false}) {
            if (opening && !c.faults.empty())
                continue;
            SCOPED_TRACE(std::string(c.name) + (opening ? ", A's opening" : ", A's run"));
            ClearResults();
            ASSERT_NO_FATAL_FAILURE(KillARunAs(kUserA));
            ASSERT_TRUE(fs::exists(lock));
            testsupport::CFileHolder holder(lock.string(), c.how, kUserB, kGroup);
            ASSERT_GT(holder.Pid(), 0);
            if (opening) {
                std::string note;
                EXPECT_EQ(OpenAs(kUserA, note), ESettleDeadRun::settled) << note;
                EXPECT_EQ(note, "");
                EXPECT_EQ(Listing(), inputs);
                continue;
            }
            const auto left = Listing();
            const std::string named = NamedBy(lock);
            if (!c.faults.empty())
                environment = testsupport::CFaults(c.faults).Environment();
            const int exit = RunAs(kUserA);
            environment.clear();
            if (!c.replaced) {
                EXPECT_EQ(exit, 1) << lastOutput;
                EXPECT_TRUE(Contains(lastOutput, NotReplacedLine(lock, holder.Pid(), named))) << lastOutput;
                EXPECT_EQ(Listing(), left);
                continue;
            }
            EXPECT_EQ(exit, 0) << lastOutput;
            EXPECT_FALSE(Contains(lastOutput, "message 2 ")) << lastOutput;
            EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(mission.output), previous));
            auto names = Names(inputs);
            names.push_back("mission.velout");
            std::sort(names.begin(), names.end());
            EXPECT_EQ(Names(Listing()), names);
        }
    }
}

// A writable result in a folder this user may not write cannot be replaced: refused before the
// first pass.
TEST_F(SharedFolderProgram, AWritableResultInAFolderThatIsNotIsRefusedFirst)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    ASSERT_NO_FATAL_FAILURE(Share());
    const fs::path folder = mission.output.parent_path();
    ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    ASSERT_EQ(::chmod(mission.output.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    before = Listing();
    ASSERT_EQ(RunAs(kUserA), 1) << lastOutput;
    EXPECT_TRUE(Contains(lastOutput, ErrorLine("The result's folder cannot be written: " + folder.string() +
                                               ": Permission denied")))
        << lastOutput;
    EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
    EXPECT_EQ(Listing(), before);
}

}  // namespace
