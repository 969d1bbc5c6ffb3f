/*
 * Declares the "adaptors" section and its children as thin CVlmCnfSection subclasses. Their public
 * pointer members give callers direct access to each registered value or child section. The
 * constructors fill these pointers with objects handed to the section tree as unique_ptr, so the
 * members only point at them. The unit subclasses add nothing to CVlmCnfAdaptorUnit but a
 * constructor that fixes the element name and the two defaults.
 */
#pragma once

#include "gui/app/core/config/VlmCnfSection.h"

// Section "adaptors" of the configuration file: the notations and units of the shared value
// adaptors. Values are attributes except the decimal separator of the section and the two
// separators of "dateTime".
namespace Application_Velmar_Configuration {

// A unit adaptor's settings: decimals and unit symbol.
class CVlmCnfAdaptorUnit : public CVlmCnfSection {
public:
    // Takes both defaults as arguments, so each unit subclass needs nothing beyond a one-line
    // constructor; name becomes the section's element name.
    CVlmCnfAdaptorUnit(const std::string& name, CXmlConfigFile& file, CXmlConfigSection* parent,
                       const std::string& defaultPrecision, const std::string& defaultUnit);
    // Set in the constructor from the "precision" attribute registration; it is an attribute, not
    // an element.
    CXmlConfigValue* m_precision;
    CXmlConfigValue* m_unit;
};

// Element "rate", with defaults "2" and "m". Each subclass below differs from the others only in
// these three texts.
class CVlmCnfAdaptorRate : public CVlmCnfAdaptorUnit {
public:
    CVlmCnfAdaptorRate(CXmlConfigFile& file, CXmlConfigSection* parent);
};

class CVlmCnfAdaptorAltitude : public CVlmCnfAdaptorUnit {
public:
    CVlmCnfAdaptorAltitude(CXmlConfigFile& file, CXmlConfigSection* parent);
};

class CVlmCnfAdaptorMisalignment : public CVlmCnfAdaptorUnit {
public:
    CVlmCnfAdaptorMisalignment(CXmlConfigFile& file, CXmlConfigSection* parent);
};

class CVlmCnfAdaptorLeverArm : public CVlmCnfAdaptorUnit {
public:
    CVlmCnfAdaptorLeverArm(CXmlConfigFile& file, CXmlConfigSection* parent);
};

class CVlmCnfAdaptorScaleFactor : public CVlmCnfAdaptorUnit {
public:
    CVlmCnfAdaptorScaleFactor(CXmlConfigFile& file, CXmlConfigSection* parent);
};

class CVlmCnfAdaptorCurrentSpeed : public CVlmCnfAdaptorUnit {
public:
    CVlmCnfAdaptorCurrentSpeed(CXmlConfigFile& file, CXmlConfigSection* parent);
};

class CVlmCnfAdaptorCurrentTime : public CVlmCnfAdaptorUnit {
public:
    CVlmCnfAdaptorCurrentTime(CXmlConfigFile& file, CXmlConfigSection* parent);
};

class CVlmCnfAdaptorLinearSpeed : public CVlmCnfAdaptorUnit {
public:
    CVlmCnfAdaptorLinearSpeed(CXmlConfigFile& file, CXmlConfigSection* parent);
};

class CVlmCnfAdaptorLinearAcceleration : public CVlmCnfAdaptorUnit {
public:
    CVlmCnfAdaptorLinearAcceleration(CXmlConfigFile& file, CXmlConfigSection* parent);
};

class CVlmCnfAdaptorAngularSpeed : public CVlmCnfAdaptorUnit {
public:
    CVlmCnfAdaptorAngularSpeed(CXmlConfigFile& file, CXmlConfigSection* parent);
};

class CVlmCnfAdaptorDistance : public CVlmCnfAdaptorUnit {
public:
    CVlmCnfAdaptorDistance(CXmlConfigFile& file, CXmlConfigSection* parent);
};

class CVlmCnfAdaptorAttitude : public CVlmCnfAdaptorUnit {
public:
    CVlmCnfAdaptorAttitude(CXmlConfigFile& file, CXmlConfigSection* parent);
};

class CVlmCnfAdaptorCrossvariance : public CVlmCnfAdaptorUnit {
public:
    CVlmCnfAdaptorCrossvariance(CXmlConfigFile& file, CXmlConfigSection* parent);
};

class CVlmCnfAdaptorTimeDrift : public CVlmCnfAdaptorUnit {
public:
    CVlmCnfAdaptorTimeDrift(CXmlConfigFile& file, CXmlConfigSection* parent);
};

class CVlmCnfAdaptorRawFogMeasurement : public CVlmCnfAdaptorUnit {
public:
    CVlmCnfAdaptorRawFogMeasurement(CXmlConfigFile& file, CXmlConfigSection* parent);
};

class CVlmCnfAdaptorRawAccMeasurement : public CVlmCnfAdaptorUnit {
public:
    CVlmCnfAdaptorRawAccMeasurement(CXmlConfigFile& file, CXmlConfigSection* parent);
};

// Not a unit adaptor: it holds a single word-valued attribute and no precision or unit.
class CVlmCnfAdaptorSimulationTime : public CVlmCnfSection {
public:
    CVlmCnfAdaptorSimulationTime(CXmlConfigFile& file, CXmlConfigSection* parent);
    // Word-valued setting whose class comes from ConfigValueWords.h; registered as the "mode"
    // attribute.
    CXmlConfigValuemode* m_mode;
};

// Mixes attributes (notation, precision) with two separators stored as child elements.
class CVlmCnfAdaptorDateTime : public CVlmCnfSection {
public:
    CVlmCnfAdaptorDateTime(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValuedateNotation* m_dateNotation;
    CXmlConfigValue* m_precision;
    CXmlConfigValue* m_dateSeparator; // element
    CXmlConfigValue* m_hourSeparator; // element
};

// Like a unit adaptor's precision and unit, plus a word-valued notation attribute registered
// first.
class CVlmCnfAdaptorDateTimeSpan : public CVlmCnfSection {
public:
    CVlmCnfAdaptorDateTimeSpan(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValuespanNotation* m_spanNotation;
    CXmlConfigValue* m_precision;
    CXmlConfigValue* m_unit;
};

// Every value here is an attribute, including a decimal separator kept apart from the
// section-level one.
class CVlmCnfAdaptorGeographicPosition : public CVlmCnfSection {
public:
    CVlmCnfAdaptorGeographicPosition(CXmlConfigFile& file, CXmlConfigSection* parent);
    // Word-valued attribute "notation", defaulting to "degreesMinutes".
    CXmlConfigValuenotation* m_notation;
    CXmlConfigValue* m_precision;
    CXmlConfigValue* m_useMathematicalSign;
    CXmlConfigValue* m_degreesSeparator;
    CXmlConfigValue* m_minutesSeparator;
    CXmlConfigValue* m_decimalSeparator;
};

// A top-level section built from the file alone. It holds its own decimal separator and one
// pointer per child, filled by Child calls in the order listed here.
class CVlmCnfAdaptors : public CVlmCnfSection {
public:
    explicit CVlmCnfAdaptors(CXmlConfigFile& file);
    CXmlConfigValue* m_decimalSeparator; // element
    // Points at the child section the constructor added; the section tree, not this member, holds
    // it.
    CVlmCnfAdaptorRate* m_rate;
    CVlmCnfAdaptorSimulationTime* m_simulationTime;
    CVlmCnfAdaptorDateTime* m_dateTime;
    CVlmCnfAdaptorDateTimeSpan* m_dateTimeSpan;
    CVlmCnfAdaptorGeographicPosition* m_geographicPosition;
    CVlmCnfAdaptorAltitude* m_altitude;
    CVlmCnfAdaptorMisalignment* m_misalignment;
    CVlmCnfAdaptorLeverArm* m_leverArm;
    CVlmCnfAdaptorScaleFactor* m_scaleFactor;
    CVlmCnfAdaptorCurrentSpeed* m_currentSpeed;
    CVlmCnfAdaptorCurrentTime* m_currentTime;
    CVlmCnfAdaptorLinearSpeed* m_linearSpeed;
    CVlmCnfAdaptorLinearAcceleration* m_linearAcceleration;
    CVlmCnfAdaptorAngularSpeed* m_angularSpeed;
    CVlmCnfAdaptorDistance* m_distance;
    CVlmCnfAdaptorAttitude* m_attitude;
    CVlmCnfAdaptorCrossvariance* m_crossvariance;
    CVlmCnfAdaptorTimeDrift* m_timeDrift;
    CVlmCnfAdaptorRawFogMeasurement* m_rawFogMeasurement;
    CVlmCnfAdaptorRawAccMeasurement* m_rawAccMeasurement;
};

} // namespace Application_Velmar_Configuration
