#pragma once

namespace Communication_Interfaces {

// How a processing job ended: the engine's exit code, which the program that ran the engine
// reads back.
enum E_jobResult {
    kJobCompleted = 0, // every stage succeeded
    kJobFailed = 1,    // a stage failed, or the job could not start
    kJobAborted = 2,   // abandoned on request ("stop", "quit", a signal)
};

} // namespace Communication_Interfaces
