/*
 * Connects the export settings to the converter framework. Settings given to SetSettings are kept
 * here, and PrepareWorker copies them into the worker. The destructor terminates the worker
 * thread.
 */
#pragma once

#include "exporters/Velout2Sbet/Velout2SbetWorkerThread.h"

namespace Application_Velout2Sbet
{

class CVelout2SbetManager : public Application::CConverterManager
{
public:
    explicit CVelout2SbetManager(Communication_Interfaces::IConverterNotification& notifier) : m_worker(notifier) {}
    ~CVelout2SbetManager() override { m_worker.Terminate(); }

    void SetSettings(const SVelout2SbetSettings& settings) { m_settings = settings; }

protected:
    Application::CConverterWorkerThread& Worker() override { return m_worker; }
    // The worker gets its own copy, so it does not read this object's settings while it runs.
    void PrepareWorker() override { m_worker.SetSettings(m_settings); }

private:
    SVelout2SbetSettings m_settings;
    CVelout2SbetWorkerThread m_worker;
};

}  // namespace Application_Velout2Sbet
