/*
 * Ties a Velout2Kml worker thread to the converter manager framework: SetSettings stores a copy,
 * PrepareWorker passes it to the worker before a run, and the destructor terminates the worker
 * before the manager's members go.
 */
#pragma once

#include "exporters/Velout2Kml/Velout2KmlWorkerThread.h"

namespace Application_Velout2Kml
{

class CVelout2KmlManager : public Application::CConverterManager
{
public:
    explicit CVelout2KmlManager(Communication_Interfaces::IConverterNotification& notifier) : m_worker(notifier) {}
    ~CVelout2KmlManager() override { m_worker.Terminate(); }

    void SetSettings(const SVelout2KmlSettings& settings) { m_settings = settings; }

protected:
    Application::CConverterWorkerThread& Worker() override { return m_worker; }
    void PrepareWorker() override { m_worker.SetSettings(m_settings); }

private:
    SVelout2KmlSettings m_settings;
    CVelout2KmlWorkerThread m_worker;
};

}  // namespace Application_Velout2Kml
