/*
 * Keeps its own settings copy for RunJob, so SetSettings must come before the run; the destructor
 * calls Terminate before the settings member is destroyed.
 */
#pragma once

#include "importers/Nmea2Velin/Nmea2VelinSettings.h"
#include "importers/framework/SimpleImporter.h"

namespace Application_Nmea2Velin
{

// Runs one conversion on the worker thread.
class CNmea2VelinWorkerThread : public Application::CConverterWorkerThread
{
public:
    using CConverterWorkerThread::CConverterWorkerThread;
    ~CNmea2VelinWorkerThread() override { Terminate(); }

    void SetSettings(const SNmea2VelinSettings& settings) { m_settings = settings; }

protected:
    Application::EJobResult RunJob() override;

private:
    SNmea2VelinSettings m_settings;
};

}  // namespace Application_Nmea2Velin
