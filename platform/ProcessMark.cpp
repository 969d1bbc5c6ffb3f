#include "platform/ProcessMark.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <sstream>

#include <dirent.h>
#include <unistd.h>

namespace platform
{

namespace
{

std::string FirstLine(const char* path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string BootId()
{
    return FirstLine("/proc/sys/kernel/random/boot_id");
}

std::string HostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    return ::gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

// The machine's id and its host name: machines made from one image may share the id.
std::string Machine()
{
    std::string id = FirstLine("/etc/machine-id");
    if (id.empty())
        id = FirstLine("/var/lib/dbus/machine-id");
    return id + "/" + HostName();
}

// The inode of the process-number space ("pid:[4026531836]"); 0 when it cannot be read.
std::uint64_t PidSpace()
{
    char text[64] = {};
    const ssize_t length = ::readlink("/proc/self/ns/pid", text, sizeof text - 1);
    if (length <= 0)
        return 0;
    const std::string link(text, static_cast<std::size_t>(length));
    const std::size_t open = link.find('[');
    try
    {
        return open == std::string::npos ? 0 : std::stoull(link.substr(open + 1));
    }
    catch (...)
    {
        return 0;
    }
}

// Field 22 of /proc/<pid>/stat, after the command in parentheses; -1 when unreadable, or when
// the process has ended and only waits to be reaped.
std::int64_t StartTime(const std::string& statPath)
{
    std::ifstream in(statPath);
    std::string line;
    std::getline(in, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // State is field 3; start time is field 22.
    for (int index = 3; index <= 22; ++index)
    {
        if (!(fields >> field))
            return -1;
        if (index == 3 && (field == "Z" || field == "X"))
            return -1;
    }
    try
    {
        return static_cast<std::int64_t>(std::stoull(field));
    }
    catch (...)
    {
        return -1;
    }
}

}  // namespace

SProcessMark CurrentProcessMark()
{
    SProcessMark mark;
    mark.boot = BootId();
    mark.pid = ::getpid();
    mark.start = static_cast<std::uint64_t>(std::max<std::int64_t>(StartTime("/proc/self/stat"), 0));
    mark.machine = Machine();
    mark.space = PidSpace();
    mark.host = HostName();
    return mark;
}

std::int64_t ProcessUser(std::int64_t pid)
{
    if (pid <= 0)
        return -1;
    // "Uid:\t<real>\t<effective>\t<saved>\t<file system>"
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Uid:", 0) == 0)
        {
            std::istringstream fields(line.substr(4));
            std::int64_t real = -1;
            std::int64_t effective = -1;
            return fields >> real >> effective ? effective : -1;
        }
    return -1;
}

std::string ProcessProgram(std::int64_t pid)
{
    return pid > 0 ? FirstLine(("/proc/" + std::to_string(pid) + "/comm").c_str()) : std::string();
}

bool MayHaveOpen(std::int64_t pid, const SFileIdentity& file, const std::string& name)
{
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* open = pid > 0 ? ::opendir(folder.c_str()) : nullptr;
    if (open == nullptr)
        return pid > 0 && errno != ENOENT;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    bool found = false;
    for (const dirent* entry; !found && (entry = ::readdir(open)) != nullptr;)
    {
        if (entry->d_name[0] == '.')
            continue;
        const std::string link = folder + "/" + entry->d_name;
        char target[PATH_MAX] = {};
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
        const std::string path(target, length > 0 ? static_cast<std::size_t>(length) : 0);
        const std::string last = path.substr(path.rfind('/') + 1);
        SPathStatus status;
        found = (last.size() == name.size() &&
                 std::equal(last.begin(), last.end(), name.begin(),
                            [&lower](char a, char b) { return lower(a) == lower(b); })) ||
                (QueryPathStatus(link, status) && status.identity.IsSameFile(file));
    }
    ::closedir(open);
    return found;
}

bool IsThisMachine(const SProcessMark& mark)
{
    return mark.machine.empty() || mark.machine == Machine();
}

EProcessState ProcessState(const SProcessMark& mark)
{
    if (!mark.IsKnown())
        return EProcessState::ended;
    if (mark.boot != BootId())
        return IsThisMachine(mark) ? EProcessState::ended : EProcessState::unseen;
    if (mark.space != 0 && mark.space != PidSpace())
        return EProcessState::unseen;
    // A process that cannot be found has ended, whatever start its mark gives.
    const std::int64_t start = StartTime("/proc/" + std::to_string(mark.pid) + "/stat");
    return start >= 0 && static_cast<std::uint64_t>(start) == mark.start ? EProcessState::running
                                                                         : EProcessState::ended;
}

}  // namespace platform
