/*
 * Appends numbers as text through std::to_chars, which never consults the locale. On a formatting
 * failure the floating-point forms append nothing.
 */
#include "common/kvf/NumberText.h"

#include <charconv>

namespace Persistance_Kvf
{

void AppendFixed(std::string& out, double value, int decimals)
{
    // A very large decimals count makes to_chars fail with value_too_large, and then nothing is
    // appended.
    char buffer[400];  // the largest double in fixed notation with a few decimals fits
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec == std::errc())
        out.append(buffer, result.ptr);
}

void AppendGeneral(std::string& out, double value, int precision)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    if (result.ec == std::errc())
        out.append(buffer, result.ptr);
}

void AppendInteger(std::string& out, std::int64_t value)
{
    // Any 64-bit integer needs at most 20 characters, so the result is not checked.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendUnsigned(std::string& out, std::uint64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace Persistance_Kvf
