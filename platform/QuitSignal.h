#pragma once

namespace platform {

// SIGINT, SIGTERM and SIGHUP become a request to quit instead of killing the process at once: the
// first one is noted and ends the reads of standard input (StandardInput().Wake()), so that a
// command loop returns and the program winds its job down; a second one has the default
// effect. Signals that were ignored when the process started stay ignored. Idempotent.
void CatchQuitSignals();

// The signal that asked to quit, 0 when none arrived.
int QuitSignal();

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes one of their numbers and is read or written as a standard stream.
void OpenMissingStandardStreams();

} // namespace platform
