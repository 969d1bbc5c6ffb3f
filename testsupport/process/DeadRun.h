#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport
{

// How far a dying run goes before it dies.
struct SDeadRunSteps
{
    bool openResult = true;          // make the new result's file and write `partial` into it
    bool intermediateFiles = false;  // make the forward and backward files first ("fw", "bw" in them)
};

// A run over `resultPath` that dies as a killed engine does: in a child process that ends
// without cleaning anything up, after it began the run and went as far as `steps` say. What it
// leaves is what a killed engine leaves: its lock file naming the files it made, and those files
// beside the result, the previous result untouched. False with the reason.
bool LeaveADeadRun(const std::string& resultPath, const std::string& partial, std::string& error,
                   const SDeadRunSteps& steps = {});

// The names of the result-like files (".velout") in `folder`, sorted, a run's own name shown as its
// form (".mission.velout.*").
std::vector<std::string> ResultLikeFiles(const std::filesystem::path& folder);

}  // namespace testsupport
