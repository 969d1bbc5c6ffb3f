/*
 * Connects the framework manager to the Velin2Kml worker thread. Settings given through
 * SetSettings are held until PrepareWorker copies them into the worker. The destructor terminates
 * the worker before the members are destroyed.
 */
#pragma once

#include "exporters/Velin2Kml/Velin2KmlWorkerThread.h"

namespace Application_Velin2Kml
{

class CVelin2KmlManager : public Application::CConverterManager
{
public:
    explicit CVelin2KmlManager(Communication_Interfaces::IConverterNotification& notifier) : m_worker(notifier) {}
    ~CVelin2KmlManager() override { m_worker.Terminate(); }

    void SetSettings(const SVelin2KmlSettings& settings) { m_settings = settings; }

protected:
    Application::CConverterWorkerThread& Worker() override { return m_worker; }
    void PrepareWorker() override { m_worker.SetSettings(m_settings); }

private:
    SVelin2KmlSettings m_settings;
    CVelin2KmlWorkerThread m_worker;
};

}  // namespace Application_Velin2Kml
