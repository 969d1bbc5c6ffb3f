#pragma once

#include "importers/framework/converter/ConverterApp.h"
#include "importers/framework/converter/ConverterCommandHandler.h"
#include "importers/framework/converter/ConverterInterfaces.h"
#include "importers/framework/converter/ConverterManager.h"
#include "importers/framework/converter/ConverterNotifiers.h"
#include "importers/framework/converter/ConverterWorkerThread.h"

#include <cstdint>
#include <string>

// The importer programs' names for the converter skeleton they share with the exporters.

namespace Communication_Interfaces
{
using ISimpleImporter = IConverterControl;
using ISimpleImporterNotification = IConverterNotification;
}  // namespace Communication_Interfaces

namespace Application
{
using CSimpleImporterCommandHandler = CConverterCommandHandler;
using CSimpleImporterInteractiveNotifier = CConverterInteractiveNotifier;
using CSimpleImporterRemoteNotifier = CConverterRemoteNotifier;
using CSimpleImporterApp = CConverterApp;
using CSimpleImporterManager = CConverterManager;
using CSimpleImporterWorkerThread = CConverterWorkerThread;

// Progress intervals of the importers' conversion loops.
inline constexpr std::uint64_t kImporterProgressIntervalMs = 1000;      // DecodedTavix2Velin, Novatel2Velin, Platform2Velin
inline constexpr std::uint64_t kImporterFastProgressIntervalMs = 500;   // Nmea2Velin, Vexa2Velin

// "Process complete. %1!u! records accepted, %2!u! records rejected."
std::string ProcessCompleteText(std::uint32_t accepted, std::uint32_t rejected);

// Percentage of the input read: position × 100 / length (0 for an empty input).
float InputPercentage(std::uint64_t position, std::uint64_t length);

}  // namespace Application
