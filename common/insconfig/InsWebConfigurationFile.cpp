/*
 * Reads sensor settings from stored key/value texts: a sensor id selects a fixed key, its value is
 * a bracketed comma list, and one item is returned as text or parsed as a number. Lever arms take
 * items 0 to 2 of their key, USBL configurations item 0.
 */
#include "common/insconfig/InsWebConfigurationFile.h"

#include "common/types/NumberParsers.h"

namespace Persistance {

CInsWebConfigurationFile::~CInsWebConfigurationFile() { m_values.clear(); }

const char* CInsWebConfigurationFile::LeverArmKey(std::int32_t sensor) {
    switch (sensor) {
    case InsExternalSensorGps1: return "GPSLVA";
    case InsExternalSensorGps2: return "GPS2LVA";
    case InsExternalSensorDepth: return "DepthLVA";
    case InsExternalSensorDvl: return "DVLLVA";
    case InsExternalSensorEMLog: return "LEMLVA";
    case InsExternalSensorLbl: return "LBLLVA";
    case InsExternalSensorUsbl1: return "USBL0LVA";
    case InsExternalSensorUsbl2: return "USBL1LVA";
    case InsExternalSensorUsbl3: return "USBL2LVA";
    case InsExternalSensorOdometer: return "ODOLVA";
    // Sensors without a key give null, which the getters turn into false.
    default: return nullptr;
    }
}

const char* CInsWebConfigurationFile::UsblConfigurationKey(std::int32_t sensor) {
    switch (sensor) {
    case InsExternalSensorUsbl1: return "USBL0Conf";
    case InsExternalSensorUsbl2: return "USBL1Conf";
    case InsExternalSensorUsbl3: return "USBL2Conf";
    default: return nullptr;
    }
}

bool CInsWebConfigurationFile::GetValue(std::string_view key, std::uint32_t index, std::string& item) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return false;
    const std::string& value = it->second;
    // A value not enclosed in brackets holds no list, so every index fails.
    if (value.size() < 2 || value.front() != '[' || value.back() != ']')
        return false;
    const std::string_view list = std::string_view(value).substr(1, value.size() - 2);

    std::size_t pos = 0;
    std::uint32_t current = 0;
    while (true) {
        // Runs of commas are skipped, so empty items are not counted: in "[1,,2]" index 1 is "2".
        while (pos < list.size() && list[pos] == ',')
            ++pos;
        // For "[1,2]" index 2 gives an empty item and true, index 3 gives false; "[]" gives an
        // empty item at index 0.
        if (pos >= list.size()) {
            // Past the last item: one empty item, then nothing.
            if (current != index)
                return false;
            item.clear();
            return true;
        }
        std::size_t end = list.find(',', pos);
        if (end == std::string_view::npos)
            end = list.size();
        if (current == index) {
            // Items are not trimmed: in "[1, 2]" index 1 is " 2".
            item.assign(list.substr(pos, end - pos));
            return true;
        }
        ++current;
        // pos stops on the comma, which the next pass skips.
        pos = end;
    }
}

bool CInsWebConfigurationFile::GetDouble(std::string_view key, std::uint32_t index, double& value) const {
    std::string item;
    if (!GetValue(key, index, item))
        return false;
    return ParseDouble(item, value);
}

bool CInsWebConfigurationFile::GetLeverArm(std::int32_t sensor, double& x, double& y, double& z) const {
    const char* key = LeverArmKey(sensor);
    if (!key)
        return false;
    // Every lookup is made so that each component found is filled.
    const bool okX = GetDouble(key, 0, x);
    const bool okY = GetDouble(key, 1, y);
    const bool okZ = GetDouble(key, 2, z);
    // An unknown sensor returns false before any lookup, leaving x, y and z untouched.
    return okX && okY && okZ;
}

bool CInsWebConfigurationFile::GetUsblConfiguration(std::int32_t sensor, std::string& configuration) const {
    const char* key = UsblConfigurationKey(sensor);
    // The configuration is the text up to the first comma inside the brackets; "[]" gives an empty
    // text and true.
    return key && GetValue(key, 0, configuration);
}

} // namespace Persistance
