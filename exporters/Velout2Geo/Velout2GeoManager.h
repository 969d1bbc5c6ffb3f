/*
 * Owns one worker thread. SetSettings stores the options, and PrepareWorker hands a copy to the
 * worker before it runs.
 */
#pragma once

#include "exporters/Velout2Geo/Velout2GeoWorkerThread.h"

namespace Application_Velout2Geo
{

class CVelout2GeoManager : public Application::CConverterManager
{
public:
    explicit CVelout2GeoManager(Communication_Interfaces::IConverterNotification& notifier) : m_worker(notifier) {}
    // Terminates the worker before the worker member is destroyed.
    ~CVelout2GeoManager() override { m_worker.Terminate(); }

    void SetSettings(const SVelout2GeoSettings& settings) { m_settings = settings; }

protected:
    Application::CConverterWorkerThread& Worker() override { return m_worker; }
    void PrepareWorker() override { m_worker.SetSettings(m_settings); }

private:
    SVelout2GeoSettings m_settings;
    CVelout2GeoWorkerThread m_worker;
};

}  // namespace Application_Velout2Geo
