#pragma once

#include <string>

namespace platform {

// Full path of the running executable; empty when it cannot be found.
std::string ExecutablePath();

// The path with the extension of its file name replaced by `extension` (which includes its dot).
// A file name without a dot gets the extension appended. Both '/' and '\\' end a folder name.
std::string RenameExtension(const std::string& path, const std::string& extension);

// File name of a path without its folder and without its extension ("my.tool.exe" gives "my.tool").
std::string ModuleNameOf(const std::string& path);

// The configuration file beside the executable: its path with the extension ".conf.xml".
std::string ConfigFilePath();

} // namespace platform
