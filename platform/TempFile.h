#pragma once

#include <string>

namespace platform {

// The folder for temporary files: $TMPDIR when set, else /tmp. Never empty.
std::string TempDirectory();

// Creates a new empty file with a unique name beginning with `prefix` in `folder` and stores its
// path in `path`. False when no file could be created (`path` is then unchanged).
bool CreateTempFile(const std::string& folder, const std::string& prefix, std::string& path);

} // namespace platform
