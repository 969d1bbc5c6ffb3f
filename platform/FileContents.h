#pragma once

#include <cstdint>
#include <string>

namespace platform
{

enum class EReadWholeFile
{
    ok,
    cannotOpen,  // missing, not a regular file, or not readable
    tooLarge,    // larger than the caller's limit
    cannotRead,  // a read failed, or the file changed size while read
};

// True when path is not empty and names a regular file (links followed).
bool IsRegularFile(const std::string& path);

// Reads a whole regular file of at most maxSize bytes.
EReadWholeFile ReadWholeFile(const std::string& path, std::uint64_t maxSize, std::string& bytes);

// Replaces the file at path by bytes, all or nothing: a new file is written beside it, synced,
// given the old file's permissions, then renamed over path. A link or a file planted at path is
// replaced, never followed. False with the cause in error ("cannot write <path>: <reason>"); the
// old file is then untouched and nothing is left beside it.
bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace platform
