/*
 * Holds the settings given by SetSettings and copies them into its worker thread only in
 * PrepareWorker, so the worker sees them only once that step has run. The destructor terminates
 * the worker before the members are destroyed.
 */
#pragma once

#include "importers/Nmea2Velin/Nmea2VelinWorkerThread.h"

namespace Application_Nmea2Velin
{

class CNmea2VelinManager : public Application::CConverterManager
{
public:
    explicit CNmea2VelinManager(Communication_Interfaces::IConverterNotification& notifier) : m_worker(notifier) {}
    ~CNmea2VelinManager() override { m_worker.Terminate(); }

    void SetSettings(const SNmea2VelinSettings& settings) { m_settings = settings; }

protected:
    Application::CConverterWorkerThread& Worker() override { return m_worker; }
    void PrepareWorker() override { m_worker.SetSettings(m_settings); }

private:
    SNmea2VelinSettings m_settings;
    CNmea2VelinWorkerThread m_worker;
};

}  // namespace Application_Nmea2Velin
