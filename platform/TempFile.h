#pragma once

#include <string>

namespace platform {

// The folder for temporary files: $TMPDIR when set, else /tmp. Never empty.
std::string TempDirectory();

// Creates a new empty file with a unique name beginning with `prefix` in `folder` and stores its
// path in `path`. False when no file could be created (`path` is then unchanged).
bool CreateTempFile(const std::string& folder, const std::string& prefix, std::string& path);

// How OpenNamelessTempFile makes its file.
enum class ENamelessTempFile {
    unnamedFirst, // unnamed from its creation where the file system allows it, else as below
    namedThenUnlinked, // created under a unique name beginning with the prefix, unlinked at once
};

// Opens a new empty file in `folder` for reading and writing that has no name once this returns,
// so that it goes with its last descriptor however the process ends. Where the file system
// allows it the file never has a name (O_TMPFILE); elsewhere it is created under a unique name
// beginning with `prefix` and unlinked at once. Returns the descriptor (close-on-exec), or -1
// with errno set.
int OpenNamelessTempFile(const std::string& folder, const std::string& prefix,
                         ENamelessTempFile way = ENamelessTempFile::unnamedFirst);

} // namespace platform
