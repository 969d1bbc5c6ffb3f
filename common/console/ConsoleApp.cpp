/*
 * Prepares the process for a console program and keeps its arguments as strings, then offers a
 * first-match argument search and the version block printed from CVersionInfo.
 */
#include "common/console/ConsoleApp.h"

#include "common/console/VersionInfo.h"
#include "platform/FileSizeLimit.h"
#include "platform/QuitSignal.h"
#include "platform/StandardInput.h"

#include <cstdio>

namespace Application {

CConsoleApp::CConsoleApp(int count, const char* const* arguments)
{
    platform::OpenMissingStandardStreams();
    platform::IgnoreBrokenPipe();
    platform::FailWritesPastTheFileSizeLimit();
    platform::CatchQuitSignals();
    // A null array gives no arguments; a null entry becomes an empty string, so indices still
    // match those of argv.
    for (int i = 0; i < count && arguments != nullptr; ++i)
        m_arguments.emplace_back(arguments[i] != nullptr ? arguments[i] : "");
}

CConsoleApp::~CConsoleApp() = default;

int CConsoleApp::Run()
{
    return 0;
}

int CConsoleApp::FindArgument(const std::vector<std::string>& arguments, const std::string& text)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Exact comparison, first match wins: {"prog", "/remote"} with "/remote" gives 1, with
        // "/REMOTE" gives -1.
        if (arguments[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

void CConsoleApp::PrintVersion()
{
    CVersionInfo info;
    // When the version block can't be read, Load leaves the fresh object empty, so every value
    // prints as an empty text.
    info.Load();
    const std::pair<const char*, std::string> lines[] = {
        {"File description: ", info.GetFileDescription()},
        {"File version: ", info.GetFileVersion()},
        {"Build number: ", info.GetBuildNumber()},
        {"Released: ", info.GetBuildReleaseDate()},
        {"Product: ", info.GetProductName()},
        {"Product version: ", info.GetProductVersion()},
        {"Copyright: ", info.GetLegalCopyright()},
    };
    std::fputs("\n", stdout);
    std::fflush(stdout);
    for (const auto& [label, value] : lines) {
        // Each line goes out in one write and is flushed at once, so a reader on a pipe gets whole
        // lines in order.
        const std::string line = label + value + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

} // namespace Application
