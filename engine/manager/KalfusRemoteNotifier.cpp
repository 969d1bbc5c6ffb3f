/*
 * Turns progress values and messages into protocol lines. The Format functions return the line
 * text to callers, and the On callbacks send the same fields through the base notifier's SendLine.
 */
#include "engine/manager/KalfusRemoteNotifier.h"

#include <charconv>

namespace Application_Kalfus {

std::string FormatFixed6(double value)
{
    // 400 bytes holds any finite double in fixed notation with six decimals, whose integer part
    // has at most 309 digits.
    char buffer[400];
    // std::to_chars ignores the locale, so the point is always '.'; 12.5 gives "12.500000".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return "0.000000";
    return std::string(buffer, result.ptr);
}

std::string CKalfusRemoteNotifier::FormatProgress(float value)
{
    return FormatLine({"progress", FormatFixed6(static_cast<double>(value))});
}

std::string CKalfusRemoteNotifier::FormatMessage(int level, int code, const std::string& text)
{
    return FormatLine({"message", std::to_string(level), std::to_string(code), text});
}

void CKalfusRemoteNotifier::OnProgress(float value)
{
    SendLine({"progress", FormatFixed6(static_cast<double>(value))});
}

void CKalfusRemoteNotifier::OnMessage(int level, int code, const std::string& text)
{
    SendLine({"message", std::to_string(level), std::to_string(code), text});
}

} // namespace Application_Kalfus
