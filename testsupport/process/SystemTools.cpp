/*
 * Helpers for tests that mount. They locate system tools in PATH and the sbin and bin folders, and
 * run them with a fixed small environment. They format a tool's failure into one line, check
 * CAP_SYS_ADMIN in the effective capabilities, and make a mount point resolved to its real path.
 */
#include "testsupport/process/SystemTools.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace testsupport
{

std::string LocateSystemTool(const std::string& name)
{
    return LocateProgram(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
}

SProgramResult RunSystemTool(std::vector<std::string> argv)
{
    // A fixed environment: nothing preloaded from this process, and the C locale so messages come
    // in English.
    static const std::vector<std::string> environment = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL=C"};
    // argv must not be empty: its first element is replaced by the full path found.
    argv[0] = LocateSystemTool(argv[0]);
    // An empty result means exitCode -1 and no output.
    if (argv[0].empty())
        return {};
    return RunProgramWithEnvironment(argv, environment);
}

std::string Failure(const std::string& what, const SProgramResult& result)
{
    std::string output = result.output;
    // Trailing newlines and spaces go, so "busy\n" ends the message as "busy".
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return what + " failed (exit " + std::to_string(result.exitCode) + "): " + output;
}

bool MayMount()
{
    constexpr int kSysAdmin = 21;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("CapEff:", 0) == 0)
        {
            // The mask is hex after "CapEff:": "000001ffffffffff" has bit 21 set, so mounting is
            // allowed.
            const std::uint64_t capabilities = std::strtoull(line.c_str() + 7, nullptr, 16);
            return ((capabilities >> kSysAdmin) & 1) != 0;
        }
    return false;
}

bool MakeMountPoint(const std::filesystem::path& folder, std::filesystem::path& made, std::string& error)
{
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    // canonical fails when the folder could not be made, and its error replaces the one from
    // create_directories.
    made = std::filesystem::canonical(folder, failed);
    if (failed)
        error = "no folder " + folder.string() + ": " + failed.message();
    return !failed;
}

}  // namespace testsupport
