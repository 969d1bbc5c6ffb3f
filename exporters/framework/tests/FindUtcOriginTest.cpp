/*
 * Checks FindUtcOrigin and UtcOfFileTime against packet files written into a temporary folder.
 * Each test writes a file with velintest::WriteVelinFile and opens it, reading its header, through
 * Find. It then expects the first UTC packet's date fields and file time back. It expects failure
 * when that packet lies past the head limit, when the file is cut inside it, when a head has
 * length zero, or when its fields make no date.
 */
#include "exporters/framework/utc/FindUtcOrigin.h"

#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velin/VelinPackets.h"

#include <cmath>
#include <functional>
#include "testsupport/TempDir.h"
#include "testsupport/velin/VelinFixture.h"

#include <gtest/gtest.h>

using namespace Application;
using namespace Persistance_Kvf_Velin;
using Outils_Temps::CDateTime;
using Outils_Temps::CDateTimeSpan;

namespace
{
// Ticks in one second: the fields' 3.25 s become 3 s and 2,500,000 ticks, and a packet at 100 s
// has a file time of 100 * kSecond.
constexpr std::int64_t kSecond = 10'000'000;

// Fills a UTC packet with 2009-05-12 10:22:03.25; the tests compare against this date, and one
// test damages single fields after it.
void FillUtc(Persistance_Kvf::CKvfPacket& p)
{
    p.SetUShortValue(CKvfVelinUtcPacketV2::E_utcYear, 2009);
    p.SetUCharValue(CKvfVelinUtcPacketV2::E_utcMonth, 5);
    p.SetUCharValue(CKvfVelinUtcPacketV2::E_utcDay, 12);
    p.SetUCharValue(CKvfVelinUtcPacketV2::E_utcHour, 10);
    p.SetUCharValue(CKvfVelinUtcPacketV2::E_utcMinute, 22);
    p.SetFloatValue(CKvfVelinUtcPacketV2::E_utcSecond, 3.25f);
}

// `before` IMU packets, then a UTC packet at 100 s.
bool WriteWithUtcAfter(const std::filesystem::path& path, int before)
{
    std::vector<velintest::SPacket> packets;
    for (int i = 0; i < before; ++i)
        packets.push_back({E_velinImu, i});
    // Only this packet gets date fields; the second UTC packet at 200 s is never read, since the
    // search stops at the first one.
    packets.push_back({E_velinUtc, 100 * kSecond, FillUtc});
    packets.push_back({E_velinUtc, 200 * kSecond});
    return velintest::WriteVelinFile(path, packets);
}

// Opens the file and reads its header before the search; a failure of either step returns false
// just as a failed search does.
bool Find(const std::filesystem::path& path, CDateTime& origin, CDateTimeSpan& fileTime)
{
    CKvfVelinFileV3 file;
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    if (!file.Open(path.string(), false) || !file.ReadHeader(header, unsupported))
        return false;
    return FindUtcOrigin(file, origin, fileTime);
}
}  // namespace

TEST(FindUtcOrigin, FirstUtcPacketGivesTheOrigin)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(WriteWithUtcAfter(dir / "a.velin", 3));
    CDateTime origin;
    CDateTimeSpan fileTime;
    ASSERT_TRUE(Find(dir / "a.velin", origin, fileTime));
    CDateTime expected;
    // The fields' 3.25 s split into 3 whole seconds and 0.25 * 1e7 = 2,500,000 ticks, as
    // FindUtcOrigin splits them.
    expected.SetDateTime(2009, 5, 12, 10, 22, 3, 2500000);
    EXPECT_EQ(origin.GetTicks(), expected.GetTicks());
    EXPECT_TRUE(origin.IsValid());
    EXPECT_EQ(fileTime.GetTicks(), 100 * kSecond);

    // A packet 1.5 s later is 10:22:04.75.
    const CDateTime later = UtcOfFileTime(origin, fileTime, CDateTimeSpan(100 * kSecond + 15'000'000));
    EXPECT_DOUBLE_EQ(later.GetSecond(), 4.75);
}

