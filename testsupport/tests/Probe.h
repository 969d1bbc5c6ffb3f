#pragma once
// Runs faults_probe, the program that makes the calls named on its command line, for the tests
// of the preloaded libraries.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace probe
{

struct SUser
{
    uid_t user;
    gid_t group;
};

// The probe started in `folder` with `entries` on top of this process's environment, its
// standard output and error into files (made before it changes user), as `as` in its group
// alone when given (needs root); its process id, or -1.
pid_t Start(const std::vector<std::string>& calls, const std::vector<std::string>& entries,
            const std::filesystem::path& folder, const std::filesystem::path& out, const std::filesystem::path& err,
            std::optional<SUser> as = std::nullopt);

// How the probe ended or stopped: its exit code, or -(the signal) that ended or stopped it.
int WaitFor(pid_t pid);

// Starts the probe and waits for it; its standard output, or "exit <code>: <standard error>"
// when it failed.
std::string Run(const std::vector<std::string>& calls, const std::vector<std::string>& entries,
                const std::filesystem::path& folder, std::optional<SUser> as = std::nullopt);

std::string Read(const std::filesystem::path& file);

}  // namespace probe
