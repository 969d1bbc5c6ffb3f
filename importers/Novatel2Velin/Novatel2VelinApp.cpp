/*
 * Builds the manager for a Novatel2Velin run and hands it the input and output paths that the
 * application read from the command line.
 */
#include "importers/Novatel2Velin/Novatel2VelinApp.h"

#include "importers/Novatel2Velin/Novatel2VelinManager.h"

namespace Application_Novatel2Velin
{

std::unique_ptr<Application::CConverterManager> CNovatel2VelinApp::CreateManager(
    Communication_Interfaces::IConverterNotification& notifier)
{
    auto manager = std::make_unique<CNovatel2VelinManager>(notifier);
    manager->SetSettings(SNovatel2VelinSettings{m_inputPath, m_outputPath});
    return manager;
}

}  // namespace Application_Novatel2Velin
