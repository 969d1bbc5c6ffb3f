#pragma once

#include "common/kvf/KvfRecords.h"
#include "importers/framework/converter/ConverterInterfaces.h"

#include <cstdint>
#include <string>

namespace Application
{

// Replaces "%1" in a message text.
std::string InsertPath(const std::string& pattern, const std::string& path);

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
        return true;
    }
    if (unsupported)
        notifier.OnMessage(2, InsertPath(unsupportedText, path).c_str());
    notifier.OnMessage(2, InsertPath(failedOpenText, path).c_str());
    return false;
}

}  // namespace Application
