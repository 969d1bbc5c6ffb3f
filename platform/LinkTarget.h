#pragma once

#include <string>

namespace platform
{

// The path a writer of `path` ends up at: symbolic links followed, relative targets taken from
// their link's folder, a dangling last link to the file it would create. `path` itself when it
// names no link, or when the links loop (the open that follows will report that).
std::string LinkTarget(const std::string& path);

}  // namespace platform
