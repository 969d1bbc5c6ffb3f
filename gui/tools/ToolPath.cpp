/*
 * Joins and normalises tool paths, and checks existence through an error code, so a failing check
 * answers false instead of throwing.
 */
#include "gui/tools/ToolPath.h"

#include <filesystem>

namespace Application_Velmar {

std::string ResolveToolPath(const std::string& folder, const std::string& setting)
{
    return (std::filesystem::path(folder) / setting).lexically_normal().string();
}

bool PathExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

} // namespace Application_Velmar
