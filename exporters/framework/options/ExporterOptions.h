#pragma once

#include "common/time/DateTime.h"
#include "common/time/DateTimeSpan.h"
#include "importers/framework/converter/ConverterCommandLine.h"

#include <iosfwd>
#include <string>

namespace Application
{

// UTC date and time that holds at a given file time (the packets' time base).
struct SUtcOrigin
{
    Outils_Temps::CDateTime utc;            // invalid: not given
    Outils_Temps::CDateTimeSpan fileTime;   // file time at which utc holds
};

// Readers of the options several exporters share. Each removes the option with its value
// when accepted; on failure it writes its message and a line break on err and answers
// false. An absent option leaves the value as it is (its default).

// "/c": GPS_1..3, USBL_1..3 or TAVIX_NAV, any case, kept in upper case; required.
bool TakeChannelOption(CConverterCommandLine& line, std::string& channel, std::ostream& err);
// "/dec": integer as the C library reads it (no number gives 0).
bool TakeDecimationOption(CConverterCommandLine& line, int& decimation, std::ostream& err);
// "/lv": output point 0 to 3.
bool TakeLeverArmOption(CConverterCommandLine& line, int& point, std::ostream& err);
// "/from", "/to": seconds of file time; the span stays invalid when not given.
bool TakeFromOption(CConverterCommandLine& line, Outils_Temps::CDateTimeSpan& from, std::ostream& err);
bool TakeToOption(CConverterCommandLine& line, Outils_Temps::CDateTimeSpan& to, std::ostream& err);
// "/toffset": seconds.
bool TakeTimeOffsetOption(CConverterCommandLine& line, Outils_Temps::CDateTimeSpan& offset, std::ostream& err);
// "/utc": "yyyy-mm-ddThh:mm:ss.sss" with an optional final Z: the UTC of file time 0.
bool TakeUtcOption(CConverterCommandLine& line, SUtcOrigin& origin, std::ostream& err);

// Seconds to 100-ns ticks by truncation; false for a value that does not fit 64 bits.
bool SecondsToSpan(double seconds, Outils_Temps::CDateTimeSpan& span);
// The "/utc" text to a date; false when it is no such date.
bool ParseUtcText(const std::string& text, Outils_Temps::CDateTime& utc);
// The C library's atoi rules without its undefined overflow: leading blanks, a sign,
// digits; no digits gives 0; out of range saturates.
int TextToInt(const std::string& text);

// A span that is not given.
Outils_Temps::CDateTimeSpan NotGivenSpan();

}  // namespace Application
