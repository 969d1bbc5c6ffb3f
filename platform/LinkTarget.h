#pragma once

#include <string>

namespace platform
{

// The path a writer of `path` ends up at: symbolic links followed, relative targets taken from
// their link's folder, a dangling last link to the file it would create. Once a link was
// followed, the folder is named as the system reaches it (".." after a linked folder leaves its
// target). `path` itself when it names no link. False with the system's reason when the links do
// not end (a loop) or one cannot be read.
bool FollowLinks(const std::string& path, std::string& target, std::string& reason);

// FollowLinks' target; `path` itself when the links do not end (the open that follows says why).
std::string LinkTarget(const std::string& path);

}  // namespace platform
