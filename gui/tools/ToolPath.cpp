#include "gui/tools/ToolPath.h"

#include "platform/File.h"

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

bool NamesSameFile(const std::string& first, const std::string& second)
{
    if (first.empty() || second.empty())
        return false;
    std::error_code firstError;
    std::error_code secondError;
    const std::filesystem::path a = std::filesystem::weakly_canonical(first, firstError);
    const std::filesystem::path b = std::filesystem::weakly_canonical(second, secondError);
    if (!firstError && !secondError && a == b)
        return true;
    return platform::IsSameFile(first, second);
}

} // namespace Application_Velmar
