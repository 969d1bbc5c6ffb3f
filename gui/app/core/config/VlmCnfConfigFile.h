#pragma once

#include "common/config/XmlConfigFile.h"
#include "gui/app/core/config/VlmCnfAdaptorSections.h"
#include "gui/app/core/config/VlmCnfSections.h"

namespace Application_Velmar_Configuration {

// The windowed program's settings: every section and value with its default, in file order.
// Loading and saving go through CVlmConfigurationStore.
class CVlmCnfConfigFile : public Application::CXmlConfigFile {
public:
    CVlmCnfConfigFile();

    CVlmCnfGeneral* m_general;
    CVlmCnfSimulation* m_simulation;
    CVlmCnfSimpleExporter* m_simpleExporter;
    CVlmCnfSimpleImporter* m_simpleImporter;
    CVlmCnfVelinRenew* m_velinRenew;
    CVlmCnfProcess* m_process;
    CVlmCnfView1D* m_view1D;
    CVlmCnfViewValue* m_viewValue;
    CVlmCnfViewMetadata* m_viewMetadata;
    CVlmCnfViewProcessing* m_viewProcessing;
    CVlmCnfAdaptors* m_adaptors;
    CVlmCnfSettingsDialog* m_settingsDialog;
    CVlmCnfPrinting* m_printing;
};

} // namespace Application_Velmar_Configuration
