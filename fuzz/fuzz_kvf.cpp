#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfRecords.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>
#include <vector>

using namespace Persistance_Kvf;
using Persistance_Kvf_Velin::CKvfVelinFileV3;

// Header, channel table, definitions, every channel walked forward then backward, and the
// search for the last packet. A walk may not take more steps than the file has bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::CTempInput input(data, size, ".velin");
    if (!input.IsValid())
        return 0;
    CKvfVelinFileV3 file;
    if (!file.Open(input.Path(), false))
        return 0;
    S_kvfFileHeader header;
    bool unsupported = false;
    if (file.ReadHeader(header, unsupported))
    {
        std::vector<std::uint8_t> buffer(4096);
        for (const auto& channel : file.GetChannels())
        {
            std::size_t steps = 0;
            std::uint32_t read = 0;
            channel->Rewind();
            while (channel->ReadNext(buffer.data(), static_cast<std::uint32_t>(buffer.size()), read))
                if (++steps > size)
                    std::abort();
            steps = 0;
            if (channel->SeekLast())
                while (channel->ReadPrevious(buffer.data(), static_cast<std::uint32_t>(buffer.size()), read))
                    if (++steps > size)
                        std::abort();
        }
        S_kvfPacketHead last;
        file.FindLastPacket(last);
    }
    file.Close();
    return 0;
}
