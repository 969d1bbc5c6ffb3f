/*
 * Formats converter progress and messages for the two output modes. The console notifier writes
 * flushed text to standard output, and its progress line ends in a carriage return so each report
 * overwrites the last. The remote notifier sends protocol lines through its base class's SendLine.
 */
#include "importers/framework/converter/ConverterNotifiers.h"

#include "importers/framework/converter/NotificationText.h"

#include <cstdio>
#include <string>

namespace Application
{
namespace
{
void WriteOut(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}
}  // namespace

void CConverterInteractiveNotifier::OnProgress(float percent)
{
    WriteOut("progress : " + FormatProgressTwoDecimals(percent) + "   \r");
}

void CConverterInteractiveNotifier::OnMessage(int level, const char* text)
{
    // A null text is written as an empty one, for example "warning : " followed by the line break.
    WriteOut(std::string(ConsoleLevelWord(level)) + " : " + (text ? text : "") + "\n");
}

void CConverterRemoteNotifier::OnProgress(float percent)
{
    SendLine({"progress", FormatProgressSixDecimals(percent)});
}

void CConverterRemoteNotifier::OnMessage(int level, const char* text)
{
    SendLine({"message", ProtocolLevelWord(level), text ? text : ""});
}

}  // namespace Application
