/*
 * Tests CKalfusMergeWriter on records whose fields are set by its fill callback. With a 90-degree
 * heading misalignment, headings come out turned by 90, and a longitude of 190 is written as -170.
 * Heave is zeroed unless SetHeaveOutput(true) is set. UTC fields get marker values when the origin
 * is not a valid date. A request date lying between two written dates adds an interpolated record
 * between them. ReadAll reopens the file, returns the standard records and counts the extended
 * packets.
 */
#include "engine/merge/KalfusMergeWriter.h"

#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "common/types/Misalignment.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Application_Kalfus;
using Outils_Temps::CDateTime;
using Outils_Temps::CDateTimeSpan;
using Std = CKalfusStdRecord;

namespace {

// Converts seconds to ticks at 1e7 per second, so 1.5 s becomes 15000000 ticks.
CDateTimeSpan S(double seconds)
{
    return CDateTimeSpan(static_cast<std::int64_t>(seconds * 1e7));
}

// Returns every record of the standard channel and sets `extended` to the number of packets in the
// extended channel.
std::vector<Std> ReadAll(const std::string& path, int& extended)
{
    Persistance_Kvf_Velout::CKvfVeloutFileV2 file;
    EXPECT_TRUE(file.Open(path, false));
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    EXPECT_TRUE(file.ReadHeader(header, unsupported));
    std::vector<Std> out;
    Std p;
    file.GetStandardChannel()->Rewind();
    while (file.GetStandardChannel()->ReadNext(p))
        out.push_back(p);
    Persistance_Kvf_Velout::CKvfVeloutKalfusExtPacketV1 e;
    extended = 0;
    file.GetExtendedChannel()->Rewind();
    while (file.GetExtendedChannel()->ReadNext(e))
        ++extended;
    return out;
}

// Reads field i as a double into a value that starts at 0.
double D(const Std& r, int i)
{
    double v = 0;
    r.GetDoubleValue(i, v);
    return v;
}

} // namespace

TEST(KalfusMergeWriter, WritesRotatedMergedRecordsAndRequests)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "out.velout").string();
    double heading = 10;
    Metier_Positioning::CMisalignment misalignment(90, 0, 0);
    {
        // The first argument is true and the misalignment turns heading by 90, so the heading of
        // 10 set by the callback comes out as 100.
        CKalfusMergeWriter writer(true, &misalignment, CDateTime(), [&](Std& r) {
            r.SetDoubleValue(Std::E_heading, heading);
            r.SetDoubleValue(Std::E_longitude0, 190.0);
            r.SetFloatValue(Std::E_heave0, 5.0f);
        });
        ASSERT_TRUE(writer.Open(path));
        COutputRequestList none;
        ASSERT_TRUE(writer.WriteResults(S(1), none, true));
        heading = 30;
        COutputRequestList requests{{S(1.5), "USBL", 0, 4}};
        // The request at 1.5 s lies between the dates written at 1 s and 2 s. The file ends up
        // with three records in date order, and the heading at 1.5 (110) is halfway between 100
        // and 120.
        ASSERT_TRUE(writer.WriteResults(S(2), requests, true));
        ASSERT_TRUE(writer.Close());
    }
    int extended = -1;
    const auto records = ReadAll(path, extended);
    // This writer puts nothing in the extended channel.
    EXPECT_EQ(extended, 0);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_NEAR(D(records[0], Std::E_heading), 100, 1e-9);
    EXPECT_NEAR(D(records[1], Std::E_heading), 110, 1e-9);
    EXPECT_NEAR(D(records[2], Std::E_heading), 120, 1e-9);
    EXPECT_NEAR(D(records[0], Std::E_longitude0), -170, 1e-9);
    float heave = -1;
    records[0].GetFloatValue(Std::E_heave0, heave);
    EXPECT_EQ(heave, 0.0f); // no real-time heave asked
    std::uint16_t year = 0;
    records[0].GetUShortValue(Std::E_utcYear, year);
    // The third constructor argument is a default CDateTime, which gives the year marker 0xFFFF.
    EXPECT_EQ(year, 0xFFFF); // origin known but not valid
    EXPECT_EQ(records[1].GetDate().GetTicks(), S(1.5).GetTicks());
}

TEST(KalfusMergeWriter, HeaveKeptWhenAsked)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "out.velout").string();
    {
        // With no misalignment and heave output switched on, the heave value set by the callback
        // reaches the file unchanged.
        CKalfusMergeWriter writer(false, nullptr, CDateTime(), [](Std& r) { r.SetFloatValue(Std::E_heave2, 2.5f); });
        writer.SetHeaveOutput(true);
        ASSERT_TRUE(writer.Open(path));
        COutputRequestList none;
        // PushCurrent at 1 s followed by WriteResults at 2 s with no requests is expected to leave
        // exactly one record.
        ASSERT_TRUE(writer.PushCurrent(S(1)));
        ASSERT_TRUE(writer.WriteResults(S(2), none, true));
        ASSERT_TRUE(writer.Close());
    }
    int extended = 0;
    const auto records = ReadAll(path, extended);
    ASSERT_EQ(records.size(), 1u);
    float heave = 0;
    records[0].GetFloatValue(Std::E_heave2, heave);
    EXPECT_EQ(heave, 2.5f);
}
