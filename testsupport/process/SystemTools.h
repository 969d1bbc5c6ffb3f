#pragma once

#include "testsupport/process/RunProgram.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace testsupport
{

// The system's tools, as the mounts of the tests use them.

// A program found in PATH or in the system's folders (root's tools are in sbin), or empty.
std::string LocateSystemTool(const std::string& name);
// Runs one with an environment of its own: nothing this process preloads, messages in English.
// Exit code -1 when it is not found.
SProgramResult RunSystemTool(std::vector<std::string> argv);
// "<what> failed (exit N): <its output>".
std::string Failure(const std::string& what, const SProgramResult& result);
// Whether this process may mount (CAP_SYS_ADMIN among its effective capabilities).
bool MayMount();
// Makes `folder` where missing: its path, links followed, in `made`; false with what failed.
bool MakeMountPoint(const std::filesystem::path& folder, std::filesystem::path& made, std::string& error);

// Polls `done` until it is true (true) or `limit` has passed (false).
template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace testsupport
