#pragma once

#include "exporters/Velin2Kml/Velin2KmlSettings.h"
#include "exporters/framework/SimpleExporter.h"

namespace Application_Velin2Kml
{

// Runs one export on the worker thread, with the configuration file loaded for it.
class CVelin2KmlWorkerThread : public Application::CConverterWorkerThread
{
public:
    using CConverterWorkerThread::CConverterWorkerThread;
    ~CVelin2KmlWorkerThread() override { Terminate(); }

    void SetSettings(const SVelin2KmlSettings& settings) { m_settings = settings; }

protected:
    Application::EJobResult RunJob() override;

private:
    SVelin2KmlSettings m_settings;
};

}  // namespace Application_Velin2Kml
