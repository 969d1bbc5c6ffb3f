#include "platform/StagedOutput.h"

#include "platform/FileIdentity.h"
#include "platform/FolderEntry.h"
#include "platform/FolderTree.h"
#include "platform/Pipe.h"
#include "platform/UserName.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
enum class EStep
{
    check,       // only whether every name can be given
    attributes,  // a file that replaces a file takes its permissions
    move,
};

// The permissions of the file `name` in `to` (read without opening it where it cannot be read)
// given to the file `name` in `from`.
void TakeAttributes(int from, int to, const std::string& name)
{
    int earlier = OpenEntry(to, name, O_RDONLY);
    if (earlier < 0)
        earlier = ::openat(to, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    const int made = OpenEntry(from, name, O_RDONLY);
    if (earlier >= 0 && made >= 0)
        (void)CopyFileAttributes(earlier, made);
    for (const int fd : {earlier, made})
        if (fd >= 0)
            ::close(fd);
}

// Whether `cause` refused replacing `there` as another user's file in a folder with the sticky bit.
bool IsStickyRefusal(const SPathStatus& there, int cause)
{
    return cause == EPERM && there.exists && there.owner != ::geteuid();
}

// "<path>: <reason>", and for another user's file in a folder with the sticky bit whose it is and who
// may replace it.
std::string Refusal(const std::string& path, const SPathStatus& there, int cause)
{
    std::string text = path + ": " + std::strerror(cause);
    if (IsStickyRefusal(there, cause))
        text += ": it is a file of user " + UserName(there.owner) +
                ", in a folder with the sticky bit, where only its owner or the folder's may replace it";
    return text;
}

// Gives each of `names` in `from` its name in `to`, or at an earlier step prepares that: a file
// replaces a file of that name, a folder takes a free name or its content goes into the folder of
// that name. `shown` is `to`'s path for messages, ended by a slash (or empty). False with
// "<path>: <reason>".
bool PlaceEntries(int from, int to, const std::vector<std::string>& names, EStep step, const std::string& shown,
                  std::string& reason)
{
    for (const std::string& name : names)
    {
        const auto refuse = [&](int cause) {
            reason = shown + name + ": " + std::strerror(cause);
            return false;
        };
        SPathStatus ours, there;
        if (!QueryEntryStatus(from, name, ours))
            return refuse(errno);
        const bool taken = QueryEntryStatus(to, name, there);
        if (!taken && errno != ENOENT)
            return refuse(errno);
        if (taken && ours.IsFolder() && there.IsFolder())
        {
            const int inner = OpenEntry(from, name, O_RDONLY | O_DIRECTORY);
            const int into = OpenEntry(to, name, O_RDONLY | O_DIRECTORY);
            std::vector<std::string> innerNames;
            const bool opened = inner >= 0 && into >= 0 && ListEntries(inner, innerNames);
            const int cause = errno;
            const bool placed = opened && PlaceEntries(inner, into, innerNames, step, shown + name + "/", reason);
            for (const int fd : {inner, into})
                if (fd >= 0)
                    ::close(fd);
            if (!opened)
                return refuse(cause);
            if (!placed)
                return false;
            continue;
        }
        if (taken)
        {
            if (ours.IsFolder())
                return refuse(ENOTDIR);
            if (there.IsFolder())
                return refuse(EISDIR);
            int cause = 0;
            if (step == EStep::check && !MayReplaceEntry(to, there, cause))
            {
                reason = Refusal(shown + name, there, cause);
                return false;
            }
            if (step == EStep::attributes && ours.IsRegular() && there.IsRegular())
                TakeAttributes(from, to, name);
        }
        else if (step == EStep::check && ::faccessat(to, ".", W_OK | X_OK, AT_EACCESS) != 0)
            return refuse(errno);
        if (step == EStep::move && ::renameat(from, name.c_str(), to, name.c_str()) != 0)
            return refuse(errno);
    }
    return true;
}

// A path's form: each run of digits stands for any number ("5/16/10.pbf" and "6/3/1.pbf" are of
// one form).
std::string Form(const std::string& path)
{
    std::string form;
    for (std::size_t i = 0; i < path.size(); ++i)
    {
        const bool digit = path[i] >= '0' && path[i] <= '9';
        if (!digit)
            form += path[i];
        else if (i == 0 || !(path[i - 1] >= '0' && path[i - 1] <= '9'))
            form += '\x01';
    }
    return form;
}

// The files of a folder output, by their paths in it, and the forms of them and of their folders.
struct SFolderOutput
{
    std::set<std::string> files;
    std::set<std::string> forms;
    std::set<std::string> folderForms;
};

void CollectFiles(int folder, const std::string& prefix, SFolderOutput& output)
{
    std::vector<std::string> names;
    ListEntries(folder, names);
    for (const std::string& name : names)
    {
        SPathStatus status;
        if (!QueryEntryStatus(folder, name, status))
            continue;
        const std::string path = prefix + name;
        if (status.IsFolder())
        {
            output.folderForms.insert(Form(path));
            const int inner = OpenEntry(folder, name, O_RDONLY | O_DIRECTORY);
            if (inner >= 0)
            {
                CollectFiles(inner, path + "/", output);
                ::close(inner);
            }
            continue;
        }
        output.files.insert(path);
        output.forms.insert(Form(path));
    }
}

// Removes from a folder output the files of the new output's forms that it did not make, and the
// folders of its forms that this leaves empty.
void RemoveEarlierFiles(int folder, const std::string& prefix, const SFolderOutput& output)
{
    std::vector<std::string> names;
    ListEntries(folder, names);
    for (const std::string& name : names)
    {
        SPathStatus status;
        if (!QueryEntryStatus(folder, name, status))
            continue;
        const std::string path = prefix + name;
        if (status.IsFolder())
        {
            if (output.folderForms.count(Form(path)) == 0)
                continue;
            const int inner = OpenEntry(folder, name, O_RDONLY | O_DIRECTORY);
            if (inner < 0)
                continue;
            RemoveEarlierFiles(inner, path + "/", output);
            const bool still = IsEntry(inner, folder, name);
            ::close(inner);
            if (still)
                ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);  // only when it is empty
        }
        else if (output.files.count(path) == 0 && output.forms.count(Form(path)) != 0)
            ::unlinkat(folder, name.c_str(), 0);
    }
}

