#include "testsupport/process/Reachable.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport
{

namespace
{

namespace fs = std::filesystem;

// Whether a user of no group of the file's reaches and reads it: every folder on the way lets
// others through.
bool OthersReach(const fs::path& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || (status.st_mode & S_IROTH) == 0 ||
        ((status.st_mode & S_IXUSR) != 0 && (status.st_mode & S_IXOTH) == 0))
        return false;
    for (fs::path folder = file.parent_path(); !folder.empty(); folder = folder.parent_path())
    {
        if (::stat(folder.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0)
            return false;
        if (folder == folder.root_path())
            break;
    }
    return true;
}

// The folder that holds the second names, one subfolder per folder they come from; removed when
// the process ends.
struct SShared
{
    std::mutex lock;
    fs::path root;
    std::map<fs::path, fs::path> folders;  // where a file comes from, where its second name is
    std::map<fs::path, std::string> made;  // a file, its second name
    pid_t owner = ::getpid();              // a child that returns leaves it to this process

    ~SShared()
    {
        std::error_code ignored;
        if (!root.empty() && ::getpid() == owner)
            fs::remove_all(root, ignored);
    }
};

SShared& Shared()
{
    static SShared shared;
    return shared;
}

// `from` under `to`: a second name, else a copy with its mode.
bool Place(const fs::path& from, const fs::path& to)
{
    std::error_code failed;
    if (fs::exists(fs::symlink_status(to, failed)))
        return true;
    fs::create_hard_link(from, to, failed);
    if (!failed)
        return true;
    failed.clear();
    return fs::copy_file(from, to, failed) && !failed;
}

}  // namespace

std::string ReachableByAll(const std::string& path, const std::vector<std::string>& companions)
{
    std::error_code failed;
    const fs::path file = fs::canonical(path, failed);
    if (failed)
        return path;
    if (OthersReach(file))
        return file.string();
    SShared& shared = Shared();
    const std::lock_guard<std::mutex> held(shared.lock);
    if (const auto known = shared.made.find(file); known != shared.made.end())
        return known->second;
    if (shared.root.empty())
    {
        std::string pattern = (fs::temp_directory_path(failed) / "inertial-reachable-XXXXXX").string();
        if (failed || ::mkdtemp(pattern.data()) == nullptr || ::chmod(pattern.c_str(), 0755) != 0)
            return path;
        shared.root = pattern;
    }
    auto [folder, added] = shared.folders.try_emplace(file.parent_path());
    if (added)
    {
        folder->second = shared.root / std::to_string(shared.folders.size());
        fs::create_directory(folder->second, failed);
        if (failed || ::chmod(folder->second.c_str(), 0755) != 0)
            return path;
    }
    const fs::path placed = folder->second / file.filename();
    if (!Place(file, placed))
        return path;
    for (const std::string& companion : companions)
        if (fs::exists(file.parent_path() / companion, failed))
            Place(file.parent_path() / companion, folder->second / companion);
    return shared.made[file] = placed.string();
}

std::vector<std::string> WithReachablePreloads(std::vector<std::string> environment)
{
    const std::string name = "LD_PRELOAD=";
    for (std::string& entry : environment)
    {
        if (entry.rfind(name, 0) != 0)
            continue;
        std::string libraries;
        std::size_t at = name.size();
        while (at <= entry.size())
        {
            const std::size_t end = std::min(entry.find_first_of(": ", at), entry.size());
            if (end > at)
                libraries += (libraries.empty() ? "" : ":") + ReachableByAll(entry.substr(at, end - at));
            at = end + 1;
        }
        entry = name + libraries;
    }
    return environment;
}

}  // namespace testsupport
