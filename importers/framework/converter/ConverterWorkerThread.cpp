#include "importers/framework/converter/ConverterWorkerThread.h"

#include "platform/StandardInput.h"
#include "platform/Thread.h"

namespace Application
{

const char* const kProcessInterruptedText = "Process interrupted: the output is incomplete.";

CConverterWorkerThread::CConverterWorkerThread(Communication_Interfaces::IConverterNotification& notifier)
    : m_notifier(notifier), m_endOfJob([] { platform::CloseStandardInput(); })
{
}

CConverterWorkerThread::~CConverterWorkerThread() { Terminate(); }

bool CConverterWorkerThread::Stop()
{
    m_stopEvent.Set();
    platform::YieldThread();
    return CThread::Stop();
}

void CConverterWorkerThread::PrepareRun()
{
    m_stopEvent.Reset();
    m_result = EJobResult::none;
    m_abandoned = false;
    m_interruptionReported = false;
}

int CConverterWorkerThread::Run()
{
    const EJobResult result = RunJob();
    m_result = result;
    if (m_abandoned && (result == EJobResult::stopped || result == EJobResult::none))
    {
        m_notifier.OnMessage(1, kProcessInterruptedText);
        m_interruptionReported = true;
    }
    m_notifier.OnProgress(100.0f);
    if (m_endOfJob)
        m_endOfJob();
    return 0;
}

}  // namespace Application