std::string Shown(const CFolder& folder) { return folder.Path().empty() ? std::string(".") : folder.Path(); }

// The folder in `folder` that holds `path` (names joined by '/', none followed through a link),
// opened, and the last name; not open (errno kept) when a folder on the way cannot be opened.
CUniqueFd OpenHolder(int folder, const std::string& path, std::string& name)
{
    CUniqueFd holder(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    std::size_t start = 0;
    for (std::size_t slash = path.find('/'); holder.IsOpen(); slash = path.find('/', start))
    {
        name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (name.empty() || name == "." || name == "..")
        {
            holder.Reset();
            errno = EINVAL;
            break;
        }
        if (slash == std::string::npos)
            break;
        const int inner = OpenEntry(holder.Get(), name, O_RDONLY | O_DIRECTORY);
        const int cause = errno;
        holder.Reset(inner);
        errno = cause;
        start = slash + 1;
    }
    return holder;
}

// What `path` in `folder` names (see OpenHolder); false when nothing.
bool QueryHeldStatus(int folder, const std::string& path, SPathStatus& status)
{
    std::string name;
    const CUniqueFd holder = OpenHolder(folder, path, name);
    return holder.IsOpen() && QueryEntryStatus(holder.Get(), name, status);
}

// What `path`, opened as the system opens it, is when it is a pipe or a socket (a link such as
// /dev/stdout, which only the system can follow, leads there); empty otherwise.
std::string PipeKind(const std::string& path)
{
    SPathStatus status;
    if (!QueryPathStatus(path, status))
        return {};
    return S_ISFIFO(status.mode) ? "a pipe" : S_ISSOCK(status.mode) ? "a socket" : "";
}

std::string PipeRefused(const std::string& path, const std::string& kind)
{
    return path + " is " + kind + ": it cannot take the output, which is made beside its name and then takes the " +
           "name whole; give the path of a file";
}

// Why the output cannot be made at `name` in the folder: the folder cannot be written (named), or
// `name` is another user's file in a sticky folder (the user named).
std::string NotReplaceable(const SWalkedPath& place, const SPathStatus& there, int cause)
{
    if (IsStickyRefusal(there, cause))
        return Refusal(place.path, there, cause);
    return Shown(place.folder) + ": " + std::strerror(cause) +
           " (the output's folder: the output is made there, beside its name, then takes the name)";
}
}  // namespace

