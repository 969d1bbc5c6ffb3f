#pragma once

#include "gui/tools/ProtocolLines.h"
#include "gui/tools/RemoteProcess.h"
#include "gui/tools/VelinRenewInterfaces.h"
#include "importers/framework/converter/ConverterInterfaces.h"

#include <atomic>

namespace Application_Velmar {

using ISimpleImporter = Communication_Interfaces::IConverterControl;
using ISimpleImporterNotification = Communication_Interfaces::IConverterNotification;
using ISimpleExporter = Communication_Interfaces::IConverterControl;
using ISimpleExporterNotification = Communication_Interfaces::IConverterNotification;
using Communication_Interfaces::IVelinRenew;
using Communication_Interfaces::IVelinRenewNotification;

// A converter (importer, exporter or the version updater) as a child: sends "start" and
// "stop", and turns its "progress" and "message" lines into calls of the sink, on the
// standard-output receiver thread. While no sink is set every line is dropped.
template <class Control, class Notification>
class CConverterProcess : public Communication_Processus::CRemoteProcess, public Control {
public:
    ~CConverterProcess() override { StopReceivers(); }

    void SetSink(Notification* sink) { m_sink.store(sink); }
    Notification* GetSink() const { return m_sink.load(); }

    using CRemoteProcess::Start;
    int Start() override { return SendCommand("start"); }
    int Stop() override { return SendCommand("stop"); }

protected:
    int OnCommand(const std::vector<std::string>& words) override
    {
        Notification* sink = m_sink.load();
        if (sink == nullptr)
            return 0;
        float percent = 0.0f;
        int level = 0;
        std::string text;
        if (ParseProgressLine(words, percent))
            sink->OnProgress(percent);
        else if (ParseConverterMessageLine(words, level, text))
            sink->OnMessage(level, text.c_str());
        return 0;
    }

private:
    std::atomic<Notification*> m_sink{nullptr};
};

// The importers.
class CProcessSimpleImporter final : public CConverterProcess<ISimpleImporter, ISimpleImporterNotification> {};
// The exporters.
class CProcessSimpleExporter final : public CConverterProcess<ISimpleExporter, ISimpleExporterNotification> {};
// The outside data-file version updater.
class CProcessVelinRenew final : public CConverterProcess<IVelinRenew, IVelinRenewNotification> {};

} // namespace Application_Velmar
