/*
 * Holds the importer's settings and its single worker thread. SetSettings stores a copy, and
 * PrepareWorker passes that copy on, so settings stored later reach the worker only at the next
 * PrepareWorker.
 */
#pragma once

#include "importers/DecodedTavix2Velin/app/DecodedTavix2VelinWorkerThread.h"
#include "importers/framework/SimpleImporter.h"

namespace Application_DecodedTavix2Velin
{

class CDecodedTavix2VelinManager : public Application::CSimpleImporterManager
{
public:
    explicit CDecodedTavix2VelinManager(Communication_Interfaces::IConverterNotification& notifier)
        : m_worker(notifier)
    {
    }
    // The worker is terminated before the members are destroyed.
    ~CDecodedTavix2VelinManager() override { m_worker.Terminate(); }

    void SetSettings(const SDecodedTavix2VelinSettings& settings) { m_settings = settings; }

protected:
    Application::CConverterWorkerThread& Worker() override { return m_worker; }
    void PrepareWorker() override { m_worker.SetSettings(m_settings); }

private:
    SDecodedTavix2VelinSettings m_settings;
    CDecodedTavix2VelinWorkerThread m_worker;
};

}  // namespace Application_DecodedTavix2Velin
