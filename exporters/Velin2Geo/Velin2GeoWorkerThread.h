/*
 * A worker thread with its own copy of the export settings, which RunJob's export reads by
 * reference; its destructor terminates the thread before that copy is destroyed.
 */
#pragma once

#include "exporters/Velin2Geo/Velin2GeoSettings.h"
#include "exporters/framework/SimpleExporter.h"

namespace Application_Velin2Geo
{

// Runs one export on the worker thread.
class CVelin2GeoWorkerThread : public Application::CConverterWorkerThread
{
public:
    using CConverterWorkerThread::CConverterWorkerThread;
    ~CVelin2GeoWorkerThread() override { Terminate(); }

    void SetSettings(const SVelin2GeoSettings& settings) { m_settings = settings; }

protected:
    Application::EJobResult RunJob() override;

private:
    SVelin2GeoSettings m_settings;
};

}  // namespace Application_Velin2Geo
