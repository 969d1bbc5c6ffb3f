/*
 * Resolves a path one name at a time through descriptors opened with O_PATH relative to the folder
 * before, so each step acts on the object just checked. Names wait in a deque; a link's target is
 * split and put in front of the names left, and an absolute target restarts at the root. CHeld
 * owns the descriptor of the current folder and of each entry. `shown` keeps the folders passed as
 * text for messages and the final path, ".." folding back its last name.
 */
#include "platform/PathWalk.h"

#include "platform/FolderEntry.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

// As many links as the system itself follows in one lookup.
constexpr int kMaxLinks = 40;

// Sole owner of one descriptor, closed on Reset or destruction; Release hands it over unclosed, as
// when an entry becomes the current folder.
class CHeld
{
public:
    CHeld() = default;
    CHeld(const CHeld&) = delete;
    CHeld& operator=(const CHeld&) = delete;
    ~CHeld() { Reset(-1); }
    void Reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int Get() const { return m_fd; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd = -1;
};

int OpenAt(int folder, const char* name, int flags)
{
    int fd = -1;
    // openat is retried while interrupted by a signal; O_CLOEXEC keeps each descriptor from
    // passing to a program started by exec.
    do
        fd = ::openat(folder, name, flags | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The names of `text`; an empty name last where it ends as a folder ("/", ".", "..").
std::deque<std::string> Split(const std::string& text)
{
    std::deque<std::string> names;
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t slash = text.find('/', start);
        const std::size_t end = slash == std::string::npos ? text.size() : slash;
        const std::string name = text.substr(start, end - start);
        // Empty names from repeated slashes and "." are dropped while ".." stays for the walk:
        // "a//./b/.." gives a, b, .., then an empty name.
        if (!name.empty() && name != ".")
            names.push_back(name);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    const std::size_t lastSlash = text.find_last_of('/');
    const std::string last = lastSlash == std::string::npos ? text : text.substr(lastSlash + 1);
    // The trailing empty name makes the path end at a folder: "a/b/" walks into b and returns it
    // with an empty name, where "a/b" returns folder a with name b.
    if (last.empty() || last == "." || last == "..")
        names.push_back({});
    return names;
}

std::string Join(const std::vector<std::string>& names, bool absolute)
{
    // Names are joined with single slashes, so ["a","b"] gives "/a/b" or "a/b", and no names give
    // "/" or "".
    std::string text = absolute ? "/" : "";
    for (const std::string& name : names)
    {
        if (!text.empty() && text.back() != '/')
            text += '/';
        text += name;
    }
    return text;
}

// The effective user id is compared, so a set-user-id program trusts the links of the user it runs
// as.
bool IsTrusted(const struct stat& link, const struct stat& folder)
{
    const uid_t user = ::geteuid();
    return link.st_uid == user || link.st_uid == 0 || link.st_uid == folder.st_uid ||
           (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

bool WalkPath(const std::string& path, SWalkedPath& walked, std::string& reason, SRefusedLink& refused)
{
    // Every output is cleared first so a refusal or failure leaves nothing of an earlier walk.
    walked.folder.Close();
    walked.name.clear();
    walked.path.clear();
    reason.clear();
    refused = {};
    bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string> shown;
    std::string name;
    // The reason, and in `walked.path` where the walk stopped (`name` in the folder reached).
    const auto fail = [&](int error) {
        reason = std::strerror(error);
        walked.path = Join(shown, absolute);
        if (!name.empty())
            walked.path += walked.path.empty() || walked.path.back() == '/' ? name : "/" + name;
        return false;
    };
    if (path.empty())
        return fail(ENOENT);

    std::deque<std::string> rest = Split(path);
    CHeld folder;
    // The start matches the path's first character; a relative link target later continues from
    // the folder the link was found in.
    folder.Reset(OpenAt(AT_FDCWD, absolute ? "/" : ".", O_PATH | O_DIRECTORY));
    if (folder.Get() < 0)
        return fail(errno);
    int links = 0;
    while (!rest.empty())
    {
        name = rest.front();
        rest.pop_front();
        const bool last = rest.empty();
        if (name.empty())
            continue;
        if (name == "..")
        {
            // ".." is opened from the held descriptor, so it reaches the real parent of where the
            // walk is, even after a linked folder.
            const int parent = OpenAt(folder.Get(), "..", O_PATH | O_DIRECTORY);
            if (parent < 0)
                return fail(errno);
            folder.Reset(parent);
            // In the text, ".." removes the last shown name; with none left it is kept for a
            // relative path and dropped at the root, whose parent is itself.
            if (!shown.empty() && shown.back() != "..")
                shown.pop_back();
            else if (!absolute)
                shown.push_back("..");
            continue;
        }
        CHeld entry;
        // O_NOFOLLOW with O_PATH opens a link itself instead of failing, so fstat sees the link
        // and not its target.
        entry.Reset(OpenAt(folder.Get(), name.c_str(), O_PATH | O_NOFOLLOW));
        if (entry.Get() < 0)
        {
            if (errno == ENOENT && last)
                break; // the file it would create
            return fail(errno);
        }
        struct stat status {};
        if (::fstat(entry.Get(), &status) != 0)
            return fail(errno);
        if (S_ISLNK(status.st_mode))
        {
            struct stat held {};
            if (::fstat(folder.Get(), &held) != 0)
                return fail(errno);
            // A refusal returns with `reason` empty, which tells it from a system error;
            // MayReplaceEntry says whether this user could remove the link.
            if (!IsTrusted(status, held))
            {
                refused.path = Join(shown, absolute);
                refused.path += refused.path.empty() || refused.path.back() == '/' ? name : "/" + name;
                refused.owner = status.st_uid;
                refused.folderOwner = held.st_uid;
                SPathStatus link;
                link.exists = true;
                link.owner = status.st_uid;
                int ignored = 0;
                refused.removable = MayReplaceEntry(folder.Get(), link, ignored);
                return false;
            }
            // The count rises before the link is read, so the 41st link fails with ELOOP.
            if (++links > kMaxLinks)
                return fail(ELOOP);
            std::vector<char> target(PATH_MAX + 1);
            // An empty name makes readlinkat read the link the O_PATH descriptor holds, so the
            // link read is the one checked.
            const ssize_t size = ::readlinkat(entry.Get(), "", target.data(), target.size());
            if (size < 0)
                return fail(errno);
            // A target as long as the buffer may be cut short and is refused; an empty target is
            // treated as missing.
            if (size == 0 || static_cast<std::size_t>(size) >= target.size())
                return fail(size == 0 ? ENOENT : ENAMETOOLONG);
            const std::string text(target.data(), static_cast<std::size_t>(size));
            std::deque<std::string> parts = Split(text);
            // The target's names go before those left: link b pointing to "x/y" in "a/b/c" leaves
            // x, y, c to walk from folder a.
            rest.insert(rest.begin(), parts.begin(), parts.end());
            if (text.front() == '/')
            {
                folder.Reset(OpenAt(AT_FDCWD, "/", O_PATH | O_DIRECTORY));
                if (folder.Get() < 0)
                    return fail(errno);
                absolute = true;
                shown.clear();
            }
            name.clear();
            continue;
        }
        // The last name is not opened further: file or folder, it is returned as the name in the
        // folder reached.
        if (last)
            break;
        if (!S_ISDIR(status.st_mode))
            return fail(ENOTDIR);
        // The entry held is the folder itself: no name is looked up again.
        folder.Reset(entry.Release());
        shown.push_back(name);
    }
    // A real descriptor of the folder reached, for the work done in it.
    const int opened = OpenAt(folder.Get(), ".", O_RDONLY | O_DIRECTORY);
    if (opened < 0)
    {
        name.clear(); // the folder itself
        return fail(errno);
    }
    const std::string folderPath = Join(shown, absolute);
    // `walked.path` is built from the shown names through the folder's PathOf, links replaced by
    // where they led.
    walked.folder.Adopt(opened, folderPath);
    walked.name = name;
    walked.path = walked.folder.PathOf(name);
    return true;
}

}  // namespace platform
