/*
 * Keeps the settings given by SetSettings and copies them into its single worker thread when the
 * base manager calls PrepareWorker; its destructor terminates that thread before any member is
 * destroyed.
 */
#pragma once

#include "exporters/Velin2Geo/Velin2GeoWorkerThread.h"

namespace Application_Velin2Geo
{

class CVelin2GeoManager : public Application::CConverterManager
{
public:
    explicit CVelin2GeoManager(Communication_Interfaces::IConverterNotification& notifier) : m_worker(notifier) {}
    ~CVelin2GeoManager() override { m_worker.Terminate(); }

    void SetSettings(const SVelin2GeoSettings& settings) { m_settings = settings; }

protected:
    Application::CConverterWorkerThread& Worker() override { return m_worker; }
    void PrepareWorker() override { m_worker.SetSettings(m_settings); }

private:
    SVelin2GeoSettings m_settings;
    CVelin2GeoWorkerThread m_worker;
};

}  // namespace Application_Velin2Geo
