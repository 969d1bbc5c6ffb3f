/*
 * Builds export file names: the source's file name in a chosen folder, with an extension appended,
 * or the target's extension swapped.
 */
#include "gui/tools/ExportTarget.h"

#include <filesystem>

namespace Application_Velmar {

std::string MakeExportTargetName(const std::string& currentTarget, const std::string& targetFolder,
                                 const std::string& sourcePath, const std::string& extension)
{
    namespace fs = std::filesystem;
    fs::path folder;
    if (!currentTarget.empty())
        folder = fs::path(currentTarget).parent_path();
    else if (!targetFolder.empty())
        folder = targetFolder;
    else
        folder = fs::path(sourcePath).parent_path();
    // Example: target "/out/a.x", source "/d/run.dat", ".csv" gives "/out/run.dat.csv".
    return (folder / fs::path(sourcePath).filename()).string() + extension;
}

std::string ReplaceExportTargetExtension(const std::string& target, const std::string& extension)
{
    if (target.empty())
        return target;
    std::filesystem::path path(target);
    // "/out/run.dat.csv" with ".txt" gives "/out/run.dat.txt".
    path.replace_extension();
    return path.string() + extension;
}

} // namespace Application_Velmar
