/*
 * Declares the worker thread that runs one conversion. The manager stores the settings here before
 * the run, and RunJob builds a job from them and the notifier. The destructor calls Terminate
 * before the class's own members are destroyed.
 */
#pragma once

#include "importers/Novatel2Velin/Novatel2VelinSettings.h"
#include "importers/framework/SimpleImporter.h"

namespace Application_Novatel2Velin
{

// Runs one conversion on the worker thread.
class CNovatel2VelinWorkerThread : public Application::CConverterWorkerThread
{
public:
    using CConverterWorkerThread::CConverterWorkerThread;
    ~CNovatel2VelinWorkerThread() override { Terminate(); }

    void SetSettings(const SNovatel2VelinSettings& settings) { m_settings = settings; }

protected:
    Application::EJobResult RunJob() override;

private:
    SNovatel2VelinSettings m_settings;
};

}  // namespace Application_Novatel2Velin
