/*
 * Runs one export on the worker thread. It loads the configuration file, then runs an export job
 * built from the stored settings and a stop callback that asks this thread whether a stop was
 * requested.
 */
#include "exporters/Velout2Sbet/Velout2SbetWorkerThread.h"

#include "exporters/Velout2Sbet/Velout2SbetConfigFile.h"
#include "exporters/Velout2Sbet/Velout2SbetExport.h"
#include "platform/ModulePath.h"

namespace Application_Velout2Sbet
{

Application::EJobResult CVelout2SbetWorkerThread::RunJob()
{
    // Loaded for its defaults; a missing file changes nothing.
    Application_Velout2Sbet_Configuration::CVelout2SbetCnfConfigFile configuration;
    configuration.Load(platform::ConfigFilePath());
    CVelout2SbetExport job(m_settings, m_notifier, [this] { return IsStopRequested(); });
    return job.Run();
}

}  // namespace Application_Velout2Sbet
