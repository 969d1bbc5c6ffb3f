/*
 * Applies a sensor's section of an INI file to the sensor's parts; for the DVL it also reads a key
 * of the System section. Unlike the web import, these overrides report failure: an absent
 * lever-arm key succeeds and changes nothing, while misalignment and current-model keys must
 * parse. Each override stops at its first failing key. Keys read before that key stay applied when
 * the override answers false.
 */
#include "common/types/NumberParsers.h"
#include "model/ini/IniNumbers.h"
#include "model/ini/PrivateProfile.h"
#include "model/sensors/Sensors.h"

#include <algorithm>

namespace Metier_Velmar {

namespace {

// An optional lever-arm key: applied when it parses. False when present and bad.
bool ImportLeverArm(const std::string& iniPath, const std::string& section, const char* key, CLeverArm& arm) {
    // Filled only when the key parses; the absent and failed cases return before it is read.
    double v[3];
    switch (ReadNumbers(iniPath, section, key, v)) {
    case KeyResult::absent: return true;
    case KeyResult::failed: return false;
    case KeyResult::parsed: break;
    }
    arm.m_x = v[0];
    arm.m_y = v[1];
    arm.m_z = v[2];
    return true;
}

// A required misalignment key: heading, roll, pitch, then with `scale` the scale factor
// in percent.
bool ImportMisalignment(const std::string& iniPath, const std::string& section, const char* key,
                        CMisalignment& misalignment, double* scale) {
    double v[4] = {0, 0, 0, 0};
    // Four numbers are read with a scale factor, three without; a fourth number of 99.5 gives a
    // scale factor of 0.995.
    if (scale) {
        if (ReadNumbers(iniPath, section, key, v) != KeyResult::parsed)
            return false;
        *scale = v[3] / 100.0;
    } else {
        double three[3];
        if (ReadNumbers(iniPath, section, key, three) != KeyResult::parsed)
            return false;
        // Copied into v so that both cases share the assignments below; v[3] is not used in this
        // case.
        std::copy(three, three + 3, v);
    }
    // The order is heading, roll, pitch, unlike the web calibration items, which start with roll.
    misalignment.m_heading = v[0];
    misalignment.m_roll = v[1];
    misalignment.m_pitch = v[2];
    return true;
}

} // namespace

bool CVlmSensorDepth::ImportIniConfiguration(const std::string& iniPath, const std::string& section) {
    return ImportLeverArm(iniPath, section, "LvArm", *m_leverArm);
}

bool CVlmSensorEMLog::ImportIniConfiguration(const std::string& iniPath, const std::string& section) {
    return ImportLeverArm(iniPath, section, "LvArm", *m_leverArm);
}

bool CVlmSensorLbl::ImportIniConfiguration(const std::string& iniPath, const std::string& section) {
    return ImportLeverArm(iniPath, section, "LvArm", *m_leverArm);
}

bool CVlmSensorGps::ImportIniConfiguration(const std::string& iniPath, const std::string& section) {
    return ImportLeverArm(iniPath, section, "LvArm", *m_leverArm);
}

bool CVlmSensorDvl::ImportIniConfiguration(const std::string& iniPath, const std::string& section) {
    if (!ImportLeverArm(iniPath, section, "LvArm", *m_leverArm))
        return false;
    if (!ImportMisalignment(iniPath, section, "Mesalign", *m_misalignment, &m_scaleFactor))
        return false;
    double current[2];
    // Read from the System section, not the sensor's own, with "0,0" as the default text. When
    // this read fails, the lever arm and misalignment are already applied. Item 0 is the time,
    // item 1 the amplitude.
    if (ReadNumbers(iniPath, "System", "ModeleCourrant", current, "0,0") != KeyResult::parsed)
        return false;
    m_currentModel->m_time = current[0];
    m_currentModel->m_amplitude = current[1];
    return true;
}

bool CVlmSensorOdometer::ImportIniConfiguration(const std::string& iniPath, const std::string& section) {
    if (!ImportLeverArm(iniPath, section, "LvArm", *m_leverArm))
        return false;
    return ImportMisalignment(iniPath, section, "Mesalign", *m_misalignment, &m_scaleFactor);
}

bool CVlmSensorPlatformOrientation::ImportIniConfiguration(const std::string& iniPath, const std::string& section) {
    // The && chain stops at the first failing key, so a bad INS key leaves the platform keys
    // unread.
    return ImportLeverArm(iniPath, section, "INSLvArm", *m_insLeverArm) &&
           ImportMisalignment(iniPath, section, "INSMesalign", *m_insMisalignment, nullptr) &&
           ImportLeverArm(iniPath, section, "PlatformLvArm", *m_platformLeverArm) &&
           ImportMisalignment(iniPath, section, "PlatformMesalign", *m_platformMisalignment, nullptr);
}

bool CVlmSensorUsbl::ImportIniConfiguration(const std::string& iniPath, const std::string& section) {
    if (!ImportLeverArm(iniPath, section, "LvArm", *m_leverArm))
        return false;
    // The code is replaced on every call, with empty text as the default, whereas the web import
    // keeps the previous code when none is given.
    m_transponderCode = GetPrivateProfileString(iniPath, section, "TpCode", "");
    return true;
}

} // namespace Metier_Velmar
