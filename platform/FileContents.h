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

enum class EFileState
{
    regular,
    missing,     // nothing there (or an empty path)
    notRegular,  // a folder, a FIFO, a socket or a device
    unreachable, // the system refuses to look (no permission on a folder, a link loop...)
};

// What path names (links followed); for anything but a regular file, why in words: the
// system's reason ("No such file or directory", "Permission denied") or what is there instead
// ("not a regular file (a folder)", "(a FIFO)", "(a socket)", "(a device)").
EFileState ExamineFile(const std::string& path, std::string& reason);

// Reads a whole regular file of at most maxSize bytes. When it cannot be opened, `reason`
// (when given) says why, as ExamineFile does.
EReadWholeFile ReadWholeFile(const std::string& path, std::uint64_t maxSize, std::string& bytes,
                             std::string* reason = nullptr);

// Replaces the file at path by bytes, all or nothing: a new file is written beside it, synced,
// given the old file's permissions, then renamed over path. A link or a file planted at path is
// replaced, never followed. False with the cause in error ("cannot write <path>: <reason>"); the
// old file is then untouched and nothing is left beside it.
bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace platform
