/*
 * Fills an INS type and an INS configuration from two import forms: an INI file read through the
 * private-profile functions, and a web-interface export read item by item. The INS type takes its
 * six codes from one row of a fixed table, looked up by equipment code. Numeric triples go through
 * two helpers. The INI helper applies a triple only when the key parses. The web helper applies
 * one only when all three consecutive items read. Either way, a failed read leaves the target
 * fields as they were.
 */
#include "common/insconfig/InsWebConfigurationFile.h"
#include "common/types/NumberParsers.h"
#include "model/ini/IniNumbers.h"
#include "model/ini/PrivateProfile.h"
#include "model/ins/TavixConfiguration.h"

namespace Metier_Velmar {

namespace {

// The codes that follow the equipment code: housing, gyrometers, accelerometers,
// saturation, algorithm; one row per equipment code 1 to 16.
struct TypeRow {
    std::int32_t equipment, housing, gyro, accelerometers, saturation, algorithm;
};

constexpr TypeRow kTypeTable[] = {
    {1, 2, 1, 1, 2, 1},  {2, 2, 2, 1, 2, 1},  {3, 2, 2, 1, 2, 1},  {4, 1, 1, 1, 2, 1},
    {5, 2, 2, 1, 2, 1},  {6, 5, 3, 3, 2, 1},  {7, 1, 1, 1, 2, 1},  {8, 2, 2, 1, 2, 1},
    {9, 2, 2, 1, 2, 1},  {10, 2, 2, 1, 2, 1}, {11, 2, 2, 1, 2, 1}, {12, 1, 1, 1, 2, 1},
    {13, 6, 2, 1, 1, 1}, {14, 6, 2, 1, 3, 1}, {15, 1, 1, 1, 1, 1}, {16, 1, 1, 1, 2, 1},
};

// Linear search over the sixteen rows; null for any code not in the table, such as 0 or 17.
const TypeRow* FindType(std::int32_t equipment)
{
    for (const TypeRow& row : kTypeTable) {
        if (row.equipment == equipment)
            return &row;
    }
    return nullptr;
}

// Copies all six codes together, so a type never mixes codes from two rows.
void SetRow(CVlmTavixType& type, const TypeRow& row)
{
    type.m_equipment = row.equipment;
    type.m_housing = row.housing;
    type.m_gyroClass = row.gyro;
    type.m_accelerometerClass = row.accelerometers;
    type.m_saturation = row.saturation;
    type.m_algorithm = row.algorithm;
}

// Reads a triple; applies it when it parses. KeyResult as read.
KeyResult ImportIniTriple(const std::string& iniPath, const char* section, const char* key,
                          const std::string& defaultValue, double& a, double& b, double& c)
{
    double v[3];
    const KeyResult result = ReadNumbers(iniPath, section, key, v, defaultValue);
    // Values are copied out only when the triple parsed, so a missing or malformed key leaves a, b
    // and c as they were while the caller still gets the result.
    if (result == KeyResult::parsed) {
        a = v[0];
        b = v[1];
        c = v[2];
    }
    return result;
}

// Items first..first+2 of a web key; applied only when all three read.
bool ImportWebTriple(const Persistance::CInsWebConfigurationFile& file, const char* key, std::uint32_t first,
                     double& a, double& b, double& c)
{
    double v[3];
    // Items are read into a local array first. For example, with first 3 the items 3, 4 and 5 are
    // read, and a failure at item 5 returns false with a, b and c untouched.
    for (std::uint32_t i = 0; i < 3; ++i) {
        if (!file.GetDouble(key, first + i, v[i]))
            return false;
    }
    a = v[0];
    b = v[1];
    c = v[2];
    return true;
}

} // namespace

bool CVlmTavixType::SetEquipmentCode(std::int32_t equipmentCode)
{
    // A code not in the table changes nothing, yet the result is still true.
    if (const TypeRow* row = FindType(equipmentCode))
        SetRow(*this, *row);
    return true;
}

bool CVlmTavixType::ImportIniType(const std::string& iniPath)
{
    // With no "Type" key the default 9 picks its table row. A key whose code is not in the table
    // gives a row of zeros rather than keeping the old codes.
    const TypeRow* row = FindType(GetPrivateProfileInt(iniPath, "Info", "Type", 9));
    SetRow(*this, row ? *row : TypeRow{0, 0, 0, 0, 0, 0});
    return true;
}

bool CVlmTavixConfiguration::ImportIniConfiguration(const std::string& iniPath)
{
    CMisalignment& factory = *m_factoryMisalignment;
    // Each later read runs only while result is still true, so the first failure stops the chain
    // and leaves every value already read in place.
    bool result = ImportIniTriple(iniPath, "Usine", "CRT", "0.0,0.0,0.0", factory.m_heading, factory.m_roll,
                                  factory.m_pitch) == KeyResult::parsed;
    if (result) {
        CMisalignment& fine = *m_fineMisalignment;
        result = ImportIniTriple(iniPath, "System", "bias", "", fine.m_heading, fine.m_roll, fine.m_pitch)
                 == KeyResult::parsed;
    }
    CLeverArm* const arms[] = {m_primaryLeverArm.get(), m_secondaryLeverArmA.get(), m_secondaryLeverArmB.get(),
                               m_secondaryLeverArmC.get()};
    const char* const keys[] = {"PriLvArm", "SecLvArmA", "SecLvArmB", "SecLvArmC"};
    // Arms and keys are paired by index, so arms[i] reads keys[i].
    for (std::size_t i = 0; i < 4 && result; ++i)
        result = ImportIniTriple(iniPath, "System", keys[i], "0.0,0.0,0.0", arms[i]->m_x, arms[i]->m_y, arms[i]->m_z)
                 == KeyResult::parsed;
    if (!result)
        return false;

    const std::string axisor = GetPrivateProfileString(iniPath, "System", "Axisor", "");
    std::int32_t rough = 0;
    // An empty or non-numeric "Axisor" value fails the import before the type and
    // centre-of-gravity arm are read.
    if (axisor.empty() || !ParseLong(axisor, rough))
        return false;
    m_roughMisalignment = rough; // out-of-range codes are the validation's business

    // The type import always returns true, so its result is not checked and the centre-of-gravity
    // lever arm alone decides the final result.
    m_insType->ImportIniType(iniPath);
    CLeverArm& cog = *m_gravityCentreLeverArm;
    return ImportIniTriple(iniPath, "Cog", "LvArm", "0.0,0.0,0.0", cog.m_x, cog.m_y, cog.m_z) == KeyResult::parsed;
}

bool CVlmTavixConfiguration::ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& file)
{
    CMisalignment& fine = *m_fineMisalignment;
    // Every web value is optional: the helper results are ignored and the method reports true
    // whatever reads.
    ImportWebTriple(file, "MesaCrt", 0, fine.m_heading, fine.m_roll, fine.m_pitch);
    CLeverArm* const arms[] = {m_primaryLeverArm.get(), m_secondaryLeverArmA.get(), m_secondaryLeverArmB.get(),
                               m_secondaryLeverArmC.get()};
    // Key "LVA" holds the four lever arms one after another, three items each. Arm i takes items
    // 3i to 3i+2, so secondary arm B takes items 6, 7 and 8.
    for (std::uint32_t i = 0; i < 4; ++i)
        ImportWebTriple(file, "LVA", 3 * i, arms[i]->m_x, arms[i]->m_y, arms[i]->m_z);
    std::string item;
    std::int32_t rough = 0;
    // The code is taken only when item 0 of "MesaOrient" reads, parses as an integer and is below
    // 24; otherwise the previous code stays.
    if (file.GetValue("MesaOrient", 0, item) && ParseLong(item, rough) && rough < 24)
        m_roughMisalignment = rough;
    CLeverArm& cog = *m_gravityCentreLeverArm;
    ImportWebTriple(file, "COG", 0, cog.m_x, cog.m_y, cog.m_z);
    return true;
}

} // namespace Metier_Velmar
