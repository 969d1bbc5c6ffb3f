#pragma once

#include <string>

namespace testsupport
{

// A run over `resultPath` that dies as a killed engine does: in a child process that ends
// without cleaning anything up, after it began the run and, when `openResult`, set the previous
// result aside (when there was one) and wrote `partial` as its new result (noted as its start).
// What it leaves is what a killed engine leaves: the lock file's journal, the previous result
// aside, the partial result. False with the reason.
bool LeaveADeadRun(const std::string& resultPath, const std::string& partial, std::string& error,
                   bool openResult = true);

}  // namespace testsupport
