#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Outils_Plot2D {

// Truncation toward zero to a 32-bit integer that never overflows: values beyond the range
// take its bound, NaN gives 0.
inline std::int32_t TruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// True when the truncation of `value` toward zero is a 32-bit integer; it is then stored.
inline bool TruncateInInt32(double value, double& truncated)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return false;
    truncated = std::trunc(value);
    return true;
}

} // namespace Outils_Plot2D
