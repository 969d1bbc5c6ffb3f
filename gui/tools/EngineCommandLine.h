#pragma once

#include <string>
#include <vector>

namespace Application_Velmar {

// Where a run's parameters file goes: a new unique file "SIM…" in the temporary folder when
// `useTempFileName`, else `fixedFileName` in the temporary folder (overwritten at each run).
// False when the unique file cannot be created.
bool MakeParametersFilePath(bool useTempFileName, const std::string& fixedFileName, std::string& path);

// The engine's argument vector: the program, "/remote" and the parameters file.
std::vector<std::string> BuildKalfusArguments(const std::string& program, const std::string& parametersFile);

} // namespace Application_Velmar
