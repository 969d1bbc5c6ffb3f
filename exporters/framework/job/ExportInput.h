#pragma once

#include "common/kvf/KvfRecords.h"
#include "importers/framework/converter/ConverterInterfaces.h"

#include <cstdint>
#include <string>

namespace Persistance_Kvf
{
class CKvfFile;
}

namespace Application
{

// Replaces "%1" in a message text.
std::string InsertPath(const std::string& pattern, const std::string& path);

// Warns (level 1) when the open input ends with a cut packet, naming the file and the date of
// its last complete packet: the reader then stops there, short of what the file should hold.
// A reader that takes a packet's payload before its trail (`payloadFirst`) also reads a last
// packet cut in its trail only: the warning then gives that packet's date.
void WarnIfCutShort(Persistance_Kvf::CKvfFile& file, const std::string& path,
                    Communication_Interfaces::IConverterNotification& notifier, bool payloadFirst = false);
// "Input file cut short: ..." for a file whose last complete packet is dated `lastDate`
// (100 ns ticks; none when !hasPacket).
std::string CutShortText(const std::string& path, bool hasPacket, std::int64_t lastDate);

// Opens an exporter's input packet file read-only and reads its header (File is the input or
// the output packet file class). On failure sends, at error level, the unsupported-version
// message when the header was refused as such, then the failed-open message (both with %1 =
// the path), and answers false. On success the file size is given.
template <class File>
bool OpenExportInput(File& file, const std::string& path, Communication_Interfaces::IConverterNotification& notifier,
                     const std::string& unsupportedText, const std::string& failedOpenText, std::int64_t& fileSize)
{
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    if (file.Open(path, false) && file.ReadHeader(header, unsupported))
    {
        fileSize = file.GetEndPosition();
        WarnIfCutShort(file, path, notifier);
        return true;
    }
    if (unsupported)
        notifier.OnMessage(2, InsertPath(unsupportedText, path).c_str());
    notifier.OnMessage(2, InsertPath(failedOpenText, path).c_str());
    return false;
}

}  // namespace Application
