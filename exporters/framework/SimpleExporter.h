#pragma once

#include "importers/framework/converter/ConverterApp.h"
#include "importers/framework/converter/ConverterCommandHandler.h"
#include "importers/framework/converter/ConverterInterfaces.h"
#include "importers/framework/converter/ConverterManager.h"
#include "importers/framework/converter/ConverterNotifiers.h"
#include "importers/framework/converter/ConverterWorkerThread.h"

#include <cstdint>

// The exporter programs' names for the converter skeleton they share with the importers.

namespace Communication_Interfaces
{
using ISimpleExporter = IConverterControl;
using ISimpleExporterNotification = IConverterNotification;
}  // namespace Communication_Interfaces

namespace Application
{
using CSimpleExporterCommandHandler = CConverterCommandHandler;
using CSimpleExporterInteractiveNotifier = CConverterInteractiveNotifier;
using CSimpleExporterRemoteNotifier = CConverterRemoteNotifier;
using CSimpleExporterApp = CConverterApp;
using CSimpleExporterManager = CConverterManager;
using CSimpleExporterWorkerThread = CConverterWorkerThread;

// Progress reports of an export come at most this often.
inline constexpr std::uint64_t kExporterProgressIntervalMs = 500;

}  // namespace Application
