/*
 * Worker thread for Platform2Velin conversions. It keeps its own copy of the settings, and RunJob
 * builds each job over that copy.
 */
#pragma once

#include "importers/Platform2Velin/Platform2VelinSettings.h"
#include "importers/framework/SimpleImporter.h"

namespace Application_Platform2Velin
{

// Runs one conversion on the worker thread.
class CPlatform2VelinWorkerThread : public Application::CConverterWorkerThread
{
public:
    using CConverterWorkerThread::CConverterWorkerThread;
    // Terminate runs here, in the derived destructor, while m_settings still exists.
    ~CPlatform2VelinWorkerThread() override { Terminate(); }

    void SetSettings(const SPlatform2VelinSettings& settings) { m_settings = settings; }

protected:
    Application::EJobResult RunJob() override;

private:
    SPlatform2VelinSettings m_settings;
};

}  // namespace Application_Platform2Velin
