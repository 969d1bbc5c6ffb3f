// Version probes of the input and output packet files.
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"

#include <cstring>

namespace Persistance_Kvf
{
namespace
{
// Why a file that opened could not give its header block: a file left by a writer that was
// stopped before its header was whole.
std::string ShortHeaderReason(std::int64_t size)
{
    // A size of zero or less, as GetEndPosition gives it, is reported as an empty file.
    if (size <= 0)
        return "the file is empty";
    return "its header is cut short (the file ends after " + std::to_string(size) + " bytes)";
}

// Opens path with File, reads its header block and sorts the outcome into three cases: readable
// (true), outdated (false with outdated set and reason left empty), or unreadable (false with a
// reason).
template <class File>
bool Probe(const std::string& path, bool& outdated, std::string& reason)
{
    outdated = false;
    reason.clear();
    File file;
    if (!file.Open(path, false))
    {
        const int error = file.GetSystemError();
        // strerror gives the system's text for the error. A zero error code has none, so a fixed
        // reason is used.
        reason = error != 0 ? std::strerror(error) : "the file cannot be opened";
        return false;
    }
    S_kvfFileHeader header;
    bool unsupported = false;
    const bool read = file.ReadHeader(header, unsupported);
    outdated = !read && unsupported;
    // A plain read failure means the file ended inside the header block, and its end position
    // gives the size shown.
    if (!read && !unsupported)
        reason = ShortHeaderReason(file.GetEndPosition());
    return read;
}
}  // namespace
}  // namespace Persistance_Kvf

// The same probe, with the reason thrown away.
bool Persistance_Kvf_Velin::CKvfVelinFileV3::CheckFileVersion(const std::string& path, bool& outdated)
{
    std::string reason;
    return Persistance_Kvf::Probe<CKvfVelinFileV3>(path, outdated, reason);
}

bool Persistance_Kvf_Velin::CKvfVelinFileV3::CheckFileVersion(const std::string& path, bool& outdated,
                                                               std::string& reason)
{
    return Persistance_Kvf::Probe<CKvfVelinFileV3>(path, outdated, reason);
}

// The same probe for the output file class.
bool Persistance_Kvf_Velout::CKvfVeloutFileV2::CheckFileVersion(const std::string& path, bool& outdated)
{
    std::string reason;
    return Persistance_Kvf::Probe<CKvfVeloutFileV2>(path, outdated, reason);
}

bool Persistance_Kvf_Velout::CKvfVeloutFileV2::CheckFileVersion(const std::string& path, bool& outdated,
                                                                 std::string& reason)
{
    return Persistance_Kvf::Probe<CKvfVeloutFileV2>(path, outdated, reason);
}