bool CStagedOutput::Make(const std::string& path, EOutputForm form, std::string& reason)
{
    Discard();
    const auto fail = [&](std::string why) {
        reason = std::move(why);
        Discard();
        return false;
    };
    SRefusedLink refused;
    std::string why;
    if (!WalkPath(path, m_place, why, refused))
    {
        if (!refused.path.empty())
            return fail(refused.path + ": a link of user " + UserName(refused.owner) +
                        " in a folder other users may write is not followed");
        if (const std::string kind = PipeKind(path); !kind.empty())
            return fail(PipeRefused(path, kind));
        const std::string stopped =
            !m_place.path.empty() ? m_place.path : std::filesystem::path(path).parent_path().string();
        return fail((stopped.empty() ? std::string(".") : stopped) + ": " + why);
    }
    const std::string& name = m_place.name;
    const int at = m_place.folder.Descriptor();
    const std::string& shown = m_place.path;
    if (name.empty() || name == "." || name == "..")
        return fail(path + " is a folder");
    SPathStatus there;
    if (QueryEntryStatus(at, name, there))
    {
        int cause = 0;
        if (there.IsFolder())
        {
            if (form == EOutputForm::file)
                return fail(shown + " is a folder");
        }
        else if (!there.IsRegular())
            return fail(shown + " is not a regular file");
        else if (IsWriteProtected(at, name, there))
            return fail(shown + " is write-protected");
        else if (!MayReplaceEntry(at, there, cause))
            return fail(NotReplaceable(m_place, there, cause));
    }
    else if (errno != ENOENT)
        return fail(shown + ": " + std::strerror(errno));
    else if (const std::string kind = PipeKind(path); !kind.empty())
        return fail(PipeRefused(path, kind));
    if (::faccessat(at, ".", W_OK | X_OK, AT_EACCESS) != 0)
    {
        const int cause = errno;
        return fail(NotReplaceable(m_place, SPathStatus(), cause));
    }

    RemoveDeadStagings(at, name);
    if (!m_staging.Make(at, name))
        return fail(Shown(m_place.folder) + ": " + std::strerror(errno));
    // Through its descriptor a library writes in the folder made, whatever a name on the way comes
    // to mean meanwhile; by its path where the system shows no descriptors.
    const std::string pinned = "/proc/self/fd/" + std::to_string(m_staging.Output());
    const std::string named = m_place.folder.PathOf(m_staging.Name() + "/output");
    SPathStatus throughPin, held;
    const bool pin = QueryPathStatus(pinned, throughPin) && QueryOpenStatus(m_staging.Output(), held) &&
                     throughPin.IsSameFile(held);
    m_path = (pin ? pinned : named) + "/" + name;
    m_stagedPrefixes = {pinned + "/", named + "/"};
    return true;
}

int CStagedOutput::CreateFile()
{
    if (!m_staging.IsMade())
    {
        errno = EBADF;
        return -1;
    }
    return OpenEntry(m_staging.Output(), m_place.name, O_RDWR | O_CREAT | O_EXCL, 0666);
}

std::string CStagedOutput::ShownPath(const std::string& part) const { return m_place.folder.PathOf(part); }

std::string CStagedOutput::PlacedFolder() const
{
    const int fd = m_place.folder.Descriptor();
    const std::string pinned = "/proc/self/fd/" + std::to_string(fd);
    SPathStatus throughPin, held;
    if (QueryPathStatus(pinned, throughPin) && QueryOpenStatus(fd, held) && throughPin.IsSameFile(held))
        return pinned + "/";
    const std::string named = Shown(m_place.folder);
    return named.ends_with('/') ? named : named + "/";
}

bool CStagedOutput::CheckParts(const std::vector<std::string>& parts, std::string& reason) const
{
    for (const std::string& part : parts)
    {
        std::string name;
        const CUniqueFd holder = OpenHolder(m_place.folder.Descriptor(), part, name);
        SPathStatus there;
        std::string why;
        int cause = 0;
        if (holder.IsOpen() && QueryEntryStatus(holder.Get(), name, there) && !there.IsFolder())
        {
            if (there.IsRegular() && IsWriteProtected(holder.Get(), name, there))
                why = " is write-protected";
            else if (!MayReplaceEntry(holder.Get(), there, cause))
            {
                reason = Refusal(m_place.folder.PathOf(part), there, cause);
                return false;
            }
        }
        if (!why.empty())
        {
            reason = m_place.folder.PathOf(part) + why;
            return false;
        }
    }
    return true;
}

