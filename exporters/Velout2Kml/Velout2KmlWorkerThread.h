#pragma once

#include "exporters/Velout2Kml/Velout2KmlSettings.h"
#include "exporters/framework/SimpleExporter.h"

namespace Application_Velout2Kml
{

// Runs one export on the worker thread, with the configuration file loaded for it.
class CVelout2KmlWorkerThread : public Application::CConverterWorkerThread
{
public:
    using CConverterWorkerThread::CConverterWorkerThread;
    ~CVelout2KmlWorkerThread() override { Terminate(); }

    void SetSettings(const SVelout2KmlSettings& settings) { m_settings = settings; }

protected:
    Application::EJobResult RunJob() override;

private:
    SVelout2KmlSettings m_settings;
};

}  // namespace Application_Velout2Kml
