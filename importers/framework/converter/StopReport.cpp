/*
 * Builds the information messages a converter sends when a stop ends its job, and picks the job
 * result from the number of records written. All three texts start with one shared prefix.
 * IsStopReport checks for that prefix, so a parent can tell a stopped job from a completed one.
 */
#include "importers/framework/converter/StopReport.h"

#include <filesystem>

namespace Application
{
namespace
{
constexpr std::string_view kStopped = "The conversion was stopped";
}  // namespace

std::string StoppedBeforeAnyRecordText(const std::string& outputPath, bool earlierKept)
{
    std::string text(kStopped);
    text += " before any record was written. ";
    if (earlierKept)
        return text + "The earlier output file is kept as it was: " + outputPath;
    return text + "No output file was written.";
}

std::string StoppedAfterRecordsText(const std::string& outputPath, std::uint64_t records)
{
    // One record takes the singular: 1 gives "the 1 record" and 5 gives "the 5 records".
    const std::string count = records == 1 ? "the 1 record" : "the " + std::to_string(records) + " records";
    return std::string(kStopped) + ". The output file holds " + count + " written before the stop: " + outputPath;
}

std::string StoppedAfterLastRecordText(const std::string& outputPath)
{
    return std::string(kStopped) + " after its last record: the output file is whole: " + outputPath;
}

bool IsStopReport(std::string_view text) { return text.starts_with(kStopped); }

EJobResult ReportStop(Communication_Interfaces::IConverterNotification& notifier, const std::string& outputPath,
                      std::uint64_t records)
{
    // Any written record makes the job stopped; none makes it cancelled.
    if (records > 0)
    {
        notifier.OnMessage(0, StoppedAfterRecordsText(outputPath, records).c_str());
        return EJobResult::stopped;
    }
    // A link is followed: what it leads to is what stays.
    std::error_code error;
    // The error_code overload does not throw. When the check fails it answers false, so the text
    // says no output file was written.
    const bool earlier = std::filesystem::exists(outputPath, error);
    notifier.OnMessage(0, StoppedBeforeAnyRecordText(outputPath, earlier).c_str());
    return EJobResult::cancelled;
}

}  // namespace Application
