/*
 * Worker thread for Vexa2Velin. It keeps a copy of the settings, and RunJob hands that copy to
 * each job it builds.
 */
#pragma once

#include "importers/Vexa2Velin/Vexa2VelinSettings.h"
#include "importers/framework/SimpleImporter.h"

namespace Application_Vexa2Velin
{

// Runs one conversion on the worker thread.
class CVexa2VelinWorkerThread : public Application::CConverterWorkerThread
{
public:
    using CConverterWorkerThread::CConverterWorkerThread;
    // Terminate runs in the derived destructor, while m_settings still exists.
    ~CVexa2VelinWorkerThread() override { Terminate(); }

    void SetSettings(const SVexa2VelinSettings& settings) { m_settings = settings; }

protected:
    Application::EJobResult RunJob() override;

private:
    SVexa2VelinSettings m_settings;
};

}  // namespace Application_Vexa2Velin
