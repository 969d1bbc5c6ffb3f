#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Persistance {

// The INS's numbering of its external sensor inputs.
enum InsExternalSensorIndex : std::int32_t {
    InsExternalSensorGps1 = 1,
    InsExternalSensorGps2 = 2,
    InsExternalSensorDepth = 3,
    InsExternalSensorDvl = 4,
    InsExternalSensorEMLog = 6,
    InsExternalSensorLbl = 7,
    InsExternalSensorUsbl1 = 8,
    InsExternalSensorUsbl2 = 9,
    InsExternalSensorUsbl3 = 10,
    InsExternalSensorOdometer = 11,
};

// Key/value pairs of an INS web-interface configuration export, with typed lookups of
// the items of bracketed, comma-separated values ("[0.1,-0.25,1.5]").
class CInsWebConfigurationFile {
public:
    CInsWebConfigurationFile() = default;
    virtual ~CInsWebConfigurationFile();

    // Sets a key's value verbatim (no trimming); a key already present takes the new value.
    void SetValue(const std::string& key, const std::string& value) { m_values[key] = value; }
    void Clear() { m_values.clear(); }
    const std::map<std::string, std::string, std::less<>>& GetValues() const { return m_values; }

    // Item `index` of the key's bracketed list. Empty items between commas do not count;
    // the index just past the last item answers an empty text. The output is untouched
    // on failure.
    bool GetValue(std::string_view key, std::uint32_t index, std::string& item) const;
    // The item through ParseDouble; on a parse failure the output holds the partial number.
    bool GetDouble(std::string_view key, std::uint32_t index, double& value) const;
    // Items 0, 1 and 2 of the sensor's lever-arm key. All three are looked up; each one
    // found is stored even when another fails.
    bool GetLeverArm(std::int32_t sensor, double& x, double& y, double& z) const;
    // Item 0 of the USBL configuration key of codes 8, 9 and 10.
    bool GetUsblConfiguration(std::int32_t sensor, std::string& configuration) const;

    // Lever-arm and USBL configuration keys of a sensor code; null for a code that has none.
    static const char* LeverArmKey(std::int32_t sensor);
    static const char* UsblConfigurationKey(std::int32_t sensor);

protected:
    std::map<std::string, std::string, std::less<>> m_values;
};

} // namespace Persistance
