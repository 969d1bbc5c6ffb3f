#pragma once

#include "importers/framework/converter/ConverterInterfaces.h"
#include "importers/framework/converter/ConverterWorkerThread.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Application
{

// What a converter says when a stop ended its job, `records` records written to its output
// (`outputPath`), and the job's result. Before the first record nothing was converted: the job
// is cancelled and makes nothing (its caller discards what it began), so that an earlier output
// of that name stays as it was; the text says whether there is one. After it the job is stopped
// and what it wrote takes the name: called once it has, the text gives the count.
EJobResult ReportStop(Communication_Interfaces::IConverterNotification& notifier, const std::string& outputPath,
                      std::uint64_t records);

// The texts ReportStop sends (information level).
std::string StoppedBeforeAnyRecordText(const std::string& outputPath, bool earlierKept);
std::string StoppedAfterRecordsText(const std::string& outputPath, std::uint64_t records);
// What a converter says when a stop came once its job had written its last record (while the
// output was finished, or the job converts to the end whatever comes): the output is whole.
std::string StoppedAfterLastRecordText(const std::string& outputPath);
// Whether a converter's message is one of them: the parent of a converter tells a stopped job
// from a completed one by it.
bool IsStopReport(std::string_view text);

}  // namespace Application
