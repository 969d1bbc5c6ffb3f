#pragma once

#include "model/parameters/SimulationParameters.h"

#include <memory>
#include <string>

namespace Metier_Velmar {

// Whole bytes of a parameters file: one object reference, the root parameters. `path` is
// the file the bytes are meant for (data-file paths are stored relative to its folder).
std::string StoreSimulationParameters(const CVlmSimulationParameters& parameters, const std::string& path);

// Reads the bytes of a parameters file read from `path` into a new tree. On failure
// answers null and the reason in `error`; nothing of the partly read tree is kept.
std::unique_ptr<CVlmSimulationParameters> LoadSimulationParameters(const std::string& bytes, const std::string& path,
                                                                   std::string& error);

// The same through the file itself.
bool WriteParametersFile(const CVlmSimulationParameters& parameters, const std::string& path, std::string& error);
std::unique_ptr<CVlmSimulationParameters> ReadParametersFile(const std::string& path, std::string& error);

// Largest parameters file read (the files are a few kilobytes).
inline constexpr std::uintmax_t kMaxParametersFileSize = 64u * 1024u * 1024u;

} // namespace Metier_Velmar
