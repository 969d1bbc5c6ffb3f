#pragma once
// Checks of the processing parameters that a run cannot survive, made before the run starts.
// Each answers false with the reason.

#include <string>

namespace Metier_Velmar {
class CVlmSimulationParameters;
}

namespace Application_Kalfus {

// The six codes of the INS type must be known ones: equipment 1-16, housing 1-6, gyro class
// 1-3, accelerometer class 1-4, saturation 1-3, algorithm 1-3. Unknown codes would make the
// core refuse the job or change its solution silently.
bool CheckInsTypeCodes(const Metier_Velmar::CVlmSimulationParameters& parameters, std::string& message);

// ZUPT, output-rate, altitude-mode and rejection periods must end after they begin (the period
// managers keep their periods ordered by that), and every output rate must be positive and at
// least one tick long, so that the passes have an output interval.
bool CheckPeriodsAndRates(const Metier_Velmar::CVlmSimulationParameters& parameters, std::string& message);

// True when `refused` holds for the default output rate or the rate of an output-rate period.
bool AnyOutputRate(const Metier_Velmar::CVlmSimulationParameters& parameters, bool (*refused)(double rate));

} // namespace Application_Kalfus
