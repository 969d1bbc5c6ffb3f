/*
 * Runs one export on the worker, stopping when the thread is asked to stop.
 */
#include "exporters/Velout2Geo/Velout2GeoWorkerThread.h"

#include "exporters/Velout2Geo/Velout2GeoExport.h"

namespace Application_Velout2Geo
{

Application::EJobResult CVelout2GeoWorkerThread::RunJob()
{
    CVelout2GeoExport job(m_settings, m_notifier, [this] { return IsStopRequested(); });
    return job.Run();
}

}  // namespace Application_Velout2Geo
