/*
 * Applies the settings of an INS web-interface export to each kind of aiding sensor. Every
 * override takes the lever arm for its external sensor index. DVL and odometer also take a
 * calibration key into misalignment and scale factor; the DVL also takes its water current model
 * and the USBL its transponder code. A value is written only when all the items it needs parse,
 * otherwise the sensor keeps what it had. Each override answers true whatever was taken.
 */
#include "common/insconfig/InsWebConfigurationFile.h"
#include "model/sensors/Sensors.h"

namespace Metier_Velmar {

namespace {

// Lever arm of the sensor's key; applied only when all three items parse.
void ImportLeverArm(const Persistance::CInsWebConfigurationFile& configuration, std::int32_t index, CLeverArm& arm) {
    double x = 0, y = 0, z = 0;
    if (configuration.GetLeverArm(index, x, y, z)) {
        arm.m_x = x;
        arm.m_y = y;
        arm.m_z = z;
    }
}

// Items 0..n-1 of a key; true only when all of them parse. Every item is looked up.
template <std::size_t N>
bool GetDoubles(const Persistance::CInsWebConfigurationFile& configuration, const char* key, double (&values)[N]) {
    bool ok = true;
    for (std::size_t i = 0; i < N; ++i)
        ok = configuration.GetDouble(key, static_cast<std::uint32_t>(i), values[i]) && ok;
    return ok;
}

// Calibration items: roll, pitch, heading, scale.
bool ImportCalibration(const Persistance::CInsWebConfigurationFile& configuration, const char* key,
                       CMisalignment& misalignment, double& scaleFactor, double scaleDivisor) {
    double items[4] = {0, 0, 0, 0};
    if (!GetDoubles(configuration, key, items))
        return false;
    // Heading is item 2 here, whereas the INI misalignment keys put heading first.
    misalignment.m_heading = items[2];
    misalignment.m_roll = items[0];
    misalignment.m_pitch = items[1];
    // With divisor 100 (DVLCAL), an item 3 of 0.5 gives a scale factor of 0.005; with divisor 1
    // (ODOCAL), the item is taken as it is.
    scaleFactor = items[3] / scaleDivisor;
    return true;
}

} // namespace

bool CVlmSensorDepth::ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& configuration,
                                             std::int32_t index) {
    ImportLeverArm(configuration, index, *m_leverArm);
    return true;
}

bool CVlmSensorEMLog::ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& configuration,
                                             std::int32_t index) {
    ImportLeverArm(configuration, index, *m_leverArm);
    return true;
}

bool CVlmSensorLbl::ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& configuration,
                                           std::int32_t index) {
    ImportLeverArm(configuration, index, *m_leverArm);
    return true;
}

bool CVlmSensorGps::ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& configuration,
                                           std::int32_t index) {
    ImportLeverArm(configuration, index, *m_leverArm);
    return true;
}

bool CVlmSensorDvl::ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& configuration,
                                           std::int32_t index) {
    ImportLeverArm(configuration, index, *m_leverArm);
    // The result is not checked: when DVLCAL does not fully parse, the misalignment and scale
    // factor keep their previous values.
    ImportCalibration(configuration, "DVLCAL", *m_misalignment, m_scaleFactor, 100.0);
    double current[2] = {0, 0};
    // DVLTAM item 0 is the amplitude and item 1 the time, the reverse of the INI current-model
    // key.
    if (GetDoubles(configuration, "DVLTAM", current)) {
        m_currentModel->m_amplitude = current[0];
        m_currentModel->m_time = current[1];
    }
    return true;
}

bool CVlmSensorOdometer::ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& configuration,
                                                std::int32_t index) {
    ImportLeverArm(configuration, index, *m_leverArm);
    ImportCalibration(configuration, "ODOCAL", *m_misalignment, m_scaleFactor, 1.0);
    return true;
}

bool CVlmSensorUsbl::ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& configuration,
                                            std::int32_t index) {
    ImportLeverArm(configuration, index, *m_leverArm);
    std::string code;
    // The previous code stays when none is given for this index.
    if (configuration.GetUsblConfiguration(index, code))
        m_transponderCode = code;
    return true;
}

} // namespace Metier_Velmar
