#pragma once

#include "exporters/framework/job/ExportWindow.h"
#include "importers/framework/converter/ConverterInterfaces.h"
#include "importers/framework/converter/ConverterWorkerThread.h"

#include <functional>
#include <string>

namespace Persistance_Kvf
{
class CKvfChannel;
class CKvfPacket;
}  // namespace Persistance_Kvf

namespace Application
{

// "No record was exported: <subject> holds none to export[ from <from> s to <to> s]. No output
// file was written." The span says which bounds were given, and when it ends before it starts.
std::string NothingExportedText(const std::string& subject, const Outils_Temps::CDateTimeSpan& from,
                                const Outils_Temps::CDateTimeSpan& to);

// Before an export makes its output: whether the pass would export a packet of the channel, read
// as the pass reads it (`accept`, when given, then the window; decimation always keeps the
// first). The channel is rewound for the pass. When it would export none, nothing is to be
// made: the answer is false with the job's result, failed after NothingExportedText naming the
// channel, or ReportStop's for the output `outputPath` (cancelled) when the stop request came
// while packets were passed over.
bool HasPacketToExport(Persistance_Kvf::CKvfChannel& channel, Persistance_Kvf::CKvfPacket& packet,
                       const CExportWindow& window, const std::function<bool()>& accept,
                       const std::function<bool()>& stopRequested,
                       Communication_Interfaces::IConverterNotification& notifier, const std::string& outputPath,
                       EJobResult& result);

}  // namespace Application
