#pragma once

#include "common/console/RemoteProcessNotifier.h"
#include "importers/framework/converter/ConverterInterfaces.h"

namespace Application
{

// Console form: "progress : %0.2f   \r" and "<level> : <text>" lines on standard output.
class CConverterInteractiveNotifier : public Communication_Processus::CRemoteProcessNotifier,
                                      public Communication_Interfaces::IConverterNotification
{
public:
    void OnProgress(float percent) override;
    void OnMessage(int level, const char* text) override;
};

// Line protocol: "progress <p>" and "message <level> <text>" lines.
class CConverterRemoteNotifier : public Communication_Processus::CRemoteProcessNotifier,
                                 public Communication_Interfaces::IConverterNotification
{
public:
    void OnProgress(float percent) override;
    void OnMessage(int level, const char* text) override;
};

}  // namespace Application
