#pragma once

#include "importers/Vexa2Velin/Vexa2VelinSettings.h"
#include "importers/framework/SimpleImporter.h"
#include "importers/framework/converter/ProgressClock.h"

#include <functional>

namespace Application_Vexa2Velin
{

// One conversion of the "$PTSAG" sentences of one beacon into a new input file: a USBL packet
// per sentence of the beacon, a UTC packet for the first of them.
class CVexa2VelinJob
{
public:
    CVexa2VelinJob(const SVexa2VelinSettings& settings, Communication_Interfaces::IConverterNotification& notifier,
                   std::function<bool()> stopRequested);

    void SetTicks(Application::TickSource ticks) { m_ticks = std::move(ticks); }
    Application::EJobResult Run();

private:
    const SVexa2VelinSettings& m_settings;
    Communication_Interfaces::IConverterNotification& m_notifier;
    std::function<bool()> m_stopRequested;
    Application::TickSource m_ticks = Application::SteadyMilliseconds;
};

extern const char* const kVexaBeginText;
extern const char* const kVexaInputErrorText;
extern const char* const kVexaBeaconAbsentText;
extern const char* const kVexaConversionErrorText;
extern const char* const kVexaEndText;

}  // namespace Application_Vexa2Velin
