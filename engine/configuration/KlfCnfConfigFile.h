#pragma once

#include "common/config/XmlConfigFile.h"
#include "common/config/XmlConfigSection.h"
#include "common/config/XmlConfigValue.h"

namespace Application_Kalfus_Configuration {

using Application::CXmlConfigFile;
using Application::CXmlConfigSection;
using Application::CXmlConfigValue;

// "general": tolerance to missing IMU frames, altitude-mode and accelerometer rules, flushing,
// bias output and clean-up of the intermediate files.
class CKlfCnfGeneral : public CXmlConfigSection {
public:
    explicit CKlfCnfGeneral(CXmlConfigFile& file);
    CXmlConfigValue* m_maxConsecutivMissed;
    CXmlConfigValue* m_removeIntermediateFile;
    CXmlConfigValue* m_forceAltitudeModeGps;
    CXmlConfigValue* m_disableGalvernAccelerometerTrusting;
    CXmlConfigValue* m_fileFlushInterval;
    CXmlConfigValue* m_outputBias;
};

// "covarianceMatrixRecomposition": recomposition periods of the Kalman filter.
class CKlfCnfCovarianceMatrixRecomposition : public CXmlConfigSection {
public:
    explicit CKlfCnfCovarianceMatrixRecomposition(CXmlConfigFile& file);
    CXmlConfigValue* m_standard;
    CXmlConfigValue* m_backward;
};

// "usblSmoothing"; enableSmoothing is an attribute of the section's element.
class CKlfCnfUsblSmoothing : public CXmlConfigSection {
public:
    explicit CKlfCnfUsblSmoothing(CXmlConfigFile& file);
    CXmlConfigValue* m_enableSmoothing;
    CXmlConfigValue* m_threshold;
    CXmlConfigValue* m_lambda;
};

// "kalmanState": one state-group mask per INS equipment code (1 to 16); -1 keeps the type's own.
class CKlfCnfKalmanState : public CXmlConfigSection {
public:
    static constexpr int kFirstCode = 1;
    static constexpr int kLastCode = 16;

    explicit CKlfCnfKalmanState(CXmlConfigFile& file);
    // The value of an equipment code; null outside 1 to 16.
    CXmlConfigValue* GetMask(int equipmentCode) const;

    CXmlConfigValue* m_masks[kLastCode] = {};
};

class CKlfCnfStaticConvergence : public CXmlConfigSection {
public:
    CKlfCnfStaticConvergence(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValue* m_cadencePropagation;
    CXmlConfigValue* m_cadenceObservation;
    CXmlConfigValue* m_cadenceLinearisation;
    CXmlConfigValue* m_bruitPosition;
};

// Default standard deviations (m/s) of the odometer processor.
class CKlfCnfOdometer : public CXmlConfigSection {
public:
    CKlfCnfOdometer(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValue* m_defaultStandardDeviationX;
    CXmlConfigValue* m_defaultStandardDeviationY;
    CXmlConfigValue* m_defaultStandardDeviationZ;
};

// The five propagation-noise values of the gyros or of the accelerometers.
class CKlfCnfSensorNoise : public CXmlConfigSection {
public:
    CKlfCnfSensorNoise(const std::string& name, CXmlConfigFile& file, CXmlConfigSection* parent,
                       const char* whiteNoise, const char* quantificationNoise, const char* coloredNoise);
    CXmlConfigValue* m_invTau;
    CXmlConfigValue* m_invTauAttenuationBias;
    CXmlConfigValue* m_whiteNoise;
    CXmlConfigValue* m_quantificationNoise;
    CXmlConfigValue* m_coloredNoise;
};

class CKlfCnfGyros : public CKlfCnfSensorNoise {
public:
    CKlfCnfGyros(CXmlConfigFile& file, CXmlConfigSection* parent);
};

class CKlfCnfAccelerometers : public CKlfCnfSensorNoise {
public:
    CKlfCnfAccelerometers(CXmlConfigFile& file, CXmlConfigSection* parent);
};

// "propagationNoise"; overwriteDefaultValues is an attribute of the section's element.
class CKlfCnfPropagationNoise : public CXmlConfigSection {
public:
    CKlfCnfPropagationNoise(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValue* m_overwriteDefaultValues;
    CKlfCnfGyros* m_gyros;
    CKlfCnfAccelerometers* m_accelerometers;
};

class CKlfCnfInsDefaultValues : public CXmlConfigSection {
public:
    explicit CKlfCnfInsDefaultValues(CXmlConfigFile& file);
    CXmlConfigValue* m_dtResiduMiseAJourRapide;
    CXmlConfigValue* m_initialSpeed;
    CXmlConfigValue* m_alignmentDuration;
    CXmlConfigValue* m_accSystemBiasX;
    CXmlConfigValue* m_accSystemBiasY;
    CXmlConfigValue* m_accSystemBiasZ;
    CXmlConfigValue* m_gyroSystemBiasX;
    CXmlConfigValue* m_gyroSystemBiasY;
    CXmlConfigValue* m_gyroSystemBiasZ;
    CKlfCnfStaticConvergence* m_staticConvergence;
    CKlfCnfOdometer* m_odometer;
    CKlfCnfPropagationNoise* m_propagationNoise;
};

// The engine's configuration file, beside the executable with the extension ".conf.xml". Read
// only: missing keys take their defaults and nothing is written back.
class CKlfCnfConfigFile : public CXmlConfigFile {
public:
    CKlfCnfConfigFile();
    CKlfCnfGeneral* m_general;
    CKlfCnfCovarianceMatrixRecomposition* m_covarianceMatrixRecomposition;
    CKlfCnfUsblSmoothing* m_usblSmoothing;
    CKlfCnfKalmanState* m_kalmanState;
    CKlfCnfInsDefaultValues* m_insDefaultValues;
};

} // namespace Application_Kalfus_Configuration
