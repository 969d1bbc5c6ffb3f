#include "exporters/Velout2Kml/Velout2KmlWorkerThread.h"

#include "exporters/Velout2Kml/Velout2KmlExport.h"
#include "platform/ModulePath.h"

namespace Application_Velout2Kml
{

Application::EJobResult CVelout2KmlWorkerThread::RunJob()
{
    // A missing or unreadable file leaves every value at its default.
    Application_Velout2Kml_Configuration::CVelout2KmlCnfConfigFile configuration;
    configuration.Load(platform::ConfigFilePath());
    configuration.SetProblemHandler([this](const std::string& text) { m_notifier.OnMessage(1, text.c_str()); });
    CVelout2KmlExport job(m_settings, configuration, m_notifier, [this] { return IsStopRequested(); });
    return job.Run();
}

}  // namespace Application_Velout2Kml
