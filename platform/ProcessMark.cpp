#include "platform/ProcessMark.h"

#include <fstream>
#include <sstream>

#include <unistd.h>

namespace platform
{

namespace
{

std::string BootId()
{
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    return id;
}

// Field 22 of /proc/<pid>/stat, after the command in parentheses; 0 when unreadable, or when
// the process has ended and only waits to be reaped.
std::uint64_t StartTime(const std::string& statPath)
{
    std::ifstream in(statPath);
    std::string line;
    std::getline(in, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // State is field 3; start time is field 22.
    for (int index = 3; index <= 22; ++index)
    {
        if (!(fields >> field))
            return 0;
        if (index == 3 && (field == "Z" || field == "X"))
            return 0;
    }
    try
    {
        return std::stoull(field);
    }
    catch (...)
    {
        return 0;
    }
}

}  // namespace

SProcessMark CurrentProcessMark()
{
    SProcessMark mark;
    mark.boot = BootId();
    mark.pid = ::getpid();
    mark.start = StartTime("/proc/self/stat");
    return mark;
}

bool IsRunningProcess(const SProcessMark& mark)
{
    if (!mark.IsKnown() || mark.boot != BootId())
        return false;
    return StartTime("/proc/" + std::to_string(mark.pid) + "/stat") == mark.start;
}

}  // namespace platform
