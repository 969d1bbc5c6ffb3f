#pragma once

#include <string>
#include <vector>

namespace testsupport
{

// A path by which any user reaches the file at `path` (a program to run as another user, a
// library it preloads): the path itself, links followed, when every folder on the way lets others
// through and others may read it; else a second name (or a copy) of it, and of the files named
// `companions` beside it (a program's configuration), in a folder of this process's that anyone
// may enter, made once and removed when the process ends. `path` as given when none can be made.
std::string ReachableByAll(const std::string& path, const std::vector<std::string>& companions = {});

// "NAME=value" entries with each library LD_PRELOAD names made reachable so.
std::vector<std::string> WithReachablePreloads(std::vector<std::string> environment);

}  // namespace testsupport
