// Version probes of the input and output packet files.
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"

namespace Persistance_Kvf
{
namespace
{
template <class File>
bool Probe(const std::string& path, bool& outdated)
{
    outdated = false;
    File file;
    if (!file.Open(path, false))
        return false;
    S_kvfFileHeader header;
    bool unsupported = false;
    const bool read = file.ReadHeader(header, unsupported);
    outdated = !read && unsupported;
    return read;
}
}  // namespace
}  // namespace Persistance_Kvf

bool Persistance_Kvf_Velin::CKvfVelinFileV3::CheckFileVersion(const std::string& path, bool& outdated)
{
    return Persistance_Kvf::Probe<CKvfVelinFileV3>(path, outdated);
}

bool Persistance_Kvf_Velout::CKvfVeloutFileV2::CheckFileVersion(const std::string& path, bool& outdated)
{
    return Persistance_Kvf::Probe<CKvfVeloutFileV2>(path, outdated);
}
