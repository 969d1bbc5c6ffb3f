/*
 * RunJob runs one Vexa2Velin job on this thread, and the job polls the thread's stop request.
 */
#include "importers/Vexa2Velin/Vexa2VelinWorkerThread.h"

#include "importers/Vexa2Velin/Vexa2VelinJob.h"

namespace Application_Vexa2Velin
{

Application::EJobResult CVexa2VelinWorkerThread::RunJob()
{
    CVexa2VelinJob job(m_settings, m_notifier, [this] { return IsStopRequested(); });
    return job.Run();
}

}  // namespace Application_Vexa2Velin
