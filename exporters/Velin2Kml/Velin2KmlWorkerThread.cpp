#include "exporters/Velin2Kml/Velin2KmlWorkerThread.h"

#include "exporters/Velin2Kml/Velin2KmlExport.h"
#include "platform/ModulePath.h"

namespace Application_Velin2Kml
{

Application::EJobResult CVelin2KmlWorkerThread::RunJob()
{
    // A missing or unreadable file leaves every value at its default.
    Application_Velin2Kml_Configuration::CVelin2KmlCnfConfigFile configuration;
    configuration.Load(platform::ConfigFilePath());
    configuration.SetProblemHandler([this](const std::string& text) { m_notifier.OnMessage(1, text.c_str()); });
    CVelin2KmlExport job(m_settings, configuration, m_notifier, [this] { return IsStopRequested(); });
    return job.Run();
}

}  // namespace Application_Velin2Kml
