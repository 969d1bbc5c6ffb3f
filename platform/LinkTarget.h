#pragma once

#include <string>

namespace platform
{

// A symbolic link that is not followed: another user's, in a folder other users may write.
struct SRefusedLink
{
    std::string path;   // the link
    unsigned owner = 0; // its owner's user id
};

// The path a writer of `path` ends up at: symbolic links followed, relative targets taken from
// their link's folder, a dangling last link to the file it would create. Once a link was
// followed, the folder is named as the system reaches it (".." after a linked folder leaves its
// target). `path` itself when it names no link. False with the system's reason when the links do
// not end (a loop) or one cannot be read.
//
// With `refused`, only links this user may trust are followed, whether they name the file or a
// folder on its way: its own, root's, the owner's of the folder that holds the link, or any in a
// folder no other user may write (no write bit for the group or others). Another is not
// followed: false, with the link and its owner in `refused` and `reason` empty.
bool FollowLinks(const std::string& path, std::string& target, std::string& reason, SRefusedLink* refused = nullptr);

// FollowLinks' target; `path` itself when the links do not end (the open that follows says why).
std::string LinkTarget(const std::string& path);

}  // namespace platform
