#pragma once

#include <string>

namespace Application_Velmar {

// The export target named after the source: the folder of `currentTarget` when it is not
// empty, else `targetFolder` (the stored setting), else the source's folder; then the
// source's file name, extension included, and `extension`. "mission.velin" exported to KML
// gives "mission.velin.kml".
std::string MakeExportTargetName(const std::string& currentTarget, const std::string& targetFolder,
                                 const std::string& sourcePath, const std::string& extension);

// `target` with the extension of its file name replaced by `extension`; an empty target
// stays empty.
std::string ReplaceExportTargetExtension(const std::string& target, const std::string& extension);

} // namespace Application_Velmar
