/*
 * Loads the input as the text of a simulation parameters file at a fixed path and, when it loads,
 * stores it again; the stored result and the error text are ignored.
 */
#include "fuzz/FuzzInput.h"
#include "model/parameters/ParametersFile.h"
#include "model/parameters/SimulationParameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    auto parameters = Metier_Velmar::LoadSimulationParameters(
        std::string(reinterpret_cast<const char*>(data), size), "/tmp/mission/mission.prm", error);
    if (parameters)
        (void)Metier_Velmar::StoreSimulationParameters(*parameters, "/tmp/mission/mission.prm");
    return 0;
}
