/*
 * Owns the Platform2Velin worker thread and passes it the settings. SetSettings keeps a copy, and
 * PrepareWorker copies that copy into the worker, so a later change reaches the worker only when
 * it is prepared again. The destructor terminates the worker.
 */
#pragma once

#include "importers/Platform2Velin/Platform2VelinWorkerThread.h"

namespace Application_Platform2Velin
{

class CPlatform2VelinManager : public Application::CConverterManager
{
public:
    explicit CPlatform2VelinManager(Communication_Interfaces::IConverterNotification& notifier) : m_worker(notifier) {}
    ~CPlatform2VelinManager() override { m_worker.Terminate(); }

    void SetSettings(const SPlatform2VelinSettings& settings) { m_settings = settings; }

protected:
    Application::CConverterWorkerThread& Worker() override { return m_worker; }
    void PrepareWorker() override { m_worker.SetSettings(m_settings); }

private:
    SPlatform2VelinSettings m_settings;
    CPlatform2VelinWorkerThread m_worker;
};

}  // namespace Application_Platform2Velin
