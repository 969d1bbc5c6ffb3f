#pragma once

#include "platform/ChildProcess.h"

#include <string>
#include <vector>

namespace Application_Velmar {

// How a tool's run ended, as its owner saw it.
struct SChildRunEnd {
    platform::SChildExit exit;
    bool exitKnown = false;  // false: the end could not be read
    bool stopAsked = false;  // "stop" was sent during the run
    bool terminated = false; // the owner killed it
};

// True when the child failed: it died by a signal it was not sent, or it exited non-zero
// while no stop was asked. A child whose end cannot be read has not failed.
bool ChildFailed(const SChildRunEnd& end);

// The output-panel lines of a failed child: "ERROR : <program> failed (exit status N)" or
// "(signal N)" with the file name of `program`, then the last line of its standard error when
// it wrote one. Empty when it did not fail.
std::vector<std::string> ChildFailureLines(const std::string& program, const SChildRunEnd& end,
                                           const std::string& stderrTail);

// The last line of a text that holds anything but blanks, without its line end; empty when
// there is none.
std::string LastTextLine(const std::string& text);

} // namespace Application_Velmar
