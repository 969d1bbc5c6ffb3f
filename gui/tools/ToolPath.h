#pragma once

#include <string>

namespace Application_Velmar {

// The path of the program a "process" setting names: the setting taken in `folder` (the
// windowed program's own folder), with its "." and ".." parts resolved. An absolute setting
// stands alone.
std::string ResolveToolPath(const std::string& folder, const std::string& setting);

// True when something exists at `path` (false for an empty path).
bool PathExists(const std::string& path);

} // namespace Application_Velmar
