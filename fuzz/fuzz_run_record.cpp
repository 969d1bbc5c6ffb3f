#include "model/run/RunRecord.h"

#include <cstdint>
#include <string>

// A lock file's text read as a run's record: whatever it holds, a record that reads back is
// written again the same, and names only files of its folder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Metier_Velmar::SRunRecord record;
    if (Metier_Velmar::ParseRunRecord(text, record) != Metier_Velmar::ERecordText::ours || record.earlier)
        return 0;
    for (const Metier_Velmar::SRunRecord::SFile& file : record.files)
        if (file.name.empty() || file.name.find('/') != std::string::npos)
            __builtin_trap();
    Metier_Velmar::SRunRecord again;
    const std::string written = Metier_Velmar::FormatRunRecord(record);
    if (Metier_Velmar::ParseRunRecord(written, again) != Metier_Velmar::ERecordText::ours ||
        Metier_Velmar::FormatRunRecord(again) != written)
        __builtin_trap();
    return 0;
}
