#pragma once

#include "exporters/Velin2Txt/Velin2TxtSettings.h"
#include "exporters/framework/SimpleExporter.h"
#include "importers/framework/converter/ProgressClock.h"

#include <functional>

namespace Application_Velin2Txt
{

// Message of an input file of another format version (%1: its path).
extern const char* const kUnsupportedVersionText;

// The tab-separated dump of an input packet file: optional header rows, then one line per
// packet in file order, read in one sequential pass.
class CVelin2TxtDump
{
public:
    CVelin2TxtDump(const SVelin2TxtSettings& settings, Communication_Interfaces::IConverterNotification& notifier,
                   std::function<bool()> stopRequested, Application::TickSource ticks = Application::SteadyMilliseconds);

    Application::EJobResult Run();

private:
    const SVelin2TxtSettings& m_settings;
    Communication_Interfaces::IConverterNotification& m_notifier;
    std::function<bool()> m_stopRequested;
    Application::TickSource m_ticks;
};

}  // namespace Application_Velin2Txt
