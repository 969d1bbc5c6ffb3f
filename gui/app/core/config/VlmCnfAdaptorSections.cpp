/*
 * Builds the value tree of the "adaptors" section. Each constructor registers its values, with
 * their default texts, through the CVlmCnfSection helpers, and CVlmCnfAdaptors hangs one child
 * section per adaptor under itself. Sixteen adaptors share CVlmCnfAdaptorUnit and differ only in
 * their element name and the two defaults they pass up. The date, span, position and
 * simulation-time adaptors declare their own values. Within each constructor, the order of the
 * calls is the order in which values and children are added to that section.
 */
#include "gui/app/core/config/VlmCnfAdaptorSections.h"

namespace Application_Velmar_Configuration {

// Shared by the sixteen unit adaptors: the subclass supplies the element name and both defaults.
// For example, "altitude" gets precision "3" and unit "m" unless the loaded file holds other
// texts.
CVlmCnfAdaptorUnit::CVlmCnfAdaptorUnit(const std::string& name, CXmlConfigFile& file, CXmlConfigSection* parent,
                                       const std::string& defaultPrecision, const std::string& defaultUnit)
    : CVlmCnfSection(name, file, parent)
{
    // Both values are attributes, and precision is registered before unit. The default is the
    // decimal count as text, not a number.
    m_precision = Attribute("precision", defaultPrecision);
    m_unit = Attribute("unit", defaultUnit);
}

CVlmCnfAdaptorRate::CVlmCnfAdaptorRate(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfAdaptorUnit("rate", file, parent, "2", "m")
{
}

CVlmCnfAdaptorAltitude::CVlmCnfAdaptorAltitude(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfAdaptorUnit("altitude", file, parent, "3", "m")
{
}

CVlmCnfAdaptorMisalignment::CVlmCnfAdaptorMisalignment(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfAdaptorUnit("misalignment", file, parent, "3", "°")
{
}

CVlmCnfAdaptorLeverArm::CVlmCnfAdaptorLeverArm(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfAdaptorUnit("leverArm", file, parent, "3", "m")
{
}

CVlmCnfAdaptorScaleFactor::CVlmCnfAdaptorScaleFactor(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfAdaptorUnit("scaleFactor", file, parent, "2", "%")
{
}

CVlmCnfAdaptorCurrentSpeed::CVlmCnfAdaptorCurrentSpeed(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfAdaptorUnit("currentSpeed", file, parent, "2", "m/s")
{
}

// currentTime is the only unit adaptor whose default precision is "0".
CVlmCnfAdaptorCurrentTime::CVlmCnfAdaptorCurrentTime(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfAdaptorUnit("currentTime", file, parent, "0", "s")
{
}

CVlmCnfAdaptorLinearSpeed::CVlmCnfAdaptorLinearSpeed(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfAdaptorUnit("linearSpeed", file, parent, "2", "m/s")
{
}

CVlmCnfAdaptorLinearAcceleration::CVlmCnfAdaptorLinearAcceleration(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfAdaptorUnit("linearAcceleration", file, parent, "2", "m/s2")
{
}

// angularSpeed is the only unit adaptor defaulting to a single decimal, "1".
CVlmCnfAdaptorAngularSpeed::CVlmCnfAdaptorAngularSpeed(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfAdaptorUnit("angularSpeed", file, parent, "1", "°/h")
{
}

CVlmCnfAdaptorDistance::CVlmCnfAdaptorDistance(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfAdaptorUnit("distance", file, parent, "2", "m")
{
}

CVlmCnfAdaptorAttitude::CVlmCnfAdaptorAttitude(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfAdaptorUnit("attitude", file, parent, "3", "°")
{
}

CVlmCnfAdaptorCrossvariance::CVlmCnfAdaptorCrossvariance(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfAdaptorUnit("crossvariance", file, parent, "2", "m²")
{
}

CVlmCnfAdaptorTimeDrift::CVlmCnfAdaptorTimeDrift(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfAdaptorUnit("timeDrift", file, parent, "3", "ms")
{
}

CVlmCnfAdaptorRawFogMeasurement::CVlmCnfAdaptorRawFogMeasurement(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfAdaptorUnit("rawFogMeasurement", file, parent, "3", "µrad")
{
}

CVlmCnfAdaptorRawAccMeasurement::CVlmCnfAdaptorRawAccMeasurement(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfAdaptorUnit("rawAccMeasurement", file, parent, "3", "mm/s")
{
}

// Derives from CVlmCnfSection rather than CVlmCnfAdaptorUnit, so it has no precision or unit; its
// one value is a word.
CVlmCnfAdaptorSimulationTime::CVlmCnfAdaptorSimulationTime(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfSection("simulationTime", file, parent)
{
    // The true flag makes "mode" an attribute of the "simulationTime" element; its default word is
    // "elapsedTime".
    m_mode = Word<CXmlConfigValuemode>("mode", true, "elapsedTime");
}

CVlmCnfAdaptorDateTime::CVlmCnfAdaptorDateTime(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfSection("dateTime", file, parent)
{
    // The notation word and the precision are attributes. The two separators go through Element,
    // so they become child elements.
    m_dateNotation = Word<CXmlConfigValuedateNotation>("dateNotation", true, "dayMonthYear");
    m_precision = Attribute("precision", "3");
    m_dateSeparator = Element("dateSeparator", "/");
    m_hourSeparator = Element("hourSeparator", ":");
}

CVlmCnfAdaptorDateTimeSpan::CVlmCnfAdaptorDateTimeSpan(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfSection("dateTimeSpan", file, parent)
{
    // Has the same precision and unit attributes as a unit adaptor, preceded by a word-valued
    // notation attribute.
    m_spanNotation = Word<CXmlConfigValuespanNotation>("spanNotation", true, "dayHourMinuteSecond");
    m_precision = Attribute("precision", "3");
    m_unit = Attribute("unit", "m");
}

CVlmCnfAdaptorGeographicPosition::CVlmCnfAdaptorGeographicPosition(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfSection("geographicPosition", file, parent)
{
    // Six attributes in all. The separators default to "°", "'" and ".", and the sign flag is the
    // text "false".
    m_notation = Word<CXmlConfigValuenotation>("notation", true, "degreesMinutes");
    m_precision = Attribute("precision", "3");
    m_useMathematicalSign = Attribute("useMathematicalSign", "false");
    m_degreesSeparator = Attribute("degreesSeparator", "°");
    m_minutesSeparator = Attribute("minutesSeparator", "'");
    m_decimalSeparator = Attribute("decimalSeparator", ".");
}

// Built from the file alone, so "adaptors" is a top-level section. Each Child call below builds
// its section with this one as parent, nesting the adaptor elements inside it.
CVlmCnfAdaptors::CVlmCnfAdaptors(CXmlConfigFile& file) : CVlmCnfSection("adaptors", file)
{
    // This is an element, unlike the geographic position's attribute of the same name; the two are
    // separate values with separate defaults.
    m_decimalSeparator = Element("decimalSeparator", ".");
    // The children are added in this order, which matches the member order in the header.
    m_rate = Child<CVlmCnfAdaptorRate>();
    m_simulationTime = Child<CVlmCnfAdaptorSimulationTime>();
    m_dateTime = Child<CVlmCnfAdaptorDateTime>();
    m_dateTimeSpan = Child<CVlmCnfAdaptorDateTimeSpan>();
    m_geographicPosition = Child<CVlmCnfAdaptorGeographicPosition>();
    m_altitude = Child<CVlmCnfAdaptorAltitude>();
    m_misalignment = Child<CVlmCnfAdaptorMisalignment>();
    m_leverArm = Child<CVlmCnfAdaptorLeverArm>();
    m_scaleFactor = Child<CVlmCnfAdaptorScaleFactor>();
    m_currentSpeed = Child<CVlmCnfAdaptorCurrentSpeed>();
    m_currentTime = Child<CVlmCnfAdaptorCurrentTime>();
    m_linearSpeed = Child<CVlmCnfAdaptorLinearSpeed>();
    m_linearAcceleration = Child<CVlmCnfAdaptorLinearAcceleration>();
    m_angularSpeed = Child<CVlmCnfAdaptorAngularSpeed>();
    m_distance = Child<CVlmCnfAdaptorDistance>();
    m_attitude = Child<CVlmCnfAdaptorAttitude>();
    m_crossvariance = Child<CVlmCnfAdaptorCrossvariance>();
    m_timeDrift = Child<CVlmCnfAdaptorTimeDrift>();
    m_rawFogMeasurement = Child<CVlmCnfAdaptorRawFogMeasurement>();
    m_rawAccMeasurement = Child<CVlmCnfAdaptorRawAccMeasurement>();
}

} // namespace Application_Velmar_Configuration
