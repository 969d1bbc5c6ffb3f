/*
 * Loads the input as an INS web configuration file. Once it loads, it reads the DVL and odometer
 * calibrations, each key at indexes 0 to 3 as text, double and long, and the lever arms and USBL
 * settings for sensors -1 to 2.
 */
#include "adaptors/insconfig/InsWebConfigurationLoader.h"
#include "common/insconfig/InsWebConfigurationFile.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::CTempInput input(data, size);
    if (!input.IsValid())
        return 0;
    Persistance::CInsWebConfigurationFile file;
    if (!Persistance::Load(file, input.Path()))
        return 0;
    // The outputs are shared by every call and their values are ignored.
    double a, b, c, d;
    Persistance::GetDvlCalibration(file, a, b, c, d);
    Persistance::GetOdometerCalibration(file, a, b, c, d);
    for (const auto& [key, value] : file.GetValues())
    {
        for (std::uint32_t index = 0; index < 4; ++index)
        {
            std::string item;
            file.GetValue(key, index, item);
            double number;
            file.GetDouble(key, index, number);
            std::int32_t whole;
            Persistance::GetLong(file, key, index, whole);
        }
    }
    // Starts at -1 so that a negative sensor number reaches both lookups.
    for (std::int32_t sensor = -1; sensor < 3; ++sensor)
    {
        file.GetLeverArm(sensor, a, b, c);
        std::string usbl;
        file.GetUsblConfiguration(sensor, usbl);
    }
    return 0;
}
