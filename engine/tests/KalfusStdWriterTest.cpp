/*
 * These tests check CKalfusStdWriter through a subclass whose records are made from the date
 * alone: latitude is the date in seconds and heave is always 9. Each test opens a writer in a
 * temporary folder, calls WriteResults once per epoch, optionally ApplyDelayedHeave, then Close.
 * ReadBack reopens the file, checks the header, and gathers per-record dates, latitudes, sensor
 * strings and heaves from the standard channel. It also counts the extended channel's records.
 * Expected values can then be traced directly from the request dates.
 */
#include "engine/logs/KalfusLogs.h"
#include "engine/writers/KalfusStdWriter.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Application_Kalfus;
using Outils_Temps::CDateTime;
using Outils_Temps::CDateTimeSpan;
using Persistance_Kvf_Velout::CKvfVeloutFileV2;
using Std = CKalfusStdRecord;

namespace {

// Records whose latitude is the date in seconds and heading follows the date too.
class CFakeStdWriter : public CKalfusStdWriter {
public:
    using CKalfusStdWriter::CKalfusStdWriter;

protected:
    // Clear runs first so no field from the previous record survives. Latitude is ticks / 1e7, so
    // a record at 1.25 s (12500000 ticks) holds 1.25, which makes interpolated records checkable.
    // The fixed heave of 9 shows which records ApplyDelayedHeave rewrote.
    void ComputeRecord(Std& r, const CDateTimeSpan& date) override
    {
        r.Clear();
        r.SetDateValue(Std::E_date, date);
        r.SetDoubleValue(Std::E_latitude0, date.GetTicks() / 1e7);
        r.SetFloatValue(Std::E_heave0, 9.0f);
        FillUtc(r, m_originKnown, m_origin, date);
    }
    // Only the number of bias records is checked, so this record holds just the date and the
    // seconds value.
    void ComputeBias(CKalfusBiasRecord& r, const CDateTimeSpan& date) override
    {
        r.Clear();
        r.SetDateValue(0, date);
        r.SetDoubleValue(6, date.GetTicks() / 1e7);
    }
};

// The vectors run in parallel, one entry per standard record in file order; extended is only a
// count.
struct SRead {
    std::vector<std::int64_t> dates;
    std::vector<double> latitudes;
    std::vector<std::string> sensors;
    std::vector<float> heaves;
    int extended = 0;
};

SRead ReadBack(const std::string& path)
{
    SRead out;
    CKvfVeloutFileV2 file;
    EXPECT_TRUE(file.Open(path, false));
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    EXPECT_TRUE(file.ReadHeader(header, unsupported));
    // Every test must write to a file named out.velout, because ReadBack checks this name and the
    // producer.
    EXPECT_EQ(std::string(header.producer), "Kalfus");
    EXPECT_EQ(std::string(header.fileName), "out.velout");
    Std p;
    auto* channel = file.GetStandardChannel();
    channel->Rewind();
    while (channel->ReadNext(p)) {
        out.dates.push_back(p.GetDate().GetTicks());
        double lat = 0;
        p.GetDoubleValue(Std::E_latitude0, lat);
        out.latitudes.push_back(lat);
        // The sensor name is read as a C string straight from the record bytes at the E_sensor
        // offset, so it stops at the first null byte.
        out.sensors.emplace_back(reinterpret_cast<const char*>(p.GetData() + Std::Layout().GetOffset(Std::E_sensor)));
        float h = 0;
        p.GetFloatValue(Std::E_heave0, h);
        out.heaves.push_back(h);
    }
    Persistance_Kvf_Velout::CKvfVeloutKalfusExtPacketV1 e;
    auto* ext = file.GetExtendedChannel();
    ext->Rewind();
    while (ext->ReadNext(e))
        ++out.extended;
    return out;
}

// Converts seconds to ticks at 1e7 per second, truncating; S(1.25) is 12500000.
CDateTimeSpan S(double seconds)
{
    return CDateTimeSpan(static_cast<std::int64_t>(seconds * 1e7));
}

} // namespace

