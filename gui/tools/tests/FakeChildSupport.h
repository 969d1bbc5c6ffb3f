#pragma once

#include "testsupport/TempDir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <cstdlib>

namespace faketest {

// The fake child program; it follows the script named by FAKECHILD_SCRIPT.
inline std::string FakeChild()
{
    return FAKE_CHILD;
}

// Writes a script and makes it the one the next child started follows.
inline std::string UseScript(const std::filesystem::path& path, const std::vector<std::string>& lines)
{
    std::ofstream out(path);
    for (const std::string& line : lines)
        out << line << '\n';
    out.close();
    ::setenv("FAKECHILD_SCRIPT", path.c_str(), 1);
    return path.string();
}

inline std::vector<std::string> ReadLines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Polls `done` until it is true or the timeout passes.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace faketest
