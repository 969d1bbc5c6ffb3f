#pragma once

#include "importers/Nmea2Velin/Nmea2VelinSettings.h"
#include "importers/framework/SimpleImporter.h"
#include "importers/framework/converter/ProgressClock.h"

#include <functional>
#include <iosfwd>

namespace Application_Nmea2Velin
{

// One conversion of an NMEA log into a new input file: a GPS packet per GGA and GST pair of
// the same time, a UTC packet for the first ZDA sentence.
class CNmea2VelinJob
{
public:
    CNmea2VelinJob(const SNmea2VelinSettings& settings, Communication_Interfaces::IConverterNotification& notifier,
                   std::function<bool()> stopRequested, std::ostream* unknownOutput);

    void SetTicks(Application::TickSource ticks) { m_ticks = std::move(ticks); }
    Application::EJobResult Run();

private:
    const SNmea2VelinSettings& m_settings;
    Communication_Interfaces::IConverterNotification& m_notifier;
    std::function<bool()> m_stopRequested;
    std::ostream* m_unknownOutput;
    Application::TickSource m_ticks = Application::SteadyMilliseconds;
};

extern const char* const kNmeaBeginText;
extern const char* const kNmeaInputErrorText;
extern const char* const kNmeaConversionErrorText;
extern const char* const kNmeaEndText;

}  // namespace Application_Nmea2Velin
