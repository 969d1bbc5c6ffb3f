/*
 * Message helpers for an exporter's input. One puts a path into a message pattern, and the others
 * build and send a warning when a packet file ends in a cut packet. That warning is level 1, so
 * the export goes on with the data that precedes the cut.
 */
#include "exporters/framework/job/ExportInput.h"

#include "common/kvf/KvfFile.h"
#include "common/kvf/KvfTail.h"

#include <charconv>

namespace Application
{

std::string InsertPath(const std::string& pattern, const std::string& path)
{
    std::string text = pattern;
    const std::size_t at = text.find("%1");
    // Only the first "%1" is replaced; a pattern without one comes back unchanged.
    if (at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

std::string CutShortText(const std::string& path, bool hasPacket, std::int64_t lastDate)
{
    std::string text = "Input file cut short: " + path + " ends in the middle of a packet (cut while written or copied)";
    if (!hasPacket)
        return text + "; it holds no complete data.";
    char seconds[64];
    // lastDate is in 100 ns ticks, so 15,000,000 becomes "1.500" seconds, with three decimals.
    const auto result = std::to_chars(seconds, seconds + sizeof seconds, static_cast<double>(lastDate) / 1e7,
                                      std::chars_format::fixed, 3);
    return text + "; its data stops at " + std::string(seconds, result.ptr) + " s.";
}

void WarnIfCutShort(Persistance_Kvf::CKvfFile& file, const std::string& path,
                    Communication_Interfaces::IConverterNotification& notifier, bool payloadFirst)
{
    Persistance_Kvf::SKvfTail tail;
    // Nothing is sent when the tail cannot be inspected or the file is not cut.
    if (!Persistance_Kvf::InspectTail(file, tail) || !tail.torn)
        return;
    // A payload-first reader still reads a packet cut only in its trail, so its date is the last
    // one reached.
    if (payloadFirst && tail.payloadWhole)
        notifier.OnMessage(1, CutShortText(path, true, tail.tornDate).c_str());
    else
        notifier.OnMessage(1, CutShortText(path, tail.hasPacket, tail.lastDate).c_str());
}

}  // namespace Application
