/*
 * Works with a preloaded library through a control file. Arm writes a path ending into that file,
 * and Reached treats the file's absence as the stop having happened. Hold and Release create and
 * remove a ".hold" file beside it. Environment puts the library ahead of any existing LD_PRELOAD,
 * names the control file in STOPAT and appends an ASAN option. Export sets these here and saves
 * the old values, which the destructor restores before removing both files. The free functions
 * read process and thread states from /proc.
 */
#include "testsupport/process/StopAt.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace testsupport
{

namespace
{

// Marks in m_saved a name that had no value, so the destructor unsets it instead of setting it.
constexpr const char* kUnset = "\1";

// The state in a stat file of /proc: "pid (name) state ...", the state after the last
// parenthesis; 0 when the file cannot be read.
char StateIn(const std::filesystem::path& stat)
{
    std::ifstream in(stat);
    std::string line;
    std::getline(in, line);
    const std::size_t close = line.rfind(')');
    // The name in parentheses may itself hold ')' or spaces, so the last ')' is used and the state
    // is two characters past it: "42 (a) b) S 1" gives 'S'.
    return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

std::string Current(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

CStopAt::CStopAt(const std::string& folder) : m_control((std::filesystem::path(folder) / "stopat.control").string()) {}

std::vector<std::string> CStopAt::Environment() const
{
    const std::string preload = Current("LD_PRELOAD");
    const std::string asan = Current("ASAN_OPTIONS");
    // The library comes first so that it loads ahead of any library already preloaded.
    return {"LD_PRELOAD=" + std::string(INERTIAL_STOPAT_LIBRARY) + (preload.empty() ? "" : ":" + preload),
            "STOPAT=" + m_control,
            "ASAN_OPTIONS=" + (asan.empty() ? std::string() : asan + ":") + "verify_asan_link_order=0"};
}

void CStopAt::Export()
{
    for (const std::string& entry : Environment())
    {
        const std::string name = entry.substr(0, entry.find('='));
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old != nullptr ? old : kUnset);
        ::setenv(name.c_str(), entry.substr(name.size() + 1).c_str(), 1);
    }
}

CStopAt::~CStopAt()
{
    for (const auto& [name, value] : m_saved)
    {
        if (value == kUnset)
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::error_code ignored;
    std::filesystem::remove(m_control, ignored);
    // Removes the hold file as well, so nothing stays held once this object is gone.
    Release();
}

bool CStopAt::Arm(const std::string& pathEnd) const
{
    // Truncating replaces any earlier armed ending; false when writing or flushing failed.
    std::ofstream out(m_control, std::ios::binary | std::ios::trunc);
    out << pathEnd;
    return static_cast<bool>(out.flush());
}

bool CStopAt::Reached() const
{
    std::error_code ec;
    return !std::filesystem::exists(m_control, ec);
}

bool CStopAt::Hold() const
{
    // The hold file is made empty; only its existence matters.
    std::ofstream out(m_control + ".hold");
    return static_cast<bool>(out.flush());
}

void CStopAt::Release() const
{
    std::error_code ignored;
    std::filesystem::remove(m_control + ".hold", ignored);
}

char ProcessState(pid_t pid)
{
    return StateIn("/proc/" + std::to_string(pid) + "/stat");
}

pid_t ChildProcessNamed(const std::string& name)
{
    // /proc shows at most 15 bytes of a name, so a longer name is cut before comparing.
    const std::string shown = name.substr(0, 15);
    pid_t ended = -1;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec))
    {
        const std::string number = entry.path().filename().string();
        // Only all-digit entries of /proc are processes.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string line;
        std::getline(in, line);
        const std::size_t open = line.find('(');
        const std::size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 2 >= line.size())
            continue;
        // After the name come the state letter and then the parent's pid.
        std::istringstream fields(line.substr(close + 2));
        char state = 0;
        long parent = 0;
        if (!(fields >> state >> parent) || parent != ::getpid() || line.substr(open + 1, close - open - 1) != shown)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(number));
        // A living child is returned at once; an ended one is kept only as a fallback, the last
        // found.
        if (state != 'Z' && state != 'X')
            return pid;
        ended = pid;
    }
    return ended;
}

bool WaitUntilStopped(pid_t pid, std::chrono::milliseconds timeout)
{
    // Every thread stops on its own: the main thread's state alone says nothing of a worker
    // still inside a write.
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    const auto limit = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < limit)
    {
        bool allStopped = true;
        bool any = false;
        std::error_code ec;
        for (const auto& task : std::filesystem::directory_iterator(tasks, ec))
        {
            const char state = StateIn(task.path() / "stat");
            if (state == 0)
                continue;  // the thread has ended
            // A zombie or dead thread means the process has ended, so waiting is pointless.
            if (state == 'Z' || state == 'X')
                return false;
            any = true;
            if (state != 'T' && state != 't')
                allStopped = false;
        }
        // The task folder could not be listed, as when the process is gone.
        if (ec)
            return false;
        if (any && allStopped)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace testsupport
