/*
 * Declares the engine configuration's sections and their keys, each key with its default text.
 * Each section constructor registers its values with the shared file; nested sections are built
 * with their parent and handed to it through AddSection, which keeps them and returns a typed
 * pointer held in a member. The file's constructor registers the five top-level sections.
 */
#include "engine/configuration/KlfCnfConfigFile.h"

#include <memory>

namespace Application_Kalfus_Configuration {

namespace {
// Second argument of AddValue: false makes the key a child element of the section, true an
// attribute of the section's own element.
constexpr bool kElement = false;
constexpr bool kAttribute = true;
} // namespace

CKlfCnfGeneral::CKlfCnfGeneral(CXmlConfigFile& file) : CXmlConfigSection("general", file)
{
    // Defaults are given as text, in the form the file would hold them.
    m_maxConsecutivMissed = AddValue("maxConsecutivMissed", kElement, "10");
    m_removeIntermediateFile = AddValue("removeIntermediateFile", kElement, "yes");
    m_forceAltitudeModeGps = AddValue("forceAltitudeModeGps", kElement, "true");
    m_disableGalvernAccelerometerTrusting = AddValue("disableGalvernAccelerometerTrusting", kElement, "false");
    m_fileFlushInterval = AddValue("fileFlushInterval", kElement, "10");
    m_outputBias = AddValue("outputBias", kElement, "no");
}

CKlfCnfCovarianceMatrixRecomposition::CKlfCnfCovarianceMatrixRecomposition(CXmlConfigFile& file)
    : CXmlConfigSection("covarianceMatrixRecomposition", file)
{
    m_standard = AddValue("standard", kElement, "1");
    m_backward = AddValue("backward", kElement, "1");
}

CKlfCnfUsblSmoothing::CKlfCnfUsblSmoothing(CXmlConfigFile& file) : CXmlConfigSection("usblSmoothing", file)
{
    // The one attribute of this section; threshold and lambda are child elements.
    m_enableSmoothing = AddValue("enableSmoothing", kAttribute, "yes");
    m_threshold = AddValue("threshold", kElement, "5.0");
    m_lambda = AddValue("lambda", kElement, "0.1");
}

CKlfCnfKalmanState::CKlfCnfKalmanState(CXmlConfigFile& file) : CXmlConfigSection("kalmanState", file)
{
    // Row i holds the key and default of equipment code i + 1, so the rows must follow the code
    // order: code 1 is "tolbrin90" and code 13 is "galvern". Most rows default to -1.
    static const char* const keys[kLastCode][2] = {
        {"tolbrin90", "-1"},   {"tolbrin120", "-1"},  {"vexa", "-1"},         {"imu90", "-1"},
        {"imu120", "-1"},      {"selkor", "-1"},      {"fyrdal", "-1"},       {"tavix3IO", "-1"},
        {"tavix7IO", "-1"},    {"imuNoctira", "-1"},  {"tavixSubsea", "-1"},  {"fyrdalSubsea", "-1"},
        {"galvern", "151107743"}, {"skelda", "110751"}, {"galvernNg", "151107743"}, {"quaven", "-1"},
    };
    // m_masks[i] takes the value of row i, which GetMask reads back for code i + 1.
    for (int i = 0; i < kLastCode; ++i)
        m_masks[i] = AddValue(keys[i][0], kElement, keys[i][1]);
}

CXmlConfigValue* CKlfCnfKalmanState::GetMask(int equipmentCode) const
{
    // Codes outside 1 to 16, such as 0 or 17, get null instead of indexing past the array.
    if (equipmentCode < kFirstCode || equipmentCode > kLastCode)
        return nullptr;
    // Subtracting kFirstCode maps code 1 to index 0 and code 16 to index 15.
    return m_masks[equipmentCode - kFirstCode];
}

// Child section of insDefaultValues: the three cadences default to 0 and the position noise to
// 0.0.
CKlfCnfStaticConvergence::CKlfCnfStaticConvergence(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CXmlConfigSection("staticConvergence", file, parent)
{
    m_cadencePropagation = AddValue("cadencePropagation", kElement, "0");
    m_cadenceObservation = AddValue("cadenceObservation", kElement, "0");
    m_cadenceLinearisation = AddValue("cadenceLinearisation", kElement, "0");
    m_bruitPosition = AddValue("bruitPosition", kElement, "0.0");
}

CKlfCnfOdometer::CKlfCnfOdometer(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CXmlConfigSection("odometer", file, parent)
{
    m_defaultStandardDeviationX = AddValue("defaultStandardDeviationX", kElement, "0.2");
    m_defaultStandardDeviationY = AddValue("defaultStandardDeviationY", kElement, "0.05");
    m_defaultStandardDeviationZ = AddValue("defaultStandardDeviationZ", kElement, "0.2");
}

// Shared by gyros and accelerometers: invTau and invTauAttenuationBias get the same defaults for
// both, while the three noise defaults come from the derived class.
CKlfCnfSensorNoise::CKlfCnfSensorNoise(const std::string& name, CXmlConfigFile& file, CXmlConfigSection* parent,
                                       const char* whiteNoise, const char* quantificationNoise,
                                       const char* coloredNoise)
    : CXmlConfigSection(name, file, parent)
{
    m_invTau = AddValue("invTau", kElement, "0");
    m_invTauAttenuationBias = AddValue("invTauAttenuationBias", kElement, "0.00001574");
    m_whiteNoise = AddValue("whiteNoise", kElement, whiteNoise);
    m_quantificationNoise = AddValue("quantificationNoise", kElement, quantificationNoise);
    m_coloredNoise = AddValue("coloredNoise", kElement, coloredNoise);
}

// Gyro defaults for the white, quantification and colored noise, in that order.
CKlfCnfGyros::CKlfCnfGyros(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CKlfCnfSensorNoise("gyros", file, parent, "0.006", "5.9339702602731977893116616e-6", "1.5e-10")
{
}

// Same order as for the gyros, with the accelerometer defaults.
CKlfCnfAccelerometers::CKlfCnfAccelerometers(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CKlfCnfSensorNoise("accelerometers", file, parent, "500e-5", "2.8768699654775603e-020", "2e-5")
{
}

CKlfCnfPropagationNoise::CKlfCnfPropagationNoise(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CXmlConfigSection("propagationNoise", file, parent)
{
    m_overwriteDefaultValues = AddValue("overwriteDefaultValues", kAttribute, "false");
    // Passing this makes gyros and accelerometers children of propagationNoise.
    m_gyros = AddSection(std::make_unique<CKlfCnfGyros>(file, this));
    m_accelerometers = AddSection(std::make_unique<CKlfCnfAccelerometers>(file, this));
}

CKlfCnfInsDefaultValues::CKlfCnfInsDefaultValues(CXmlConfigFile& file)
    : CXmlConfigSection("insDefaultValues", file)
{
    m_dtResiduMiseAJourRapide = AddValue("dtResiduMiseAJourRapide", kElement, "0.0");
    m_initialSpeed = AddValue("initialSpeed", kElement, "0.0");
    m_alignmentDuration = AddValue("alignmentDuration", kElement, "300.0");
    m_accSystemBiasX = AddValue("accSystemBiasX", kElement, "0.0");
    m_accSystemBiasY = AddValue("accSystemBiasY", kElement, "0.0");
    m_accSystemBiasZ = AddValue("accSystemBiasZ", kElement, "0.0");
    m_gyroSystemBiasX = AddValue("gyroSystemBiasX", kElement, "0.0");
    m_gyroSystemBiasY = AddValue("gyroSystemBiasY", kElement, "0.0");
    m_gyroSystemBiasZ = AddValue("gyroSystemBiasZ", kElement, "0.0");
    // The three sub-sections get this section as their parent and are added after its own values.
    m_staticConvergence = AddSection(std::make_unique<CKlfCnfStaticConvergence>(file, this));
    m_odometer = AddSection(std::make_unique<CKlfCnfOdometer>(file, this));
    m_propagationNoise = AddSection(std::make_unique<CKlfCnfPropagationNoise>(file, this));
}

// Each section gets *this as its file and no parent, so all five are top-level.
CKlfCnfConfigFile::CKlfCnfConfigFile()
{
    m_general = AddSection(std::make_unique<CKlfCnfGeneral>(*this));
    m_covarianceMatrixRecomposition = AddSection(std::make_unique<CKlfCnfCovarianceMatrixRecomposition>(*this));
    m_usblSmoothing = AddSection(std::make_unique<CKlfCnfUsblSmoothing>(*this));
    m_kalmanState = AddSection(std::make_unique<CKlfCnfKalmanState>(*this));
    m_insDefaultValues = AddSection(std::make_unique<CKlfCnfInsDefaultValues>(*this));
}

} // namespace Application_Kalfus_Configuration
