/*
 * Worker thread that holds its own copy of the export settings and runs the export in RunJob.
 */
#pragma once

#include "exporters/Velout2Sbet/Velout2SbetSettings.h"
#include "exporters/framework/SimpleExporter.h"

namespace Application_Velout2Sbet
{

// Runs one export on the worker thread.
class CVelout2SbetWorkerThread : public Application::CConverterWorkerThread
{
public:
    using CConverterWorkerThread::CConverterWorkerThread;
    // Terminating here stops the thread while m_settings still exists, which RunJob reads.
    ~CVelout2SbetWorkerThread() override { Terminate(); }

    void SetSettings(const SVelout2SbetSettings& settings) { m_settings = settings; }

protected:
    Application::EJobResult RunJob() override;

private:
    SVelout2SbetSettings m_settings;
};

}  // namespace Application_Velout2Sbet
