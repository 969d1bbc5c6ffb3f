/*
 * Mounts a folder at another through the bindfs program and takes the mount down with umount.
 * Available runs its checks and a trial mount once per process, caching the outcome in a
 * function-local static. Mount waits up to 10 s for the FUSE mount to appear. Unmount retries a
 * busy umount for up to 5 s, then falls back to a lazy unmount and waits 5 s for it to go.
 * m_mounted records whether a mount may still be up, and both Unmount and the destructor act on
 * it.
 */
#include "testsupport/process/BindfsMount.h"

#include "testsupport/process/ExfatMount.h"
#include "testsupport/process/SystemTools.h"

#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include <unistd.h>

namespace testsupport
{

namespace
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;

}  // namespace

CBindfsMount::~CBindfsMount()
{
    // The result is ignored; a mount that does not go away stays up.
    Unmount();
}

bool CBindfsMount::Available(std::string& why)
{
    // Tried once per process: a machine may have every piece and still refuse the mount.
    static const std::pair<bool, std::string> tried = []() -> std::pair<bool, std::string> {
        if (::geteuid() != 0 || !MayMount())
            return {false, "mounting through FUSE needs root, with CAP_SYS_ADMIN"};
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            return {false, std::string("/dev/fuse cannot be used: ") + std::strerror(errno)};
        for (const char* program : {"bindfs", "umount"})
            if (LocateSystemTool(program).empty())
                return {false, std::string(program) + " is not installed (packages bindfs, mount)"};
        // mkdtemp overwrites the X's in place, so `folder` holds the real name afterwards.
        char folder[] = "/tmp/bindfs-trial-XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            return {false, std::string("no folder for a trial mount: ") + std::strerror(errno)};
        std::string reason;
        bool mounted = false;
        {
            // The inner scope makes the trial's destructor unmount before remove_all deletes the
            // folder.
            CBindfsMount trial;
            std::error_code ignored;
            fs::create_directory(fs::path(folder) / "source", ignored);
            mounted = trial.Mount(fs::path(folder) / "source", fs::path(folder) / "mount", "", reason);
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        return {mounted, mounted ? std::string() : "this machine refuses a bindfs mount: " + reason};
    }();
    // Every call gets the same cached verdict and reason.
    why = tried.second;
    return tried.first;
}

bool CBindfsMount::Mount(const fs::path& source, const fs::path& folder, const std::string& options,
                         std::string& error)
{
    // A second Mount is refused until Unmount succeeds.
    if (m_mounted)
    {
        error = "already mounted on " + m_folder.string();
        return false;
    }
    // MakeMountPoint fills m_folder, which then serves as the mount point and as the path Unmount
    // works on.
    if (!MakeMountPoint(folder, m_folder, error))
        return false;
    // With options, this gives {"bindfs", "-o", "force-user=50001", source, folder}.
    std::vector<std::string> argv = {"bindfs"};
    if (!options.empty())
        argv.insert(argv.end(), {"-o", options});
    argv.insert(argv.end(), {source.string(), m_folder.string()});
    const SProgramResult mounted = RunSystemTool(argv);
    if (mounted.exitCode != 0)
    {
        error = Failure("bindfs", mounted);
        return false;
    }
    // Set before the wait, so that the Unmount below also removes a mount that shows up late.
    m_mounted = true;
    if (!WaitUntil([&] { return CExfatMount::IsFuseMount(m_folder); }, 10s))
    {
        error = "the mount on " + m_folder.string() + " did not appear";
        Unmount();
        return false;
    }
    return true;
}

bool CBindfsMount::Unmount()
{
    if (!m_mounted)
        return true;
    // Busy while a process still has a file or its working folder there.
    const auto end = std::chrono::steady_clock::now() + 5s;
    // Stops on success, on any failure other than "busy", or once 5 s have passed, waiting 100 ms
    // between tries.
    while (CExfatMount::IsFuseMount(m_folder))
    {
        const SProgramResult last = RunSystemTool({"umount", m_folder.string()});
        if (last.exitCode == 0 || last.output.find("busy") == std::string::npos ||
            std::chrono::steady_clock::now() > end)
            break;
        std::this_thread::sleep_for(100ms);
    }
    if (CExfatMount::IsFuseMount(m_folder))
        RunSystemTool({"umount", "-l", m_folder.string()});
    // If the mount is still there after 5 s, m_mounted stays true, so a later Unmount or the
    // destructor tries again.
    m_mounted = !WaitUntil([&] { return !CExfatMount::IsFuseMount(m_folder); }, 5s);
    return !m_mounted;
}

}  // namespace testsupport
