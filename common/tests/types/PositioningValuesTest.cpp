/*
 * Checks that the lever arm, misalignment and position classes default to zero, write a fixed byte
 * layout and read it back exactly. The layout is two int32 version words, then the doubles in
 * field order, then, for a position, an int32 code. Store serializes into a default archive and
 * returns its buffer. LoadFailure serializes a fresh object from given bytes and reports the
 * CArchiveException cause, or none. Version rows show that only 1 in both words loads, and prefix
 * rows show that every short input ends in endOfFile.
 */
#include "archive/ByteWriter.h"
#include "common/types/LeverArm.h"
#include "common/types/Misalignment.h"
#include "common/types/Position.h"

#include "TestNames.h"

#include <gtest/gtest.h>

namespace {

using archivetest::Bytes;
using archivetest::Hex;
using Metier_Positioning::CLeverArm;
using Metier_Positioning::CMisalignment;
using Metier_Positioning::CPosition;
using Persistance::CArchive;
using Persistance::CArchiveException;

// A default-constructed archive collects what Serialize writes, and GetBuffer returns those bytes.
template <class T>
std::string Store(T& object) {
    CArchive ar;
    object.Serialize(ar);
    return ar.GetBuffer();
}

// Loads one T from bytes and returns the cause of the thrown CArchiveException, or none when
// Serialize completes.
template <class T>
CArchiveException::Cause LoadFailure(const std::string& bytes) {
    CArchive ar(bytes, "");
    T object;
    try {
        object.Serialize(ar);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

TEST(PositioningValues, DefaultToZero) {
    CLeverArm arm;
    CMisalignment mis;
    CPosition pos;
    EXPECT_EQ(arm.m_x + arm.m_y + arm.m_z, 0.0);
    EXPECT_EQ(mis.m_heading + mis.m_roll + mis.m_pitch, 0.0);
    EXPECT_EQ(pos.m_longitude + pos.m_latitude + pos.m_altitude, 0.0);
    EXPECT_EQ(pos.m_code, 0);
}

TEST(PositioningValues, LeverArmBytesAndRoundTrip) {
    CLeverArm arm(0.1, -0.25, 1.5);
    const std::string bytes = Store(arm);
    // Two version words of 1, then x, y and z as 8-byte doubles: 8 + 24 = 32 bytes.
    EXPECT_EQ(bytes, Bytes().i32(1).i32(1).f64(0.1).f64(-0.25).f64(1.5).str()) << Hex(bytes);

    CArchive in(bytes, "");
    // Starting at 9s shows that every field is overwritten by the read.
    CLeverArm back(9, 9, 9);
    back.Serialize(in);
    EXPECT_EQ(back.m_x, 0.1);
    EXPECT_EQ(back.m_y, -0.25);
    EXPECT_EQ(back.m_z, 1.5);
    // The read consumes the whole buffer, leaving nothing behind.
    EXPECT_EQ(in.GetRemaining(), 0u);
}

TEST(PositioningValues, MisalignmentKeepsHeadingRollPitchOrder) {
    CMisalignment mis(10.0, -1.0, 0.5);
    const std::string bytes = Store(mis);
    EXPECT_EQ(bytes, Bytes().i32(1).i32(1).f64(10.0).f64(-1.0).f64(0.5).str());
    CArchive in(bytes, "");
    CMisalignment back;
    back.Serialize(in);
    EXPECT_EQ(back.m_heading, 10.0);
    EXPECT_EQ(back.m_roll, -1.0);
    EXPECT_EQ(back.m_pitch, 0.5);
}

TEST(PositioningValues, PositionStoresTheCodeAfterTheAltitude) {
    CPosition pos(2.35, 48.85, 35.5, -7);
    const std::string bytes = Store(pos);
    EXPECT_EQ(bytes, Bytes().i32(1).i32(1).f64(2.35).f64(48.85).f64(35.5).i32(-7).str()) << Hex(bytes);
    // 8 bytes of version words, plus three 8-byte doubles and a 4-byte code (28), gives 36.
    EXPECT_EQ(bytes.size(), 8u + 28u);

    CArchive in(bytes, "");
    CPosition back;
    back.Serialize(in);
    EXPECT_EQ(back.m_longitude, 2.35);
    EXPECT_EQ(back.m_latitude, 48.85);
    EXPECT_EQ(back.m_altitude, 35.5);
    EXPECT_EQ(back.m_code, -7);
}

// Version words for one load case: own is written first and base second, with the cause expected
// from that pair.
struct VersionCase {
    std::int32_t own;
    std::int32_t base;
    CArchiveException::Cause cause;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << "own" << c.own << "_base" << c.base; }

class PositioningVersions : public testing::TestWithParam<VersionCase> {};

// A value other than 1 in either word fails with badSchema for all three classes.
TEST_P(PositioningVersions, OnlyVersionOneLoads) {
    const VersionCase& c = GetParam();
    // The same three-double body serves the lever arm and the misalignment; the position adds an
    // int32 code.
    const std::string three = Bytes().i32(c.own).i32(c.base).f64(1).f64(2).f64(3);
    EXPECT_EQ(LoadFailure<CLeverArm>(three), c.cause);
    EXPECT_EQ(LoadFailure<CMisalignment>(three), c.cause);
    const std::string position = Bytes().i32(c.own).i32(c.base).f64(1).f64(2).f64(3).i32(0);
    EXPECT_EQ(LoadFailure<CPosition>(position), c.cause);
}

INSTANTIATE_TEST_SUITE_P(Table, PositioningVersions,
                         testing::Values(VersionCase{1, 1, CArchiveException::none},
                                         VersionCase{2, 1, CArchiveException::badSchema},
                                         VersionCase{0, 1, CArchiveException::badSchema},
                                         VersionCase{1, 2, CArchiveException::badSchema},
                                         VersionCase{1, 0, CArchiveException::badSchema}));

TEST(PositioningValues, BadVersionIsReportedAfterTheBasePartIsRead) {
    // Own version 2 and a truncated base: the base part is read first, so the stream ends.
    EXPECT_EQ(LoadFailure<CLeverArm>(Bytes().i32(2).u16(1)), CArchiveException::endOfFile);
}

// Every proper prefix of the 36 bytes, the empty one included, must fail with endOfFile.
TEST(PositioningValues, TruncatedValuesFailWithEndOfFile) {
    const std::string full = Bytes().i32(1).i32(1).f64(1).f64(2).f64(3).i32(4);
    for (std::size_t n = 0; n < full.size(); ++n)
        EXPECT_EQ(LoadFailure<CPosition>(full.substr(0, n)), CArchiveException::endOfFile) << n;
}

} // namespace
