#pragma once

#include "platform/Folder.h"

#include <string>

namespace platform
{

// A symbolic link that is not followed: another user's, in a folder other users may write.
struct SRefusedLink
{
    std::string path;          // the link
    unsigned owner = 0;        // its owner's user id
    unsigned folderOwner = 0;  // the owner of the folder that holds it
    bool removable = false;    // this user may remove it
};

// Where a path leads: the folder that holds its last name, held open, and that name.
struct SWalkedPath
{
    CFolder folder;
    std::string name; // links followed; it may name nothing yet
    std::string path; // the way there, links replaced by where they lead, for messages
};

// Walks `path` one name at a time, each folder opened from the one before it without following
// a link (O_PATH | O_NOFOLLOW), so that what is looked at is what is used: a folder swapped or a
// link changed meanwhile is never followed. A link is read where it is held and its target walked
// the same way, from the link's folder (a dangling last link leads to the file it would create).
//
// Only links this user may trust are followed, wherever they are met: its own, root's, those of
// the owner of the folder that holds them, or any in a folder no other user may write (no write
// bit for the group or others). Another is refused: false, with the link and its owner in
// `refused` and `reason` empty. False with the system's reason when a folder on the way cannot be
// opened or the links do not end, `walked.path` then naming where the walk stopped.
bool WalkPath(const std::string& path, SWalkedPath& walked, std::string& reason, SRefusedLink& refused);

}  // namespace platform
