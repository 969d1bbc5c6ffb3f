/*
 * Builds output files for the tests. WriteVeloutFile opens a new CKvfVeloutFileV2, creates it with
 * a producer and file-name header, and fills a single reused standard packet from each SResult
 * through FillResult. It then appends every packet to the standard channel in the given order. The
 * first failing step returns false. Otherwise the result of Close is returned.
 */
#include "testsupport/velout/VeloutFixture.h"

#include "common/kvf/KvfRecords.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"

namespace velouttest
{
using Persistance_Kvf_Velout::CKvfVeloutKalfusStdPacketV2;
using Std = CKvfVeloutKalfusStdPacketV2;

void FillResult(CKvfVeloutKalfusStdPacketV2& packet, const SResult& r)
{
    // Clear runs first because WriteVeloutFile reuses one packet, so no value from the previous
    // record is carried over.
    packet.Clear();
    packet.SetDateValue(Std::E_date, Outils_Temps::CDateTimeSpan(r.ticks));
    for (int point = 0; point < 4; ++point)
    {
        // Each of the four points takes three consecutive fields: latitude, longitude and
        // altitude. Point i is offset by i, so point 2 gets r.latitude + 2 and r.altitude + 2.
        packet.SetDoubleValue(Std::E_latitude0 + 3 * point, r.latitude + point);
        packet.SetDoubleValue(Std::E_longitude0 + 3 * point, r.longitude + point);
        packet.SetFloatValue(Std::E_altitude0 + 3 * point, r.altitude + static_cast<float>(point));
    }
    packet.SetDoubleValue(Std::E_speedNorth, r.speedNorth);
    packet.SetDoubleValue(Std::E_speedEast, r.speedEast);
    packet.SetDoubleValue(Std::E_speedUp, r.speedUp);
    packet.SetDoubleValue(Std::E_heading, r.heading);
    packet.SetDoubleValue(Std::E_roll, r.roll);
    packet.SetDoubleValue(Std::E_pitch, r.pitch);
    packet.SetDoubleValue(Std::E_stdDevNorth, r.stdDevNorth);
    packet.SetDoubleValue(Std::E_stdDevEast, r.stdDevEast);
    packet.SetDoubleValue(Std::E_stdDevAltitude, r.stdDevAltitude);
    packet.SetDoubleValue(Std::E_covarianceXY, r.covarianceXY);
    packet.SetUShortValue(Std::E_utcYear, r.utcYear);
    packet.SetUCharValue(Std::E_utcMonth, r.utcMonth);
    packet.SetUCharValue(Std::E_utcDay, r.utcDay);
    packet.SetUCharValue(Std::E_utcHour, r.utcHour);
    packet.SetUCharValue(Std::E_utcMinute, r.utcMinute);
    packet.SetFloatValue(Std::E_utcSecond, r.utcSecond);
    packet.SetULongValue(Std::E_algorithmStatus1, r.status1);
}

bool WriteVeloutFile(const std::filesystem::path& path, const std::vector<SResult>& results)
{
    Persistance_Kvf_Velout::CKvfVeloutFileV2 file;
    if (!file.Open(path.string(), true))
        return false;
    Persistance_Kvf::S_kvfFileHeader header;
    Persistance_Kvf::CopyFixedText(header.producer, sizeof header.producer, "Kalfus", true);
    Persistance_Kvf::CopyFixedText(header.fileName, sizeof header.fileName, path.filename().string(), true);
    if (!file.Create(header))
        return false;
    Std packet;
    for (const SResult& result : results)
    {
        FillResult(packet, result);
        // Every record goes to the standard channel, in the order of results.
        if (!file.AppendPacket(Persistance_Kvf_Velout::CKvfVeloutFileV2::kStandardId, packet.GetData(),
                               packet.GetSize()))
            return false;
    }
    return file.Close();
}

}  // namespace velouttest
