#include "importers/Novatel2Velin/Novatel2VelinWorkerThread.h"

#include "importers/Novatel2Velin/Novatel2VelinJob.h"

namespace Application_Novatel2Velin
{

// The conversion runs to its end: it does not look at the stop event.
Application::EJobResult CNovatel2VelinWorkerThread::RunJob()
{
    CNovatel2VelinJob job(m_settings, m_notifier);
    return job.Run();
}

}  // namespace Application_Novatel2Velin
