#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// An input file of IMU packets at 200 Hz with GPS at 2 Hz, depth at 1 Hz and UTC every 5 s,
// written until it holds `bytes` bytes.
bool WriteLargeVelinFile(const std::string& path, std::int64_t bytes);

// One such file per process, in a temporary folder removed at exit: VIEWING_BENCH_MB
// megabytes (512 by default). Empty when the disk has no room for it or it cannot be written.
const std::string& LargeVelinFile();

} // namespace testsupport
