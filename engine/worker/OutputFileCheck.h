#pragma once

#include <string>

namespace Metier_Velmar {
class CVlmSimulationParameters;
}

namespace Application_Kalfus {

// Refuses, before any writer opens, an output data file that is not named, that names a
// folder, or that is (like the intermediate files of a two-pass job) the same file as the
// input data file, a further data file or the parameters file `parametersPath` (none when empty),
// also through links. False with the reason.
bool CheckOutputFiles(const Metier_Velmar::CVlmSimulationParameters& parameters, const std::string& parametersPath,
                      std::string& message);

// Refuses a temporary folder (where the job keeps its logs) that is missing or cannot be
// written, naming it. False with the reason.
bool CheckTemporaryFolder(std::string& message);

} // namespace Application_Kalfus
