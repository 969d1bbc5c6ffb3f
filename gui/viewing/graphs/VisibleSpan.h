#pragma once

#include "common/time/DateTimeSpan.h"

#include <cstdint>

namespace Application_Velmar {

using Outils_Temps::CDateTimeSpan;

// The time span that every graph of the graph view shows, in project time.
struct SVisibleSpan {
    CDateTimeSpan start;
    CDateTimeSpan end;
};

inline constexpr std::int64_t kOneSecondTicks = 10'000'000;

// Truncation toward zero of a tick count; false when it is not finite or beyond 64 bits.
inline bool ToTicks(double value, std::int64_t& ticks)
{
    if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0))
        return false;
    ticks = static_cast<std::int64_t>(value);
    return true;
}

// end - start in ticks; false when either end is invalid or the length leaves 64 bits.
inline bool SpanLength(const SVisibleSpan& span, std::int64_t& length)
{
    return span.start.IsValid() && span.end.IsValid() &&
           !__builtin_sub_overflow(span.end.GetTicks(), span.start.GetTicks(), &length);
}

} // namespace Application_Velmar
