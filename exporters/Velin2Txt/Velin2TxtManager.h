/*
 * Holds a dump's settings for the framework and owns the worker thread that does the dump.
 * PrepareWorker copies the settings into the worker.
 */
#pragma once

#include "exporters/Velin2Txt/Velin2TxtWorkerThread.h"
#include "exporters/framework/SimpleExporter.h"

namespace Application_Velin2Txt
{

class CVelin2TxtManager : public Application::CConverterManager
{
public:
    explicit CVelin2TxtManager(Communication_Interfaces::IConverterNotification& notifier) : m_worker(notifier) {}
    // Terminate runs in the destructor body, before any member is destroyed.
    ~CVelin2TxtManager() override { m_worker.Terminate(); }

    void SetSettings(const SVelin2TxtSettings& settings) { m_settings = settings; }

protected:
    Application::CConverterWorkerThread& Worker() override { return m_worker; }
    // Copies the settings as they are at this moment. A later SetSettings reaches the worker only
    // through another call to PrepareWorker.
    void PrepareWorker() override { m_worker.SetSettings(m_settings); }

private:
    SVelin2TxtSettings m_settings;
    CVelin2TxtWorkerThread m_worker;
};

}  // namespace Application_Velin2Txt
