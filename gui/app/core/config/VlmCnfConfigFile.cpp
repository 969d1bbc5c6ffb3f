/*
 * Assembles the whole configuration tree. The constructor creates each top-level section against
 * this file, hands it to AddSection as a unique_ptr, and keeps the returned pointer in the
 * matching member.
 */
#include "gui/app/core/config/VlmCnfConfigFile.h"

namespace Application_Velmar_Configuration {

CVlmCnfConfigFile::CVlmCnfConfigFile()
{
    // Thirteen sections are added in this fixed order. A new section needs both a member in the
    // header and a call here.
    m_general = AddSection(std::make_unique<CVlmCnfGeneral>(*this));
    m_simulation = AddSection(std::make_unique<CVlmCnfSimulation>(*this));
    m_simpleExporter = AddSection(std::make_unique<CVlmCnfSimpleExporter>(*this));
    m_simpleImporter = AddSection(std::make_unique<CVlmCnfSimpleImporter>(*this));
    m_velinRenew = AddSection(std::make_unique<CVlmCnfVelinRenew>(*this));
    m_process = AddSection(std::make_unique<CVlmCnfProcess>(*this));
    m_view1D = AddSection(std::make_unique<CVlmCnfView1D>(*this));
    m_viewValue = AddSection(std::make_unique<CVlmCnfViewValue>(*this));
    m_viewMetadata = AddSection(std::make_unique<CVlmCnfViewMetadata>(*this));
    m_viewProcessing = AddSection(std::make_unique<CVlmCnfViewProcessing>(*this));
    m_adaptors = AddSection(std::make_unique<CVlmCnfAdaptors>(*this));
    m_settingsDialog = AddSection(std::make_unique<CVlmCnfSettingsDialog>(*this));
    m_printing = AddSection(std::make_unique<CVlmCnfPrinting>(*this));
}

} // namespace Application_Velmar_Configuration
