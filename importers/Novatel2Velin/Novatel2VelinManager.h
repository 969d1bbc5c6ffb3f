/*
 * Holds the settings given by the application and copies them to its worker thread in
 * PrepareWorker. The worker therefore gets the paths as they stand when the framework prepares it.
 * The destructor calls Terminate on the worker before the members are destroyed.
 */
#pragma once

#include "importers/Novatel2Velin/Novatel2VelinWorkerThread.h"

namespace Application_Novatel2Velin
{

class CNovatel2VelinManager : public Application::CConverterManager
{
public:
    explicit CNovatel2VelinManager(Communication_Interfaces::IConverterNotification& notifier) : m_worker(notifier) {}
    ~CNovatel2VelinManager() override { m_worker.Terminate(); }

    void SetSettings(const SNovatel2VelinSettings& settings) { m_settings = settings; }

protected:
    Application::CConverterWorkerThread& Worker() override { return m_worker; }
    void PrepareWorker() override { m_worker.SetSettings(m_settings); }

private:
    SNovatel2VelinSettings m_settings;
    CNovatel2VelinWorkerThread m_worker;
};

}  // namespace Application_Novatel2Velin
