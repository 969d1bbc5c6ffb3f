/*
 * Works out where a run's parameters file goes in the temporary folder, and builds the engine's
 * three-element argument vector.
 */
#include "gui/tools/EngineCommandLine.h"

#include "platform/TempFile.h"

#include <filesystem>

namespace Application_Velmar {

bool MakeParametersFilePath(bool useTempFileName, const std::string& fixedFileName, std::string& path)
{
    const std::string folder = platform::TempDirectory();
    // A unique name is created as a file now; a fixed name is only joined to the folder.
    if (useTempFileName)
        return platform::CreateTempFile(folder, "SIM", path);
    path = (std::filesystem::path(folder) / fixedFileName).string();
    return true;
}

std::vector<std::string> BuildKalfusArguments(const std::string& program, const std::string& parametersFile)
{
    return {program, "/remote", parametersFile};
}

} // namespace Application_Velmar
