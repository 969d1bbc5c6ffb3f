#pragma once

#include "engine/interfaces/IKalfus.h"
#include "engine/interfaces/IKalfusNotification.h"
#include "gui/tools/RemoteProcess.h"

#include <atomic>

namespace Application_Velmar {

using Communication_Interfaces::IKalfus;
using Communication_Interfaces::IKalfusNotification;

// The engine as a child: sends "start", "pause", "resume" and "stop", and turns its
// "progress" and "message" lines into calls of the sink. While no sink is set every line is
// dropped. The sink is called on the standard-output receiver thread.
class CProcessKalfus : public Communication_Processus::CRemoteProcess, public IKalfus {
public:
    CProcessKalfus() = default;
    ~CProcessKalfus() override;

    void SetSink(IKalfusNotification* sink) { m_sink.store(sink); }
    IKalfusNotification* GetSink() const { return m_sink.load(); }

    using CRemoteProcess::Start;
    int Start() override { return SendCommand("start"); }
    int Pause() override { return SendCommand("pause"); }
    int Resume() override { return SendCommand("resume"); }
    int Stop() override { return SendCommand("stop"); }

protected:
    int OnCommand(const std::vector<std::string>& words) override;

private:
    std::atomic<IKalfusNotification*> m_sink{nullptr};
};

} // namespace Application_Velmar
