/*
 * Worker thread that keeps its own copy of the export settings and runs one export as its job.
 */
#pragma once

#include "exporters/Velout2Geo/Velout2GeoSettings.h"
#include "exporters/framework/SimpleExporter.h"

namespace Application_Velout2Geo
{

// Runs one export on the worker thread.
class CVelout2GeoWorkerThread : public Application::CConverterWorkerThread
{
public:
    using CConverterWorkerThread::CConverterWorkerThread;
    // Terminated in the destructor body, before m_settings is destroyed, since RunJob reads it.
    ~CVelout2GeoWorkerThread() override { Terminate(); }

    void SetSettings(const SVelout2GeoSettings& settings) { m_settings = settings; }

protected:
    Application::EJobResult RunJob() override;

private:
    SVelout2GeoSettings m_settings;
};

}  // namespace Application_Velout2Geo
