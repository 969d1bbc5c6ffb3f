/*
 * Runs one export per job, stopping when the thread's stop request is set.
 */
#include "exporters/Velin2Geo/Velin2GeoWorkerThread.h"

#include "exporters/Velin2Geo/Velin2GeoExport.h"

namespace Application_Velin2Geo
{

Application::EJobResult CVelin2GeoWorkerThread::RunJob()
{
    CVelin2GeoExport job(m_settings, m_notifier, [this] { return IsStopRequested(); });
    return job.Run();
}

}  // namespace Application_Velin2Geo
