#pragma once

#include <string>

namespace testsupport
{

// How far a dying run goes before it dies.
struct SDeadRunSteps
{
    bool openResult = true;          // set the previous result aside and open the new one
    bool noteHeader = true;          // name the digest of `partial` in the journal before writing it
    bool intermediateFiles = false;  // make the forward and backward files first ("fw", "bw" in them)
};

// A run over `resultPath` that dies as a killed engine does: in a child process that ends
// without cleaning anything up, after it began the run and, when `openResult`, set the previous
// result aside (when there was one) and wrote `partial` as its new result (noted as its start).
// What it leaves is what a killed engine leaves: the lock file's journal, the previous result
// aside, the partial result. False with the reason.
bool LeaveADeadRun(const std::string& resultPath, const std::string& partial, std::string& error,
                   bool openResult = true);
bool LeaveADeadRun(const std::string& resultPath, const std::string& partial, std::string& error,
                   const SDeadRunSteps& steps);

// What a run or the opening says of a file at `resultPath` that is not the one an interrupted
// run was writing: both are kept.
std::string BothKept(const std::string& resultPath);

}  // namespace testsupport
