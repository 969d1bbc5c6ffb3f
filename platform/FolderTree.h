#pragma once

#include <string>
#include <vector>

namespace platform
{

// Work on the whole content of a folder held open (a descriptor), never through a symbolic link:
// a link inside is an entry like a file, never what it leads to.

// The names in the folder, "." and ".." left out; false (errno kept) when it cannot be read.
bool ListEntries(int folder, std::vector<std::string>& names);

// Removes everything the folder holds, folders within it too. What cannot be removed stays.
void RemoveContent(int folder);

// Writes the file `name`, or the folder `name` with everything in it, to disk; false (errno kept)
// when something could not be.
bool SyncEntry(int folder, const std::string& name);

}  // namespace platform
