#pragma once

#include "gui/app/model/Project.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Metier_Velmar {

// Whole bytes of a project file (one object reference, the project) meant for `path`:
// data-file paths are stored relative to its folder.
std::string StoreProject(const CVlmProject& project, const std::string& path);

// A new project read from the bytes of the project file at `path`; null and the cause in
// `error` when they do not read whole (nothing of the partly read project is kept).
std::unique_ptr<CVlmProject> LoadProject(const std::string& bytes, const std::string& path, std::string& error);

// The project file itself. Reading takes the whole file before anything is built; writing
// goes to a new file beside `path` that replaces it only once written whole, so a failed
// save leaves the previous file as it was. A symbolic link at `path` is followed both ways:
// the file it names is read and replaced (the link stays), its folder the one data paths are
// relative to. A file that may not be written (read-only) is refused as a folder that may not
// be written is. Failures name the path and the cause.
std::unique_ptr<CVlmProject> ReadProjectFile(const std::string& path, std::string& error);
bool WriteProjectFile(const CVlmProject& project, const std::string& path, std::string& error);

// Largest project file read (they are a few kilobytes).
inline constexpr std::uintmax_t kMaxProjectFileSize = 64u * 1024u * 1024u;

} // namespace Metier_Velmar
