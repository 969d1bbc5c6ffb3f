#pragma once
// What the run-result tests share: a folder's files, and a run written as the engine writes.
#include "model/run/RunResult.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace runresulttests {

using Files = std::map<std::string, std::string>;

// A folder's entries: a file's bytes, a link's target ("-> target"), "(folder)" or "(special)".
inline Files FilesIn(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    Files files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string& what = files[entry.path().filename().string()];
        if (entry.is_symlink())
            what = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            what = testsupport::ReadFileBytes(entry.path());
        else
            what = entry.is_directory() ? "(folder)" : "(special)";
    }
    return files;
}

// Writes `bytes` through the run's result file, as the engine's writers do: their digest named
// first.
inline void WriteResult(Metier_Velmar::CRunResult& run, const std::string& bytes)
{
    ASSERT_GE(run.ResultFile(), 0);
    ASSERT_TRUE(run.NoteResultStart(bytes));
    ASSERT_EQ(::ftruncate(run.ResultFile(), 0), 0);
    ASSERT_EQ(::pwrite(run.ResultFile(), bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
}

inline Metier_Velmar::CRunResult::EBegin Begin(Metier_Velmar::CRunResult& run, const std::string& path,
                                               std::string& error, bool intermediateFiles = false)
{
    std::vector<std::string> warnings;
    return run.Begin(path, error, warnings, intermediateFiles);
}

} // namespace runresulttests
