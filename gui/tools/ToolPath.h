#pragma once

#include <string>

namespace Application_Velmar {

// The path of the program a "process" setting names: the setting taken in `folder` (the
// windowed program's own folder), with its "." and ".." parts resolved. An absolute setting
// stands alone.
std::string ResolveToolPath(const std::string& folder, const std::string& setting);

// True when something exists at `path` (false for an empty path).
bool PathExists(const std::string& path);

// True when both paths name one file: the same path once links and "." and ".." are
// resolved, or the same device and inode (a hard link). Empty paths name nothing.
bool NamesSameFile(const std::string& first, const std::string& second);

} // namespace Application_Velmar
