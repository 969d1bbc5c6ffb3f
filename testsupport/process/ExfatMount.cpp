/*
 * Mounts a freshly formatted sparse exFAT image for a test through a loop device and FUSE, and
 * takes it down again. Mount runs its steps in order: mount point, image, mkfs.exfat, Attach,
 * StartWatcher, mount.exfat-fuse, then a wait until /proc/self/mountinfo shows the mount. A
 * failure after the device is attached calls Unmount to undo the earlier steps. Unmount reverses
 * them with umount, then Detach, then StopWatcher. The watcher is a detached process holding one
 * end of a socket pair: a byte from StopWatcher dismisses it, while that end closing without a
 * byte makes it unmount lazily and detach.
 */
#include "testsupport/process/ExfatMount.h"

#include "testsupport/process/RunProgram.h"
#include "testsupport/process/SystemTools.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport
{

namespace
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// 256 << 20 is 268435456 bytes, set with resize_file after the file is created empty.
constexpr std::uintmax_t kImageBytes = 256ull << 20;  // sparse: only what mkfs writes is stored

// A mountinfo field with its octal escapes ("\040" for a space) read.
std::string Unescaped(const std::string& field)
{
    std::string text;
    for (std::size_t at = 0; at < field.size(); ++at)
    {
        // Only a backslash followed by three octal digits is an escape, so "a\040b" gives "a b";
        // any other backslash is copied as it is.
        const bool escape = field[at] == '\\' && at + 3 < field.size() &&
                            field.substr(at + 1, 3).find_first_not_of("01234567") == std::string::npos;
        if (escape)
        {
            text += static_cast<char>(std::stoi(field.substr(at + 1, 3), nullptr, 8));
            at += 3;
        }
        else
            text += field[at];
    }
    return text;
}

// Runs a program and waits for it, in a process that may only make async-signal-safe calls.
void RunInChild(char* const* argv, char* const* envp)
{
    // execve does not search PATH, so argv[0] must be a full path. Exit code 127 means exec
    // failed. When fork fails (child < 0), the wait is skipped.
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::execve(argv[0], argv, envp);
        ::_exit(127);
    }
    int status = 0;
    // Only EINTR is retried; the exit status is not looked at.
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
}

// Argument vectors kept alive for a forked child.
struct SArgv
{
    std::vector<std::string> words;
    // The pointers point into the buffers of words, so words must not change after construction.
    // The list ends with nullptr, as execve requires.
    std::vector<char*> pointers;

    explicit SArgv(std::vector<std::string> given) : words(std::move(given))
    {
        for (std::string& word : words)
            pointers.push_back(word.data());
        pointers.push_back(nullptr);
    }
    char* const* Get() { return pointers.data(); }
};

}  // namespace

CExfatMount::~CExfatMount()
{
    std::string ignored;
    // Unmount dismisses the watcher only on full success. Otherwise its end is still open, and
    // closing that end hands the cleanup over to the watcher.
    if (!Unmount(ignored) && m_watcher >= 0)
    {
        // The watcher unmounts lazily and detaches as soon as this end closes.
        ::close(m_watcher);
        m_watcher = -1;
    }
}

