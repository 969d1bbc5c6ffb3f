/*
 * Builds a new project's parameters from the INS's own configuration, in INI form or from the
 * web-interface export. Both paths set the reference position and sea state first. They then
 * delegate misalignments, lever arms and INS type to the INS configuration. Last, they add one
 * sensor per connected external input and let that sensor import its own settings. The INI path
 * stops with false at the first value that fails, while the web path skips whatever does not read.
 */
#include "common/insconfig/InsWebConfigurationFile.h"
#include "common/types/NumberParsers.h"
#include "model/ini/IniNumbers.h"
#include "model/ini/PrivateProfile.h"
#include "model/parameters/SimulationParameters.h"
#include "model/sensors/Sensors.h"

#include <cmath>

namespace Metier_Velmar {

namespace {

// Longitudes above 180 are brought back by whole turns: the first value not above 180.
double ReducedLongitude(double longitude)
{
    // For example, 190 gives fmod(10, 360) = 10 and returns -170, while 540 gives an excess of 0
    // and returns 180. Values at or below 180, including any below -180 and NaN, come back
    // unchanged.
    if (!(longitude > 180.0))
        return longitude;
    const double excess = std::fmod(longitude - 180.0, 360.0);
    return excess == 0.0 ? 180.0 : excess - 180.0;
}

// The sensor sections of the INI form, in import order.
enum class IniSensorKind { Gps, EMLog, Dvl, Usbl, Lbl, Depth, Odometer };

struct IniSensorSection {
    const char* section;
    IniSensorKind kind;
};

// The array order is the order sensors are added, so "Gps" is added before "Gps2".
constexpr IniSensorSection kIniSensorSections[] = {
    {"Gps", IniSensorKind::Gps},    {"Gps2", IniSensorKind::Gps},   {"LochEM", IniSensorKind::EMLog},
    {"Dvl", IniSensorKind::Dvl},    {"Usbl0", IniSensorKind::Usbl}, {"Usbl1", IniSensorKind::Usbl},
    {"Usbl2", IniSensorKind::Usbl}, {"Lbl", IniSensorKind::Lbl},    {"Depth", IniSensorKind::Depth},
    {"Odo", IniSensorKind::Odometer},
};

// The INS's external sensor inputs imported from the web-interface export.
constexpr std::int32_t kWebSensorNumbers[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11};

constexpr std::int32_t kLandSystemWithoutPorts = 15;

} // namespace

bool CVlmSimulationParameters::ImportIniConfiguration(const std::string& path)
{
    double position[3];
    // Unless the position triple parses, the import fails before any member changes.
    if (ReadNumbers(path, "System", "Position", position, "0,0,0") != KeyResult::parsed)
        return false;
    m_referencePosition.m_latitude = position[0];
    m_referencePosition.m_longitude = ReducedLongitude(position[1]);
    m_referencePosition.m_altitude = position[2];
    m_referencePosition.m_code = 0;

    std::int32_t seaState = 0;
    // The INI sea state is taken only when it parses and lies in 0 to 3; otherwise the project
    // keeps its current value.
    if (ParseLong(GetPrivateProfileString(path, "System", "SeaState", "0"), seaState) && seaState >= 0 && seaState <= 3)
        m_seaState = seaState;

    // The INS configuration is imported before the sensors because its equipment code decides
    // below whether the portless rule applies.
    if (!m_insConfiguration->ImportIniConfiguration(path))
        return false;

    const bool withoutPorts = m_insConfiguration->m_insType->m_equipment == kLandSystemWithoutPorts;
    for (const IniSensorSection& entry : kIniSensorSections) {
        std::int32_t port = 0;
        // A section counts as connected when its "Port" key parses to a nonzero number; an absent
        // key reads as "0".
        const bool hasPort = ParseLong(GetPrivateProfileString(path, entry.section, "Port", "0"), port) && port != 0;
        // The land system without serial ports has its GPS and odometer whenever their
        // section is written.
        const std::string section = entry.section;
        // Only the exact names "Gps" and "Odo" qualify, so "Gps2" still needs a port on that
        // system.
        const bool portless = withoutPorts && (section == "Gps" || section == "Odo")
                              && PrivateProfileSectionHasKeys(path, section);
        if (!hasPort && !portless)
            continue;
        CVlmSensor* sensor = nullptr;
        switch (entry.kind) {
        case IniSensorKind::Gps: sensor = AddSensorGps(); break;
        case IniSensorKind::EMLog: sensor = AddSensorEMLog(); break;
        case IniSensorKind::Dvl: sensor = AddSensorDvl(); break;
        case IniSensorKind::Usbl: sensor = AddSensorUsbl(); break;
        case IniSensorKind::Lbl: sensor = AddSensorLbl(); break;
        case IniSensorKind::Depth: sensor = AddSensorDepth(); break;
        case IniSensorKind::Odometer: sensor = AddSensorOdometer(); break;
        }
        // No room or no channel of the kind: the section is skipped.
        if (sensor != nullptr && !sensor->ImportIniConfiguration(path, entry.section))
            return false;
    }
    return true;
}

bool CVlmSimulationParameters::ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& file)
{
    double position[3];
    // The position is taken only when all three MANPOS items read. Unlike the INI form, the
    // longitude is used as given, without reduction.
    if (file.GetDouble("MANPOS", 0, position[0]) && file.GetDouble("MANPOS", 1, position[1])
        && file.GetDouble("MANPOS", 2, position[2])) {
        m_referencePosition.m_latitude = position[0];
        m_referencePosition.m_longitude = position[1];
        m_referencePosition.m_altitude = position[2];
        m_referencePosition.m_code = 0;
    }

    std::string item;
    std::int32_t heave = 0;
    // Item 0 of HeaveConf maps 0 to sea state 0, 1 to 1 and 3 to 2. Any other value, or one that
    // does not read or parse, leaves the sea state as it is.
    if (file.GetValue("HeaveConf", 0, item) && ParseLong(item, heave)) {
        if (heave == 0)
            m_seaState = 0;
        else if (heave == 1)
            m_seaState = 1;
        else if (heave == 3)
            m_seaState = 2;
    }

    // This import always returns true, so its result is not checked.
    m_insConfiguration->ImportWebConfiguration(file);

    for (const std::int32_t number : kWebSensorNumbers) {
        std::int32_t connected = 0;
        // The sensor number doubles as the item index in ExtSToSerial. A missing, non-numeric or
        // zero item means that input is not connected.
        if (!file.GetValue("ExtSToSerial", static_cast<std::uint32_t>(number), item) || !ParseLong(item, connected)
            || connected == 0)
            continue;
        CVlmSensor* sensor = nullptr;
        // A number matching none of the cases leaves sensor null, so nothing is added or imported
        // for it.
        switch (number) {
        case Persistance::InsExternalSensorGps1:
        case Persistance::InsExternalSensorGps2: sensor = AddSensorGps(); break;
        case Persistance::InsExternalSensorDepth: sensor = AddSensorDepth(); break;
        case Persistance::InsExternalSensorDvl: sensor = AddSensorDvl(); break;
        case Persistance::InsExternalSensorEMLog: sensor = AddSensorEMLog(); break;
        case Persistance::InsExternalSensorLbl: sensor = AddSensorLbl(); break;
        case Persistance::InsExternalSensorUsbl1:
        case Persistance::InsExternalSensorUsbl2:
        case Persistance::InsExternalSensorUsbl3: sensor = AddSensorUsbl(); break;
        case Persistance::InsExternalSensorOdometer: sensor = AddSensorOdometer(); break;
        default: break;
        }
        // As in the INI form, a null sensor is skipped and a failing sensor import stops
        // everything with false.
        if (sensor != nullptr && !sensor->ImportWebConfiguration(file, number))
            return false;
    }
    return true;
}

} // namespace Metier_Velmar