std::string CStagedOutput::Unstaged(std::string text) const
{
    if (!m_staging.IsMade())
        return text;
    const std::string folder = m_place.folder.PathOf("");
    for (const std::string& prefix : m_stagedPrefixes)
        for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + folder.size()))
            text.replace(at, prefix.size(), folder);
    return text;
}

bool CStagedOutput::Commit(const std::vector<std::string>& stale, std::string& reason)
{
    const int folder = m_place.folder.Descriptor();
    const int staged = m_staging.Output();
    const auto refuse = [&](const std::string& name, int cause) {
        reason = m_place.folder.PathOf(name) + ": " + std::strerror(cause);
        return false;
    };
    std::vector<std::string> made;
    if (!m_staging.IsMade())
        return refuse(m_place.name, EBADF);
    if (!ListEntries(staged, made))
        return refuse(m_place.name, errno);
    if (made.empty())
        return refuse(m_place.name, ENOENT);
    // The output's own name last: its parts are in place when it is.
    std::stable_partition(made.begin(), made.end(), [this](const std::string& name) { return name != m_place.name; });
    const std::string shown = m_place.folder.PathOf("");
    if (!PlaceEntries(staged, folder, made, EStep::check, shown, reason))
        return false;
    std::vector<std::string> gone;
    for (const std::string& name : stale)
    {
        SPathStatus ours, there;
        std::string leaf;
        if (QueryHeldStatus(staged, name, ours))
            continue;
        const CUniqueFd holder = OpenHolder(folder, name, leaf);
        if (!holder.IsOpen() || !QueryEntryStatus(holder.Get(), leaf, there) || there.IsFolder())
            continue;
        int cause = 0;
        if (!MayReplaceEntry(holder.Get(), there, cause))
        {
            reason = Refusal(m_place.folder.PathOf(name), there, cause);
            return false;
        }
        gone.push_back(name);
    }
    // A folder that goes into the folder of its name: what it holds, to tell the earlier output's
    // files there.
    std::vector<std::pair<std::string, SFolderOutput>> merged;
    for (const std::string& name : made)
    {
        SPathStatus ours, there;
        if (!QueryEntryStatus(staged, name, ours) || !ours.IsFolder() || !QueryEntryStatus(folder, name, there) ||
            !there.IsFolder())
            continue;
        const int inner = OpenEntry(staged, name, O_RDONLY | O_DIRECTORY);
        if (inner < 0)
            return refuse(name, errno);
        merged.emplace_back(name, SFolderOutput());
        CollectFiles(inner, "", merged.back().second);
        ::close(inner);
    }

    if (!PlaceEntries(staged, folder, made, EStep::attributes, shown, reason))
        return false;
    // On disk before it takes the names, so that a crash leaves the earlier output or the new one.
    for (const std::string& name : made)
        if (!SyncEntry(staged, name))
            return refuse(name, errno);
    if (!PlaceEntries(staged, folder, made, EStep::move, shown, reason))
        return false;
    for (const std::string& name : gone)
    {
        std::string leaf;
        const CUniqueFd holder = OpenHolder(folder, name, leaf);
        if ((!holder.IsOpen() || ::unlinkat(holder.Get(), leaf.c_str(), 0) != 0) && errno != ENOENT)
            return refuse(name, errno);
    }
    for (const auto& [name, output] : merged)
    {
        const int into = OpenEntry(folder, name, O_RDONLY | O_DIRECTORY);
        if (into >= 0)
        {
            RemoveEarlierFiles(into, "", output);
            ::close(into);
        }
    }
    // The folder is not synced: until its entries reach the disk, a power cut leaves the earlier
    // output, which is as whole as the new one.
    return true;
}

void CStagedOutput::Discard()
{
    m_staging.Remove();
    m_place.folder.Close();
    m_place.name.clear();
    m_place.path.clear();
    m_path.clear();
    m_stagedPrefixes.clear();
}

}  // namespace platform
