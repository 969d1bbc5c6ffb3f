/*
 * RunJob runs one Platform2Velin job on this thread and lets the job poll the thread's stop
 * request.
 */
#include "importers/Platform2Velin/Platform2VelinWorkerThread.h"

#include "importers/Platform2Velin/Platform2VelinJob.h"

namespace Application_Platform2Velin
{

Application::EJobResult CPlatform2VelinWorkerThread::RunJob()
{
    CPlatform2VelinJob job(m_settings, m_notifier, [this] { return IsStopRequested(); });
    return job.Run();
}

}  // namespace Application_Platform2Velin
