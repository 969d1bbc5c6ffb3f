#pragma once

#include "common/console/RemoteProcessNotifier.h"
#include "engine/interfaces/IKalfusNotification.h"

#include <string>

namespace Application_Kalfus {

// Writes the job's progress and messages as protocol lines on standard output, the same in
// interactive and in remote mode:
//     progress 12.500000
//     message 2 0 "Simulation is already running"
class CKalfusRemoteNotifier : public Communication_Processus::CRemoteProcessNotifier,
                              public Communication_Interfaces::IKalfusNotification {
public:
    void OnProgress(float value) override;
    void OnMessage(int level, int code, const std::string& text) override;

    // The lines without their line end.
    static std::string FormatProgress(float value);
    static std::string FormatMessage(int level, int code, const std::string& text);
};

// `value` with six decimals and '.' whatever the locale ("%f").
std::string FormatFixed6(double value);

} // namespace Application_Kalfus
