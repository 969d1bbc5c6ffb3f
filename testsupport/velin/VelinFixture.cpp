/*
 * Builds input files for the tests. WriteVelinFile opens a new CKvfVelinFileV3 and creates it with
 * a header naming the producer and the file. Then, for each SPacket in order, it makes a packet on
 * the requested channel, dates it with the given ticks, and fills the rest through the caller's
 * callback or FillByIndex before appending it. The first failure returns false without closing.
 * Otherwise the result of Close is returned.
 */
#include "testsupport/velin/VelinFixture.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfRecords.h"

#include <memory>

namespace velintest
{
using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;

void FillByIndex(CKvfPacket& packet, int base)
{
    // The loop starts at 1 because field 0 is the date, which the caller sets separately.
    for (int i = 1; i < packet.GetFieldCount(); ++i)
    {
        int type = 0, count = 0, kind = 0;
        if (!packet.GetFieldInfo(i, type, count, kind))
            continue;
        const int v = base + i;
        // Unsigned types get v and signed integer types get -v. Float and double get v + 0.25, so
        // field 3 with base 0 reads 3.25. Type codes not listed here are left unset.
        switch (type)
        {
        case 0:
            packet.SetUCharValue(i, static_cast<std::uint8_t>(v));
            break;
        case 1:
            packet.SetUShortValue(i, static_cast<std::uint16_t>(v));
            break;
        case 2:
            packet.SetULongValue(i, static_cast<std::uint32_t>(v));
            break;
        case 4:
            packet.SetShortValue(i, static_cast<std::int16_t>(-v));
            break;
        case 5:
            packet.SetLongValue(i, -v);
            break;
        case 6:
            packet.SetFloatValue(i, static_cast<float>(v) + 0.25f);
            break;
        case 7:
            packet.SetDoubleValue(i, v + 0.25);
            break;
        default:
            break;
        }
    }
}

bool WriteVelinFile(const std::filesystem::path& path, const std::vector<SPacket>& packets)
{
    CKvfVelinFileV3 file;
    if (!file.Open(path.string(), true))
        return false;
    S_kvfFileHeader header;
    CopyFixedText(header.producer, sizeof header.producer, "Velin2TxtTests", true);
    CopyFixedText(header.fileName, sizeof header.fileName, path.filename().string(), true);
    if (!file.Create(header))
        return false;
    for (const SPacket& wanted : packets)
    {
        CKvfChannel* channel = file.GetChannel(wanted.channel);
        if (!channel)
            return false;
        // The unique_ptr deletes each created packet at the end of its iteration, including when
        // an append fails.
        std::unique_ptr<CKvfPacket> packet(channel->CreatePacket());
        packet->SetDateValue(0, Outils_Temps::CDateTimeSpan(wanted.ticks));
        if (wanted.fill)
            wanted.fill(*packet);
        else
            FillByIndex(*packet);
        if (!file.AppendPacket(channel->GetId(), packet->GetData(), packet->GetSize()))
            return false;
    }
    return file.Close();
}

}  // namespace velintest
