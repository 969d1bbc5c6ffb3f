/*
 * Creates the manager for a Platform2Velin run, gives it the input and output paths the
 * application took from the command line, and returns it to the framework.
 */
#include "importers/Platform2Velin/Platform2VelinApp.h"

#include "importers/Platform2Velin/Platform2VelinManager.h"

namespace Application_Platform2Velin
{

std::unique_ptr<Application::CConverterManager> CPlatform2VelinApp::CreateManager(
    Communication_Interfaces::IConverterNotification& notifier)
{
    auto manager = std::make_unique<CPlatform2VelinManager>(notifier);
    manager->SetSettings(SPlatform2VelinSettings{m_inputPath, m_outputPath});
    return manager;
}

}  // namespace Application_Platform2Velin