TEST(KalfusStdWriter, RequestsInterpolatedBetweenEpochs)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "out.velout").string();
    {
        CFakeStdWriter writer(false, false, nullptr, CDateTime());
        ASSERT_TRUE(writer.Open(path));
        COutputRequestList none;
        COutputRequestList early{{S(0.5), "DROPPED", 0, 0}, {S(1.0), "AT", 0, 3}};
        // At the first epoch the 0.5 s request has no earlier epoch to interpolate from and is
        // dropped. The 1.0 s request is written as "AT", followed by the epoch's own record with
        // an empty sensor.
        ASSERT_TRUE(writer.WriteResults(S(1), early, true)); // no previous: only the one at the date
        COutputRequestList requests{{S(1.0), "PREV", 0, 0}, {S(1.25), "GPS", 0, 1}, {S(1.25), "DVL", 0, 2},
                                    {S(2.0), "CUR", 0, 0}};
        ASSERT_TRUE(writer.WriteResults(S(2), requests, true));
        // Because the last argument is false, this epoch adds no record of its own; the expected
        // dates therefore end at 2 s.
        ASSERT_TRUE(writer.WriteResults(S(3), none, false));
        ASSERT_TRUE(writer.Close());
    }
    const SRead r = ReadBack(path);
    const std::vector<std::int64_t> dates{S(1).GetTicks(),    S(1).GetTicks(),    S(1).GetTicks(), S(1.25).GetTicks(),
                                          S(1.25).GetTicks(), S(2).GetTicks(),    S(2).GetTicks()};
    EXPECT_EQ(r.dates, dates);
    const std::vector<std::string> sensors{"AT", "", "PREV", "GPS", "DVL", "CUR", ""};
    EXPECT_EQ(r.sensors, sensors);
    // GPS at 1.25 s lies between the 1 s and 2 s epochs, and since latitude is linear in the date
    // it reads 1.25.
    EXPECT_DOUBLE_EQ(r.latitudes[3], 1.25);
    EXPECT_DOUBLE_EQ(r.latitudes[5], 2.0);
    // With the second constructor argument false, no extended records are written; the next test
    // sets it true.
    EXPECT_EQ(r.extended, 0);
}

TEST(KalfusStdWriter, BiasRecordFollowsEveryStandardRecord)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "out.velout").string();
    {
        CFakeStdWriter writer(false, true, nullptr, CDateTime());
        ASSERT_TRUE(writer.Open(path));
        COutputRequestList none;
        COutputRequestList one{{S(1.5), "GPS", 0, 0}};
        ASSERT_TRUE(writer.WriteResults(S(1), none, true));
        ASSERT_TRUE(writer.WriteResults(S(2), one, true));
        ASSERT_TRUE(writer.Close());
    }
    const SRead r = ReadBack(path);
    // Epoch 1, the 1.5 s GPS request and epoch 2 make three standard records, and each is followed
    // by one bias record.
    EXPECT_EQ(r.dates.size(), 3u);
    EXPECT_EQ(r.extended, 3);
}

TEST(KalfusStdWriter, OpenFailsInMissingFolder)
{
    testsupport::TempDir dir;
    CFakeStdWriter writer(false, false, nullptr, CDateTime());
    EXPECT_FALSE(writer.Open((dir / "missing/out.velout").string()));
}

TEST(KalfusStdWriter, DelayedHeaveRewritesHeaveFields)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "out.velout").string();
    // The second Push argument is the heave that is written back: 1 at 1 s and 3 at 2 s.
    CKalfusIntermediateHeaveLogger log;
    ASSERT_TRUE(log.Push(S(1), 1, 10, 100, 1000));
    ASSERT_TRUE(log.Push(S(2), 3, 30, 300, 3000));
    {
        CFakeStdWriter writer(false, false, nullptr, CDateTime());
        ASSERT_TRUE(writer.Open(path));
        COutputRequestList none;
        for (double t : {0.5, 1.0, 1.5, 2.0, 2.5})
            ASSERT_TRUE(writer.WriteResults(S(t), none, true));
        // Runs before Close, rewriting packets already written. At 1.5 s the heave is (1 + 3) / 2
        // = 2; at 0.5 s, before the first log entry, it is 0; at 2.5 s, after the last entry, it
        // keeps 9.
        EXPECT_TRUE(writer.ApplyDelayedHeave(log, nullptr));
        ASSERT_TRUE(writer.Close());
    }
    const SRead r = ReadBack(path);
    // Before the first record 0; at a record its value; between, interpolated; after the last
    // record unchanged.
    const std::vector<float> expected{0.0f, 1.0f, 2.0f, 3.0f, 9.0f};
    EXPECT_EQ(r.heaves, expected);
}

TEST(KalfusStdWriter, DelayedHeaveWithoutLogLeavesPackets)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "out.velout").string();
    CKalfusIntermediateHeaveLogger log;
    {
        CFakeStdWriter writer(false, false, nullptr, CDateTime());
        ASSERT_TRUE(writer.Open(path));
        COutputRequestList none;
        ASSERT_TRUE(writer.WriteResults(S(1), none, true));
        // With an empty log the call still succeeds and the single record keeps its heave of 9.
        EXPECT_TRUE(writer.ApplyDelayedHeave(log, nullptr));
        ASSERT_TRUE(writer.Close());
    }
    EXPECT_EQ(ReadBack(path).heaves, std::vector<float>{9.0f});
}