bool CExfatMount::Available(std::string& why)
{
    // Tried once per process: a machine may have every piece and still refuse the mount (a
    // container without loop devices of its own, say).
    static const std::pair<bool, std::string> tried = [] {
        std::string reason;
        if (!CanTry(reason))
            return std::pair{false, reason};
        char folder[] = "/tmp/exfat-trial-XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            return std::pair{false, std::string("no folder for a trial mount: ") + std::strerror(errno)};
        bool mounted = false;
        {
            // The trial is scoped so that its destructor has unmounted and detached before
            // remove_all deletes the image and the mount point.
            CExfatMount trial;
            mounted = trial.Mount(fs::path(folder) / "image", fs::path(folder) / "mount", "allow_other", reason);
            if (mounted)
                trial.Unmount();
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        return std::pair{mounted, mounted ? std::string() : "this machine refuses an exFAT mount: " + reason};
    }();
    why = tried.second;
    return tried.first;
}

bool CExfatMount::CanTry(std::string& why)
{
    if (::geteuid() != 0 || !MayMount())
    {
        why = "mounting an exFAT image needs root, with CAP_SYS_ADMIN";
        return false;
    }
    for (const char* device : {"/dev/fuse", "/dev/loop-control"})
        if (::access(device, R_OK | W_OK) != 0)
        {
            why = std::string(device) + " cannot be used: " + std::strerror(errno);
            return false;
        }
    // An empty path from LocateSystemTool means the program was not found.
    for (const char* program : {"mkfs.exfat", "mount.exfat-fuse", "losetup", "umount"})
        if (LocateSystemTool(program).empty())
        {
            why = std::string(program) + " is not installed (packages exfatprogs, exfat-fuse, mount)";
            return false;
        }
    return true;
}

bool CExfatMount::Mount(const fs::path& image, const fs::path& folder, const std::string& options, std::string& error)
{
    // m_loop is checked as well as m_mounted. After a failed detach the device may still be
    // attached with nothing mounted, and a new mount would overwrite m_loop.
    if (m_mounted || !m_loop.empty())
    {
        error = "already mounted on " + m_folder.string();
        return false;
    }
    if (!MakeMountPoint(folder, m_folder, error))
        return false;
    std::error_code failed;
    {
        // trunc empties an existing image, so the resize below starts from zero length and the
        // earlier contents are gone.
        std::ofstream made(image, std::ios::binary | std::ios::trunc);
        if (!made)
        {
            error = "cannot make " + image.string();
            return false;
        }
    }
    fs::resize_file(image, kImageBytes, failed);
    if (failed)
    {
        error = "cannot size " + image.string() + ": " + failed.message();
        return false;
    }
    const SProgramResult formatted = RunSystemTool({"mkfs.exfat", image.string()});
    if (formatted.exitCode != 0)
    {
        error = Failure("mkfs.exfat", formatted);
        return false;
    }
    if (!Attach(image, error))
        return false;
    // The watcher starts before the mount, so a death of this process during or right after
    // mounting is still cleaned up. A failure below goes through Unmount, which also detaches the
    // device while m_mounted is false.
    StartWatcher();
    const SProgramResult mounted = RunSystemTool({"mount.exfat-fuse", "-o", options, m_loop, m_folder.string()});
    std::string ignored;
    if (mounted.exitCode != 0)
    {
        error = Failure("mount.exfat-fuse", mounted);
        Unmount(ignored);
        return false;
    }
    // Set before the wait, so that the Unmount on a timeout still tries to unmount a mount that
    // appears late.
    m_mounted = true;
    if (!WaitUntil([&] { return IsFuseMount(m_folder); }, 10s))
    {
        error = "the mount on " + m_folder.string() + " did not appear";
        Unmount(ignored);
        return false;
    }
    return true;
}

bool CExfatMount::Unmount()
{
    std::string ignored;
    return Unmount(ignored);
}

bool CExfatMount::Unmount(std::string& error)
{
    bool unmounted = true;
    if (m_mounted)
    {
        // Busy while a process still has a file or its working folder there.
        const auto end = std::chrono::steady_clock::now() + 5s;
        SProgramResult last;
        // Retries every 100 ms for up to 5 s, but only while umount reports "busy". Any other
        // failure falls through to the lazy unmount.
        while (IsFuseMount(m_folder))
        {
            last = RunSystemTool({"umount", m_folder.string()});
            if (last.exitCode == 0 || last.output.find("busy") == std::string::npos ||
                std::chrono::steady_clock::now() > end)
                break;
            std::this_thread::sleep_for(100ms);
        }
        if (IsFuseMount(m_folder))
        {
            RunSystemTool({"umount", "-l", m_folder.string()});
            // umount -l takes the mount out of the tree at once, so mountinfo stops listing it;
            // the wait confirms that.
            if (!WaitUntil([&] { return !IsFuseMount(m_folder); }, 5s))
            {
                error = Failure("umount " + m_folder.string(), last);
                unmounted = false;
            }
        }
        // m_mounted stays true only when the mount is still listed, so a later Unmount, such as
        // the destructor's, tries again.
        m_mounted = !unmounted;
    }
    // The device is detached only once nothing is mounted from it. The watcher is dismissed only
    // when both steps succeeded, so after a partial failure it stays armed.
    if (unmounted && !Detach(error))
        unmounted = false;
    if (unmounted)
        StopWatcher();
    return unmounted;
}

bool CExfatMount::IsFuseMount(const fs::path& folder)
{
    std::ifstream mounts("/proc/self/mountinfo");
    for (std::string line; std::getline(mounts, line);)
    {
        // id parent major:minor root point options [optional...] - type source super-options
        std::istringstream fields(line);
        std::string id, parent, device, root, point, options, field;
        fields >> id >> parent >> device >> root >> point >> options;
        // The number of optional fields varies, so they are skipped up to the "-" separator, after
        // which the file system type follows.
        while (fields >> field && field != "-")
        {
        }
        std::string type;
        fields >> type;
        // The prefix test matches "fuse" and types such as "fuseblk". The mount point is compared
        // as text, so folder must be in the form mountinfo shows: absolute, with no trailing '/'.
        if (type.rfind("fuse", 0) == 0 && Unescaped(point) == folder.string())
            return true;
    }
    return false;
}

bool CExfatMount::Attach(const fs::path& image, std::string& error)
{
    // Parallel tests may pick the same free device: the one that loses retries.
    SProgramResult attached;
    for (int attempt = 1; attempt <= 10; ++attempt)
    {
        // losetup -f --show picks a free device and prints its name. The name is taken from
        // "/dev/loop" up to the next space or newline.
        attached = RunSystemTool({"losetup", "-f", "--show", image.string()});
        const std::size_t at = attached.output.find("/dev/loop");
        if (attached.exitCode == 0 && at != std::string::npos)
        {
            m_loop = attached.output.substr(at, attached.output.find_first_of(" \n", at) - at);
            return true;
        }
        // Backs off 50 ms, then 100 ms, and so on up to 500 ms: 10 attempts with at most 2.75 s of
        // sleep.
        std::this_thread::sleep_for(attempt * 50ms);
    }
    error = Failure("losetup -f --show " + image.string(), attached);
    return false;
}

bool CExfatMount::Detach(std::string& error)
{
    if (m_loop.empty())
        return true;
    // While the file system's process still holds it, the device is detached once it lets go.
    const std::string attached = "/sys/block/" + fs::path(m_loop).filename().string() + "/loop/backing_file";
    SProgramResult detached;
    for (int attempt = 1; attempt <= 10; ++attempt)
    {
        detached = RunSystemTool({"losetup", "-d", m_loop});
        std::error_code ignored;
        if (detached.exitCode == 0 || !fs::exists(attached, ignored))
            break;
        std::this_thread::sleep_for(attempt * 50ms);
    }
    if (!WaitUntil([&] { std::error_code ignored; return !fs::exists(attached, ignored); }, 10s))
    {
        error = m_loop + " is still attached: " + Failure("losetup -d", detached);
        return false;
    }
    // Cleared only once the device is detached; Mounted() reports from this field.
    m_loop.clear();
    return true;
}

void CExfatMount::StartWatcher()
{
    int ends[2];
    // SOCK_CLOEXEC keeps both ends out of programs this process runs later.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    // The argument vectors are built before forking. After fork the child may make only
    // async-signal-safe calls, so it must not allocate.
    SArgv unmount({LocateSystemTool("umount"), "-l", m_folder.string()});
    SArgv detach({LocateSystemTool("losetup"), "-d", m_loop});
    SArgv environment({"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL=C"});
    // Forked twice, in a session of its own, so that whatever ends this process and its children
    // leaves the watcher running. It makes async-signal-safe calls only.
    const pid_t child = ::fork();
    if (child == 0)
    {
        // The first child exits at once and is reaped below. The grandchild, orphaned and in its
        // own session after setsid, is left outside this process's process group and session.
        if (::fork() != 0)
            ::_exit(0);
        ::setsid();
        // The socket end moves to the lowest free descriptor from 3 up. Descriptors 0 to 2 are
        // pointed at /dev/null, and every other descriptor from 3 up is closed, including the
        // /dev/null one.
        const int watched = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 3);
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (watched < 0 || null < 0)
            ::_exit(1);
        for (int stream = 0; stream < 3; ++stream)
            ::dup2(null, stream);
        ::syscall(SYS_close_range, 3u, static_cast<unsigned>(watched) - 1, 0u);
        ::syscall(SYS_close_range, static_cast<unsigned>(watched) + 1, ~0u, 0u);
        char byte = 0;
        ssize_t n = 0;
        // Blocks until StopWatcher sends its byte or every copy of the other end is closed, as
        // happens when this process ends, killed or not.
        do
            n = ::read(watched, &byte, 1);
        while (n < 0 && errno == EINTR);
        if (n == 1)
            ::_exit(0);  // unmounted and detached already
        // No byte arrived, so it unmounts lazily and then detaches, waiting for each program
        // before running the next.
        RunInChild(unmount.Get(), environment.Get());
        RunInChild(detach.Get(), environment.Get());
        ::_exit(0);
    }
    ::close(ends[1]);
    if (child < 0)
    {
        ::close(ends[0]);
        return;
    }
    int status = 0;
    // Reaps the first child; the grandchild is never waited for.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    // m_watcher stays -1 when socketpair or fork failed, so no watcher runs and StopWatcher does
    // nothing.
    m_watcher = ends[0];
}

void CExfatMount::StopWatcher()
{
    if (m_watcher < 0)
        return;
    const char done = 'd';
    (void)::send(m_watcher, &done, 1, MSG_NOSIGNAL);
    ::close(m_watcher);
    m_watcher = -1;
}

}  // namespace testsupport