TEST(FindUtcOrigin, LooksAtTheFirst1001PacketHeadsOnly)
{
    testsupport::TempDir dir;
    CDateTime origin;
    CDateTimeSpan fileTime;
    // 1000 IMU heads put the UTC packet at head 1001, the last one the search reads; 1001 IMU
    // heads put it at head 1002, past the limit.
    ASSERT_TRUE(WriteWithUtcAfter(dir / "1001.velin", 1000));
    EXPECT_TRUE(Find(dir / "1001.velin", origin, fileTime));
    ASSERT_TRUE(WriteWithUtcAfter(dir / "1002.velin", 1001));
    EXPECT_FALSE(Find(dir / "1002.velin", origin, fileTime));
}

TEST(FindUtcOrigin, FailsWithoutAUtcPacketOrOnACutFile)
{
    testsupport::TempDir dir;
    CDateTime origin;
    CDateTimeSpan fileTime;
    // Only IMU and GPS1 packets are written, so no head belongs to the UTC channel and no origin
    // can be found.
    ASSERT_TRUE(velintest::WriteVelinFile(dir / "none.velin", {{E_velinImu, 0}, {E_velinGps1, 1}}));
    EXPECT_FALSE(Find(dir / "none.velin", origin, fileTime));

    ASSERT_TRUE(WriteWithUtcAfter(dir / "cut.velin", 2));
    const std::string bytes = testsupport::ReadFileBytes(dir / "cut.velin");
    // Cut inside the first UTC packet's payload.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "cut.velin", bytes.substr(0, bytes.size() - 59 - 20)));
    EXPECT_FALSE(Find(dir / "cut.velin", origin, fileTime));

    // A head of length 0 cannot be stepped over.
    std::string damaged = testsupport::ReadFileBytes(dir / "none.velin");
    // Offset of a packet head, checked by its "$$" start before the next step zeroes the four
    // bytes that follow its first four.
    const std::size_t first = damaged.size() - 68 - 83;
    ASSERT_EQ(damaged.substr(first, 2), "$$");
    damaged.replace(first + 4, 4, std::string(4, '\0'));
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "damaged.velin", damaged));
    // The search reaches the zeroed head and stops with false on the length check, instead of
    // reading the same head again.
    EXPECT_FALSE(Find(dir / "damaged.velin", origin, fileTime));
}

// An origin that is no date is no origin: the exporters then say that there is no UTC.
TEST(FindUtcOrigin, InvalidUtcFieldsGiveNoOrigin)
{
    // Each entry breaks one field after FillUtc: a NaN or 60.5 second, month 13, hour 24 or year
    // 0. NaN fails the isfinite check in FindUtcOrigin, but 60.5 passes its range check, so it and
    // the others rely on SetDateTime leaving the date invalid.
    const std::function<void(Persistance_Kvf::CKvfPacket&)> damages[] = {
        [](Persistance_Kvf::CKvfPacket& p) { p.SetFloatValue(CKvfVelinUtcPacketV2::E_utcSecond, std::nanf("")); },
        [](Persistance_Kvf::CKvfPacket& p) { p.SetFloatValue(CKvfVelinUtcPacketV2::E_utcSecond, 60.5f); },
        [](Persistance_Kvf::CKvfPacket& p) { p.SetUCharValue(CKvfVelinUtcPacketV2::E_utcMonth, 13); },
        [](Persistance_Kvf::CKvfPacket& p) { p.SetUCharValue(CKvfVelinUtcPacketV2::E_utcHour, 24); },
        [](Persistance_Kvf::CKvfPacket& p) { p.SetUShortValue(CKvfVelinUtcPacketV2::E_utcYear, 0); },
    };
    testsupport::TempDir dir;
    for (const auto& damage : damages)
    {
        // The same path is rewritten on each pass with a single UTC packet at file time 5, so the
        // search finds it at the first head.
        ASSERT_TRUE(velintest::WriteVelinFile(dir / "bad.velin", {{E_velinUtc, 5, [&](Persistance_Kvf::CKvfPacket& p) {
                                                                       FillUtc(p);
                                                                       damage(p);
                                                                   }}}));
        // Fresh on each pass, so IsValid sees what this search wrote: FindUtcOrigin assigns origin
        // even when it returns false.
        CDateTime origin;
        CDateTimeSpan fileTime;
        EXPECT_FALSE(Find(dir / "bad.velin", origin, fileTime));
        EXPECT_FALSE(origin.IsValid());
    }
}
