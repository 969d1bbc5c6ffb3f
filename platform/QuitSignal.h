#pragma once

#include <initializer_list>

namespace platform {

// SIGINT, SIGTERM and SIGHUP become a request to quit instead of killing the process at once: the
// first one is noted and ends the reads of standard input (StandardInput().Wake()), so that a
// command loop returns and the program winds its job down; a second one has the default
// effect. Signals that were ignored when the process started stay ignored. Idempotent.
void CatchQuitSignals();
// The same for `caught` alone (a windowed program: SIGTERM and SIGHUP, a session's end).
void CatchQuitSignals(std::initializer_list<int> caught);

// The signal that asked to quit, 0 when none arrived.
int QuitSignal();
// A descriptor that becomes readable once a caught quit signal arrived (the handler writes to it),
// for an event loop to watch; -1 before CatchQuitSignals, or where the system gave none.
int QuitSignalDescriptor();

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes one of their numbers and is read or written as a standard stream.
void OpenMissingStandardStreams();

} // namespace platform
