/*
 * Declares the worker thread, which owns its own copy of the dump settings for the job.
 */
#pragma once

#include "exporters/Velin2Txt/Velin2TxtSettings.h"
#include "exporters/framework/SimpleExporter.h"

namespace Application_Velin2Txt
{

// Runs one dump on the worker thread.
class CVelin2TxtWorkerThread : public Application::CConverterWorkerThread
{
public:
    using CConverterWorkerThread::CConverterWorkerThread;
    // Terminate is called before m_settings is destroyed, because the dump made in RunJob holds
    // m_settings by reference.
    ~CVelin2TxtWorkerThread() override { Terminate(); }

    void SetSettings(const SVelin2TxtSettings& settings) { m_settings = settings; }

protected:
    Application::EJobResult RunJob() override;

private:
    SVelin2TxtSettings m_settings;
};

}  // namespace Application_Velin2Txt
