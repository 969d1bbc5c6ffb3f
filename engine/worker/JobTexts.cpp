/*
 * Builds the texts of a job's messages: elapsed and local times, a simulation-time suffix, missing
 * IMU frame counts and writer failure messages. All of the suffixed texts go through
 * `AtSimulationTime`, which formats ticks as seconds without the C locale.
 */
#include "engine/worker/JobTexts.h"

#include "engine/writers/KalfusWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include <locale.h>
#include <time.h>

namespace Application_Kalfus {

std::string FormatElapsedTime(double seconds)
{
    long long total = 0;
    // NaN, infinity and non-positive times give 0. The 9e15 cap keeps `llround` inside `long
    // long`. For example, 90061.4 s rounds to 90061, which prints as "1 01:01:01".
    if (std::isfinite(seconds) && seconds > 0.0)
        total = seconds >= 9.0e15 ? 9000000000000000LL : std::llround(seconds);
    const long long days = total / 86400;
    const int inDay = static_cast<int>(total % 86400);
    const int hours = inDay / 3600;
    const int minutes = inDay / 60 % 60;
    const int secs = inDay % 60;
    char buffer[64];
    if (days > 0)
        std::snprintf(buffer, sizeof buffer, "%lld %02d:%02d:%02d", days, hours, minutes, secs);
    else
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hours, minutes, secs);
    return buffer;
}

std::string FormatLocalDateTime(std::time_t when)
{
    std::tm local{};
    // If the conversion fails, the result is an empty string.
    if (::localtime_r(&when, &local) == nullptr)
        return {};
    char buffer[256];
    std::size_t size = 0;
    // An empty locale name takes LC_TIME from the environment into a separate object, leaving the
    // process locale alone. If that fails, `strftime` falls back to the current C locale.
    locale_t user = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (user != static_cast<locale_t>(0)) {
        size = ::strftime_l(buffer, sizeof buffer, "%x %X", &local, user);
        ::freelocale(user);
    } else {
        size = std::strftime(buffer, sizeof buffer, "%x %X", &local);
    }
    // `strftime` returns 0 when the text does not fit, which yields an empty string.
    return std::string(buffer, size);
}

namespace {

// "%.3f" of the date in seconds, independent of the C locale.
std::string Seconds(const Outils_Temps::CDateTimeSpan& date)
{
    const std::int64_t ticks = date.GetTicks();
    const bool negative = ticks < 0;
    // Negating in unsigned arithmetic keeps INT64_MIN from overflowing.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
    // 10000 ticks make one millisecond, and adding 5000 rounds half up: 123456789 ticks gives
    // 12346 ms, printed as "12.346".
    const std::uint64_t millis = (magnitude + 5000) / 10000;
    std::string text = std::to_string(millis / 1000) + ".";
    const std::string fraction = std::to_string(millis % 1000);
    // Pads the milliseconds to three digits, so 5 ms reads ".005".
    text += std::string(3 - fraction.size(), '0') + fraction;
    // The sign is added after rounding, so -1 tick prints as "-0.000".
    return negative ? "-" + text : text;
}

} // namespace

std::string AtSimulationTime(const std::string& text, const Outils_Temps::CDateTimeSpan& date)
{
    return text + " (simulation time = " + Seconds(date) + "s)";
}

std::string MissingFramesText(int missing, const Outils_Temps::CDateTimeSpan& date)
{
    // Zero and negative counts also take the singular wording.
    return AtSimulationTime(std::to_string(missing) + (missing < 2 ? " Imu frame is missing" : " Imu frames are missing"),
                            date);
}

std::string OpenFailedText(const std::string& text, const CKalfusWriter& writer)
{
    const std::string cause = writer.DescribeWriteFailure();
    // An empty cause leaves the text without a colon.
    return cause.empty() ? text : text + ": " + cause;
}

std::string WriteResultsFailedText(const std::string& cause)
{
    const std::string text = "Failed to write results";
    return cause.empty() ? text : text + ": " + cause;
}

} // namespace Application_Kalfus
