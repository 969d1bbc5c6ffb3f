/*
 * Runs one dump on the worker thread, using the thread's stop request as the dump's stop check and
 * the default tick source.
 */
#include "exporters/Velin2Txt/Velin2TxtWorkerThread.h"

#include "exporters/Velin2Txt/Velin2TxtDump.h"

namespace Application_Velin2Txt
{

Application::EJobResult CVelin2TxtWorkerThread::RunJob()
{
    CVelin2TxtDump dump(m_settings, m_notifier, [this] { return IsStopRequested(); });
    return dump.Run();
}

}  // namespace Application_Velin2Txt
