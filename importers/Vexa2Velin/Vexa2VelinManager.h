/*
 * Owns the Vexa2Velin worker thread. SetSettings keeps a copy of the settings, and PrepareWorker
 * copies it into the worker, so a later change reaches the worker only when it is prepared again.
 * The destructor terminates the worker.
 */
#pragma once

#include "importers/Vexa2Velin/Vexa2VelinWorkerThread.h"

namespace Application_Vexa2Velin
{

class CVexa2VelinManager : public Application::CConverterManager
{
public:
    explicit CVexa2VelinManager(Communication_Interfaces::IConverterNotification& notifier) : m_worker(notifier) {}
    ~CVexa2VelinManager() override { m_worker.Terminate(); }

    void SetSettings(const SVexa2VelinSettings& settings) { m_settings = settings; }

protected:
    Application::CConverterWorkerThread& Worker() override { return m_worker; }
    void PrepareWorker() override { m_worker.SetSettings(m_settings); }

private:
    SVexa2VelinSettings m_settings;
    CVexa2VelinWorkerThread m_worker;
};

}  // namespace Application_Vexa2Velin
