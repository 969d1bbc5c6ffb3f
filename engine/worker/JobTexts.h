#pragma once

#include "common/time/DateTimeSpan.h"
#include "model/files/PathUtils.h"

#include <ctime>
#include <string>

namespace Application_Kalfus {

// Elapsed wall-clock time of a job, rounded to the nearest second: "hh:mm:ss", and from one
// day on "d hh:mm:ss". A negative time (the clock was set back) counts as 0.
std::string FormatElapsedTime(double seconds);

// Local date and time in the user's notation (the LC_TIME of the environment, read without
// changing the process's locale).
std::string FormatLocalDateTime(std::time_t when);

// The intermediate files beside the output file, named as the windowed program names them.
using Metier_Velmar::IntermediateFileName;

// "<text> (simulation time = 12.345s)": the date in seconds with three decimals, whatever the
// C locale.
std::string AtSimulationTime(const std::string& text, const Outils_Temps::CDateTimeSpan& date);
// "%d Imu frame is missing" (fewer than 2) or "%d Imu frames are missing", at the date.
std::string MissingFramesText(int missing, const Outils_Temps::CDateTimeSpan& date);

class CKalfusWriter;

// A writer's open failure: the text, then ": " and the file with the system's reason when known.
std::string OpenFailedText(const std::string& text, const CKalfusWriter& writer);

// "Failed to write results", then ": " and the cause when one is known.
std::string WriteResultsFailedText(const std::string& cause);

} // namespace Application_Kalfus
