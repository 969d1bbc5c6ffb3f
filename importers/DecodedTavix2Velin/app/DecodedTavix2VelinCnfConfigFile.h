/*
 * Declares the importer's XML configuration: one "general" section whose five values each carry a
 * default written as text, which holds when the file does not set the value. The worker loads it
 * and reads values through the pointers the section keeps.
 */
#pragma once

#include "common/config/XmlConfigFile.h"
#include "common/config/XmlConfigSection.h"
#include "common/config/XmlConfigValue.h"

#include <memory>

namespace Application_DecodedTavix2Velin_Configuration
{

// Section "general" of the importer's configuration file.
class CDecodedProTavix2VelinCnfGeneral : public Application::CXmlConfigSection
{
public:
    explicit CDecodedProTavix2VelinCnfGeneral(Application::CXmlConfigFile& file)
        : CXmlConfigSection("general", file)
    {
        // Each value is registered with its name, false and its default text; the returned pointer
        // is kept for typed reads such as GetLong.
        m_framesToDetectVersion = AddValue("framesToDetectVersion", false, "100");
        m_framesToDetectDate = AddValue("framesToDetectDate", false, "100");
        m_dateInconsistencyThreshold = AddValue("dateInconsistencyThreshold", false, "30.0");
        m_depthMeanDrift = AddValue("depthMeanDrift", false, "20");
        m_compensateClockDrift = AddValue("compensateClockDrift", false, "true");
    }

    Application::CXmlConfigValue* m_framesToDetectVersion;
    Application::CXmlConfigValue* m_framesToDetectDate;
    Application::CXmlConfigValue* m_dateInconsistencyThreshold;
    Application::CXmlConfigValue* m_depthMeanDrift;
    Application::CXmlConfigValue* m_compensateClockDrift;
};

// The importer's configuration: the program's path with ".conf.xml".
class CDecodedTavix2VelinCnfConfigFile : public Application::CXmlConfigFile
{
public:
    CDecodedTavix2VelinCnfConfigFile()
    {
        // The section is given the file it belongs to, and AddSection's result is kept so callers
        // reach the section directly.
        m_general = AddSection(std::make_unique<CDecodedProTavix2VelinCnfGeneral>(*this));
    }

    CDecodedProTavix2VelinCnfGeneral* m_general;
};

}  // namespace Application_DecodedTavix2Velin_Configuration
