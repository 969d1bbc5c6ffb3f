#pragma once

#include <string>

namespace platform {

// The version texts of the running program. They are compiled in from the build (project
// version, product name, copyright, build number, release date); the file description is the
// program's own and defaults to its module name.
struct VersionBlock {
    std::string fileDescription;
    std::string fileVersion;
    std::string productVersion;
    std::string legalCopyright;
    std::string productName;
    std::string buildNumber;      // optional, may be empty
    std::string buildReleaseDate; // optional, may be empty
};

// Fills `block` with the running program's version texts; false when a required text
// (description, file version, product version, copyright, product name) is missing.
bool ReadVersionBlock(VersionBlock& block);

// Sets the program's file description, read back by ReadVersionBlock. Called once by a
// program's entry point before anything reads the version block.
void SetFileDescription(const std::string& description);

} // namespace platform
