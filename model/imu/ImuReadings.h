#pragma once

#include "common/time/DateTimeSpan.h"

#include <cstdint>
#include <string>

namespace Metier_Velmar {

class CVlmTavixConfiguration;

// Readings of a project's main input file. Each opens it as an input packet file, reads its
// header (a file of an unsupported version fails) and fails when it has no IMU channel or
// the packets needed cannot be read.

// The "System type" byte of the first IMU packet: the INS's equipment code.
bool ReadEquipmentCode(const std::string& path, std::int32_t& code);
// Dates of the first and last IMU packets.
bool ReadImuTimeSpan(const std::string& path, Outils_Temps::CDateTimeSpan& first, Outils_Temps::CDateTimeSpan& last);
// The "Data type" byte of the first IMU packet into the configuration's IMU data type:
// 1 and 2 as they are, anything else 0.
bool ReadImuDataType(const std::string& path, CVlmTavixConfiguration& configuration);

} // namespace Metier_Velmar
