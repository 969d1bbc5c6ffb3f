#include "platform/ProcessMark.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include <dirent.h>
#include <signal.h>
#include <sys/sysmacros.h>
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

// The inode of one of this process's spaces ("pid:[4026531836]" at /proc/self/ns/pid); 0 when it
// cannot be read.
std::uint64_t Space(const char* link)
{
    char text[64] = {};
    const ssize_t length = ::readlink(link, text, sizeof text - 1);
    if (length <= 0)
        return 0;
    const std::string name(text, static_cast<std::size_t>(length));
    const std::size_t open = name.find('[');
    try
    {
        return open == std::string::npos ? 0 : std::stoull(name.substr(open + 1));
    }
    catch (...)
    {
        return 0;
    }
}

std::uint64_t PidSpace()
{
    return Space("/proc/self/ns/pid");
}

std::uint64_t ClockSpace()
{
    return Space("/proc/self/ns/time");
}

constexpr std::int64_t kEnded = -1;
constexpr std::int64_t kUnread = -2;

// Field 22 of /proc/<pid>/stat, after the command in parentheses; kEnded when the process only
// waits to be reaped, kUnread when it cannot be read (no such process, or one hidden from this one).
std::int64_t StartTime(const std::string& statPath)
{
    std::ifstream in(statPath);
    std::string line;
    if (!std::getline(in, line))
        return kUnread;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return kUnread;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // State is field 3; start time is field 22.
    for (int index = 3; index <= 22; ++index)
    {
        if (!(fields >> field))
            return kUnread;
        if (index == 3 && (field == "Z" || field == "X"))
            return kEnded;
    }
    try
    {
        return static_cast<std::int64_t>(std::stoull(field));
    }
    catch (...)
    {
        return kUnread;
    }
}

// Whether a process of this number is there, seen from here or not: only "no such process" says
// it is not.
bool NumberIsTaken(std::int64_t pid)
{
    return pid > 0 && pid <= INT_MAX && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

// "key:\t<number>" lines of a /proc file, by key; false when it cannot be read.
bool ReadNumbers(const std::string& path, std::vector<std::pair<std::string, std::uint64_t>>& numbers)
{
    std::ifstream in(path);
    if (!in)
        return false;
    for (std::string line; std::getline(in, line);)
    {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        try
        {
            numbers.emplace_back(line.substr(0, colon), std::stoull(line.substr(colon + 1)));
        }
        catch (...)
        {
        }
    }
    return true;
}

// The device of each mount a process sees, by the mount's number: "36 35 98:0 /mnt1 ..." in its
// mountinfo, which the system writes from what it keeps of its mounts.
std::map<std::uint64_t, std::uint64_t> MountDevices(const std::string& mountInfo)
{
    std::map<std::uint64_t, std::uint64_t> devices;
    std::ifstream in(mountInfo);
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream fields(line);
        std::uint64_t id = 0, parent = 0;
        std::string device;
        unsigned major = 0, minor = 0;
        char colon = 0;
        if (fields >> id >> parent >> device && std::istringstream(device) >> major >> colon >> minor && colon == ':')
            devices[id] = ::makedev(major, minor);
    }
    return devices;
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
    mark.clock = ClockSpace();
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
    const std::string process = "/proc/" + std::to_string(pid);
    const std::string folder = process + "/fd";
    DIR* open = pid > 0 ? ::opendir(folder.c_str()) : nullptr;
    if (open == nullptr)
        return pid > 0 && errno != ENOENT;
    // Read once, and only for a descriptor of the file's inode.
    std::optional<std::map<std::uint64_t, std::uint64_t>> devices;
    const auto mountDevice = [&](std::uint64_t mount) -> std::optional<std::uint64_t> {
        if (!devices)
            devices = MountDevices(process + "/mountinfo");
        const auto device = devices->find(mount);
        return device == devices->end() ? std::optional<std::uint64_t>() : device->second;
    };
    bool found = false;
    for (const dirent* entry; !found && (entry = ::readdir(open)) != nullptr;)
    {
        if (entry->d_name[0] == '.')
            continue;
        // The link's text and the descriptor's mount and inode, never the file it leads to.
        char target[PATH_MAX] = {};
        const ssize_t length = ::readlink((folder + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        SOpenDescriptor descriptor;
        descriptor.link.assign(target, length > 0 ? static_cast<std::size_t>(length) : 0);
        std::vector<std::pair<std::string, std::uint64_t>> numbers;
        if (!ReadNumbers(process + "/fdinfo/" + entry->d_name, numbers) && descriptor.link.empty())
            continue;  // closed meanwhile
        const auto number = [&numbers](const char* key) {
            const auto at = std::find_if(numbers.begin(), numbers.end(), [key](const auto& n) { return n.first == key; });
            return at == numbers.end() ? std::optional<std::uint64_t>() : std::optional<std::uint64_t>(at->second);
        };
        descriptor.mount = number("mnt_id");
        descriptor.inode = number("ino");
        found = MayBeTheFile(descriptor, file, name, mountDevice);
    }
    ::closedir(open);
    return found;
}

bool MayBeTheFile(const SOpenDescriptor& descriptor, const SFileIdentity& file, const std::string& name,
                  const std::function<std::optional<std::uint64_t>(std::uint64_t)>& mountDevice)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const std::string& link = descriptor.link;
    const std::string last = link.substr(link.rfind('/') + 1);
    if (last.size() == name.size() &&
        std::equal(last.begin(), last.end(), name.begin(), [&lower](char a, char b) { return lower(a) == lower(b); }))
        return true;
    // A system that does not give the inode leaves the link's text to tell: a socket, a pipe or a
    // file of another name is not the file. Nothing is looked at where it leads (it may hang).
    if (!descriptor.inode)
        return link.empty();
    if (*descriptor.inode != file.inode)
        return false;
    // A mount its process no longer shows may be the file's.
    const std::optional<std::uint64_t> device = descriptor.mount ? mountDevice(*descriptor.mount) : std::nullopt;
    return !device || *device == file.device;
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
    const std::int64_t start = StartTime("/proc/" + std::to_string(mark.pid) + "/stat");
    // A number no process has is one that ended, whatever start its mark gives; one this process
    // may not look at, or whose start is told by other clocks, may still be it.
    if (start == kEnded || (start == kUnread && !NumberIsTaken(mark.pid)))
        return EProcessState::ended;
    if (start == kUnread)
        return EProcessState::hidden;
    const std::uint64_t clock = ClockSpace();
    if (mark.clock != 0 && clock != 0 && mark.clock != clock)
        return EProcessState::unseen;
    return static_cast<std::uint64_t>(start) == mark.start ? EProcessState::running : EProcessState::ended;
}

}  // namespace platform
