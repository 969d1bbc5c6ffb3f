/*
 * Loads the INS web-interface export into a key-value file object and reads numbers out of it.
 * Load clears the object, checks the seven header lines and stores each key=value line. The
 * getters then go through the object's own GetValue or GetDouble, by key and list index.
 */
#include "adaptors/insconfig/InsWebConfigurationLoader.h"

#include "common/types/NumberParsers.h"

#include <fstream>

namespace Persistance {

namespace {

// One line without its end; a CR before the LF belongs to the line end.
bool ReadLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool GetFour(const CInsWebConfigurationFile& file, std::string_view key, double& a, double& b, double& c, double& d)
{
    // All four lookups run before the results are combined, so every output is attempted even when
    // an earlier one fails.
    const bool ok0 = file.GetDouble(key, 0, a);
    const bool ok1 = file.GetDouble(key, 1, b);
    const bool ok2 = file.GetDouble(key, 2, c);
    const bool ok3 = file.GetDouble(key, 3, d);
    return ok0 && ok1 && ok2 && ok3;
}

} // namespace

bool Load(CInsWebConfigurationFile& file, const std::string& path)
{
    file.Clear();
    // Binary mode keeps the CR before each LF, which ReadLine then strips, so both line ends give
    // the same text.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;

    static constexpr std::string_view kHeader[7] = {
        "Settings", "--------", "", "Version Loader DSP", "Version Firmware DSP", "Version Loader CINT",
        "Version Firmware CINT",
    };
    std::string line;
    for (std::string_view expected : kHeader) {
        // Each header line is matched as a prefix, so a line that continues "Version Loader DSP"
        // with its number passes, and the empty third entry accepts any line.
        if (!ReadLine(in, line) || line.compare(0, expected.size(), expected) != 0)
            return false;
    }
    while (ReadLine(in, line)) {
        const std::size_t equal = line.find('=');
        if (equal == std::string::npos || equal == 0)
            continue;
        file.SetValue(line.substr(0, equal), line.substr(equal + 1));
    }
    return true;
}

bool GetLong(const CInsWebConfigurationFile& file, std::string_view key, std::uint32_t index, std::int32_t& value)
{
    std::string item;
    if (!file.GetValue(key, index, item))
        return false;
    return ParseLong(item, value);
}

bool GetDvlCalibration(const CInsWebConfigurationFile& file, double& a, double& b, double& c, double& d)
{
    return GetFour(file, "DVLCAL", a, b, c, d);
}

bool GetOdometerCalibration(const CInsWebConfigurationFile& file, double& a, double& b, double& c, double& d)
{
    return GetFour(file, "ODOCAL", a, b, c, d);
}

} // namespace Persistance
