#pragma once

#include "common/insconfig/InsWebConfigurationFile.h"

#include <cstdint>
#include <string>
#include <string_view>

// What the windowed program adds to the INS web-interface configuration: the loader of the
// exported text file and three getters.
namespace Persistance {

// Reads the export: a header of seven lines ("Settings", "--------", any line, then the
// four version lines), then "key=value" lines split at the first '=' (key and value
// verbatim; lines without '=' or starting with it are skipped; a later key replaces an
// earlier one). LF and CR LF line ends both read. False, with an empty map, when the file
// cannot be read or the header does not match.
bool Load(CInsWebConfigurationFile& file, const std::string& path);

// Item of a bracketed list through ParseLong; false when the lookup or the parse fails.
bool GetLong(const CInsWebConfigurationFile& file, std::string_view key, std::uint32_t index, std::int32_t& value);

// Items 0 to 3 of "DVLCAL" (misalignment angles, then the scale factor in percent). All four
// are looked up; true only when all four succeed.
bool GetDvlCalibration(const CInsWebConfigurationFile& file, double& a, double& b, double& c, double& d);
// The same for "ODOCAL".
bool GetOdometerCalibration(const CInsWebConfigurationFile& file, double& a, double& b, double& c, double& d);

} // namespace Persistance
