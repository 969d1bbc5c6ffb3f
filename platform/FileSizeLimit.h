#pragma once

namespace platform {

// A write past the process's file-size limit (ulimit -f, RLIMIT_FSIZE) then fails with EFBIG, which
// every writer reports as a failed write, as on a full disk, instead of ending the process with
// SIGXFSZ before it can say why or clear what it made. Children started through CChildProcess get
// the default back.
void FailWritesPastTheFileSizeLimit();

} // namespace platform
