#pragma once

#include "importers/DecodedTavix2Velin/app/DecodedTavix2VelinSettings.h"
#include "importers/framework/SimpleImporter.h"

#include <string>

namespace Application_DecodedTavix2Velin
{

// Runs one conversion of a decoded INS log on the worker thread.
class CDecodedTavix2VelinWorkerThread : public Application::CSimpleImporterWorkerThread
{
public:
    using CConverterWorkerThread::CConverterWorkerThread;
    ~CDecodedTavix2VelinWorkerThread() override { Terminate(); }

    void SetSettings(const SDecodedTavix2VelinSettings& settings) { m_settings = settings; }
    // The configuration file to read instead of the one beside the program (tests).
    void SetConfigurationPath(const std::string& path) { m_configurationPath = path; }

protected:
    Application::EJobResult RunJob() override;

private:
    SDecodedTavix2VelinSettings m_settings;
    std::string m_configurationPath;
};

// The job itself, without a thread: what RunJob does.
Application::EJobResult RunDecodedTavixConversion(const SDecodedTavix2VelinSettings& settings,
                                                   const std::string& configurationPath,
                                                   Communication_Interfaces::IConverterNotification& notifier);

}  // namespace Application_DecodedTavix2Velin
