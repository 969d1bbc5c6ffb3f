#pragma once

#include "common/config/XmlConfigFile.h"
#include "common/config/XmlConfigSection.h"

namespace Application_Velout2Sbet_Configuration
{

// "general": holds no value yet.
class CVelout2SbetCnfGeneral : public Application::CXmlConfigSection
{
public:
    explicit CVelout2SbetCnfGeneral(Application::CXmlConfigFile& file) : CXmlConfigSection("general", file) {}
};

// The program's configuration file; loaded at start, nothing in it changes the export.
class CVelout2SbetCnfConfigFile : public Application::CXmlConfigFile
{
public:
    CVelout2SbetCnfConfigFile() { m_general = AddSection(std::make_unique<CVelout2SbetCnfGeneral>(*this)); }
    CVelout2SbetCnfGeneral& General() { return *m_general; }

private:
    CVelout2SbetCnfGeneral* m_general = nullptr;
};

}  // namespace Application_Velout2Sbet_Configuration
