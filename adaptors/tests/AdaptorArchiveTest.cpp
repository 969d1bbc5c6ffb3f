/*
 * Checks the byte layout each adaptor writes and how it reads older layouts. Fixtures are built by
 * hand with Bytes and compared with what Store produces. Load feeds them back and requires every
 * byte to be consumed, and LoadFailure reports which CArchiveException cause a bad stream raises.
 * Older versions show two policies: the coordinate adaptor keeps fields an old version lacks,
 * while the numeric and date adaptors reset them. Each loader refuses a version above its current
 * one with badSchema.
 */
#include "adaptors/coordinates/GeographicPositionAdaptor.h"
#include "adaptors/numeric/PhysicalValueAdaptor.h"
#include "adaptors/positioning/ThreeComponentAdaptor.h"
#include "adaptors/time/DateTimeAdaptor.h"
#include "adaptors/time/DateTimeSpanAdaptor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Metier_UserInterface_Text;
using Persistance::CArchive;
using Persistance::CArchiveException;

namespace {

// Little-endian stream fixtures written field by field.
struct Bytes {
    // Accumulated stream; each writer appends and returns *this, so fixtures chain field by field
    // in stream order.
    std::string b;
    Bytes& i32(std::int32_t v)
    {
        // Lowest byte first: 2 becomes 02 00 00 00, and the cast to unsigned turns -1 into four FF
        // bytes.
        for (int i = 0; i < 4; ++i)
            b += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    Bytes& u8(std::uint8_t v)
    {
        b += static_cast<char>(v);
        return *this;
    }
    Bytes& ch(char16_t v)
    {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
        return *this;
    }
    Bytes& f64(double v)
    {
        // Copies the bit pattern rather than converting the value, so the fixture holds the exact
        // bytes of the double.
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            b += static_cast<char>((u >> (8 * i)) & 0xFF);
        return *this;
    }
    // Unicode string of ASCII characters: marker, length byte, UTF-16LE.
    Bytes& str(const std::string& s)
    {
        // The single length byte limits a fixture string to 255 characters.
        u8(0xFF).ch(0xFFFE).u8(static_cast<std::uint8_t>(s.size()));
        for (char c : s)
            ch(static_cast<char16_t>(c));
        return *this;
    }
    // The numeric part as its version 1 and 2 wrote it.
    Bytes& numericV1(std::int32_t precision, char16_t separator) { return i32(1).i32(1).i32(precision).ch(separator); }
    // Both layouts start with the version and a second integer fixed at 1; version 2 adds the
    // plus-sign byte and the width integer at the end.
    Bytes& numericV2(std::int32_t precision, char16_t separator, bool plus, std::int32_t width)
    {
        return i32(2).i32(1).i32(precision).ch(separator).u8(plus).i32(width);
    }
};

template <class T>
void Load(T& object, const std::string& bytes)
{
    CArchive ar(bytes, "fixture");
    object.Serialize(ar);
    // A nonzero remainder means the loader skipped bytes that the layout holds.
    EXPECT_EQ(ar.GetRemaining(), 0u);
}

template <class T>
std::string Store(T& object)
{
    // A default-constructed archive stores, so Serialize writes into the buffer that is returned.
    CArchive ar;
    object.Serialize(ar);
    return ar.GetBuffer();
}

template <class T>
CArchiveException::Cause LoadFailure(const std::string& bytes)
{
    T object;
    CArchive ar(bytes, "fixture");
    try {
        object.Serialize(ar);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    // The load completed, so a test expecting a cause fails.
    return CArchiveException::none;
}

TEST(AdaptorArchive, NumericCurrentLayoutAndVersionOne)
{
    CNumericValueAdaptor a;
    a.SetPrecision(4);
    a.SetDecimalSeparator(u',');
    a.SetPlusSign(true);
    a.SetWidth(8);
    // Storing uses the version 2 layout: precision 4, separator ',', plus byte 1, width 8.
    EXPECT_EQ(Store(a), Bytes{}.numericV2(4, u',', true, 8).b);

    CNumericValueAdaptor old;
    old.SetPlusSign(true);
    old.SetWidth(5);
    // The plus sign and width were set beforehand; a version 1 stream lacks both, so loading
    // resets them to false and -1 instead of keeping them.
    Load(old, Bytes{}.numericV1(2, u',').b);
    EXPECT_EQ(old.GetPrecision(), 2);
    EXPECT_EQ(old.GetDecimalSeparator(), u',');
    EXPECT_FALSE(old.GetPlusSign());
    EXPECT_EQ(old.GetWidth(), -1);

    // Overwriting the low byte of the version turns 1 into 3, one past the current version.
    EXPECT_EQ(LoadFailure<CNumericValueAdaptor>(Bytes{}.numericV1(2, u',').b.replace(0, 1, "\x03")),
              CArchiveException::badSchema);
}

TEST(AdaptorArchive, PhysicalRoundTripKeepsUnitsCurrentUnitAndShowUnit)
{
    CPhysicalValueAdaptor a;
    a.AddUnit("m", 1, 1, 0, "meter");
    a.AddUnit("\u00B0C", 1, 1, -273.15, "degree Celsius");
    a.SetUnit("\u00B0C");
    a.SetShowUnit(false);
    a.SetPrecision(1);
    const std::string bytes = Store(a);
    CPhysicalValueAdaptor b;
    // This foot unit is gone after loading, so loading replaces the unit table instead of merging
    // into it.
    b.AddUnit("ft", 30.48, 100, 0, "foot");
    Load(b, bytes);
    EXPECT_EQ(b.GetUnits(), a.GetUnits());
    EXPECT_EQ(b.GetCurrentUnit(), a.GetCurrentUnit());
    EXPECT_FALSE(b.GetShowUnit());
    EXPECT_EQ(b.GetPrecision(), 1);
    // Storing the loaded copy gives identical bytes, including the -273.15 offset.
    EXPECT_EQ(Store(b), bytes);
}

TEST(AdaptorArchive, PhysicalCurrentLayout)
{
    CPhysicalValueAdaptor a;
    a.AddUnit("s", 1, 1, 0, "second");
    a.AddUnit("ms", 1, 1000, 0.5, "ms");
    a.SetUnit("ms");
    Bytes f;
    // Version 3 layout: the numeric part, the unit count, the table in key order ("ms" sorts
    // before "s"), then the current unit as a full record and the show-unit byte.
    f.i32(3).numericV2(3, u'.', false, -1).i32(2);
    f.str("ms").f64(1).f64(1000).f64(0.5).str("ms");
    f.str("s").f64(1).f64(1).f64(0).str("second");
    f.str("ms").f64(1).f64(1000).f64(0.5).str("ms").u8(1);
    EXPECT_EQ(Store(a), f.b);
}

TEST(AdaptorArchive, PhysicalOlderVersionsLoadWithoutOffsets)
{
    // Version 1: no offsets, no show-unit byte; version 2 adds the show-unit byte.
    for (int version : {1, 2}) {
        Bytes f;
        // Records in these versions carry divisor and multiplier but no offset, so the loaded
        // units get offset 0.
        f.i32(version).numericV2(3, u'.', false, -1).i32(3);
        f.str("cm").f64(1).f64(100).str("centimeter");
        // A repeated symbol is dropped and the first definition stays: cm keeps multiplier 100,
        // not 10.
        f.str("cm").f64(1).f64(10).str("repeated");
        // A zero divisor is dropped too. Of the three records one unit survives, and the meter
        // registered before loading is also gone.
        f.str("x").f64(0).f64(1).str("zero divisor");
        f.str("cm").f64(1).f64(100).str("centimeter");
        if (version == 2)
            f.u8(0);
        CPhysicalValueAdaptor a;
        a.AddUnit("m", 1, 1, 5, "meter");
        Load(a, f.b);
        ASSERT_EQ(a.GetUnits().size(), 1u) << version;
        EXPECT_DOUBLE_EQ(a.GetUnits().at("cm").multiplier, 100) << version;
        EXPECT_EQ(a.GetCurrentUnit(), (CPhysicalUnit{"cm", 1, 100, 0, "centimeter"})) << version;
        // Version 1 has no show-unit byte, so the value stays true; version 2 stores 0.
        EXPECT_EQ(a.GetShowUnit(), version == 1) << version;
    }
}

TEST(AdaptorArchive, PhysicalCurrentUnitWithAZeroFactorIsRefused)
{
    Bytes f;
    f.i32(3).numericV2(3, u'.', false, -1).i32(0);
    f.str("bad").f64(1).f64(0).f64(0).str("zero multiplier").u8(1);
    CPhysicalValueAdaptor a;
    a.AddUnit("m", 1, 1, 0, "meter");
    CArchive ar(f.b, "fixture");
    EXPECT_THROW(a.Serialize(ar), CArchiveException);
    // The refused load leaves the previous current unit in place.
    EXPECT_EQ(a.GetCurrentUnit().symbol, "m");
}

TEST(AdaptorArchive, PhysicalUnitCountLargerThanTheStreamIsRejected)
{
    Bytes f;
    // The stream ends right after a count of 0x7FFFFFFF, so the first unit read hits the end.
    f.i32(3).numericV2(3, u'.', false, -1).i32(0x7FFFFFFF);
    EXPECT_EQ(LoadFailure<CPhysicalValueAdaptor>(f.b), CArchiveException::endOfFile);
}

TEST(AdaptorArchive, CoordinateVersions)
{
    CLatitudeLongitudeAdaptor a(false);
    a.SetNotation(CoordinateNotation::Nmea);
    a.SetMathematicalSign(true);
    a.SetBlankBeforeHemisphere(false);
    a.SetDegreeSign(u'd');
    a.SetMinuteSign(u'm');
    a.SetSecondSign(u's');
    // After the numeric part: latitude flag 0, notation 3 for Nmea, the mathematical-sign byte,
    // the blank-before-hemisphere byte, then the degree, minute and second signs.
    EXPECT_EQ(Store(a), Bytes{}.i32(3).numericV2(5, u'.', false, -1).u8(0).i32(3).u8(1).u8(0).ch(u'd').ch(u'm').ch(u's').b);

    // Version 2: no blank-before-hemisphere flag, no second sign: they keep their values.
    CLatitudeLongitudeAdaptor v2;
    v2.SetSecondSign(u'S');
    Load(v2, Bytes{}.i32(2).numericV2(4, u',', false, -1).u8(0).i32(2).u8(1).ch(u'D').ch(u'M').b);
    EXPECT_FALSE(v2.IsLatitude());
    EXPECT_EQ(v2.GetNotation(), CoordinateNotation::DegreesMinutesSeconds);
    EXPECT_TRUE(v2.GetMathematicalSign());
    EXPECT_TRUE(v2.GetBlankBeforeHemisphere());
    EXPECT_EQ(v2.GetDegreeSign(), u'D');
    EXPECT_EQ(v2.GetMinuteSign(), u'M');
    EXPECT_EQ(v2.GetSecondSign(), u'S');
    EXPECT_EQ(v2.GetPrecision(), 4);

    // Version 1: an ignored integer after the notation and an ignored final byte.
    CLatitudeLongitudeAdaptor v1(false);
    // Latitude flag 1 overrides the constructor's false and notation 0 is Degrees. The 77 and the
    // final 9 are read and discarded, and Load's remainder check proves they are consumed.
    Load(v1, Bytes{}.i32(1).numericV1(2, u'.').u8(1).i32(0).i32(77).u8(0).ch(u'\u00B0').ch(u'\'').u8(9).b);
    EXPECT_TRUE(v1.IsLatitude());
    EXPECT_EQ(v1.GetNotation(), CoordinateNotation::Degrees);
    EXPECT_FALSE(v1.GetMathematicalSign());
    EXPECT_EQ(v1.GetPrecision(), 2);
    EXPECT_EQ(v1.GetWidth(), -1);

    EXPECT_EQ(LoadFailure<CLatitudeLongitudeAdaptor>(Bytes{}.i32(4).numericV2(5, u'.', false, -1).b),
              CArchiveException::badSchema);
}

TEST(AdaptorArchive, GeographicPositionHoldsBothCoordinateAdaptors)
{
    CGeographicPositionAdaptor a;
    a.Longitude().SetNotation(CoordinateNotation::Degrees);
    a.Latitude().SetPrecision(2);
    const std::string bytes = Store(a);
    // The stream opens with version 1 and a second integer 1.
    EXPECT_EQ(bytes.substr(0, 8), Bytes{}.i32(1).i32(1).b);
    CGeographicPositionAdaptor b;
    Load(b, bytes);
    EXPECT_EQ(b.Longitude().GetNotation(), CoordinateNotation::Degrees);
    EXPECT_EQ(b.Latitude().GetPrecision(), 2);
    EXPECT_FALSE(b.Longitude().IsLatitude());
}

TEST(AdaptorArchive, LeverArmAndMisalignmentAdaptorsStoreTheirThreeMembers)
{
    CLeverArmAdaptor a;
    for (std::size_t i = 0; i < 3; ++i)
        a.Component(i).AddUnit("m", 1, 1, 0, "meter");
    a.Component(1).AddUnit("cm", 1, 100, 0, "centimeter");
    a.Component(1).SetUnit("cm");
    const std::string bytes = Store(a);
    CLeverArmAdaptor b;
    Load(b, bytes);
    EXPECT_EQ(b.Component(0).GetCurrentUnit().symbol, "m");
    EXPECT_EQ(b.Component(1).GetCurrentUnit().symbol, "cm");
    // Precision 2 is also what the constructor sets, so this check holds whether or not the value
    // came from the stream.
    EXPECT_EQ(b.Component(2).GetPrecision(), 2);

    std::string v2 = bytes;
    // A version of 2 fails for a misalignment adaptor too, because both classes use the shared
    // three-component Serialize.
    v2[0] = 2;
    EXPECT_EQ(LoadFailure<CMisalignmentAdaptor>(v2), CArchiveException::badSchema);
    // CheckVersion receives this runtime-class name, which names the derived class.
    EXPECT_STREQ(CMisalignmentAdaptor().GetRuntimeClass()->m_lpszClassName, "CMisalignmentAdaptor");
}

TEST(AdaptorArchive, DateAdaptorVersions)
{
    CDateTimeAdaptor a;
    a.SetNotation(DateNotation::YearMonthDay);
    a.SetShowTime(false);
    a.SetDateSeparator(u'-');
    a.SetDecimalSeparator(u',');
    a.SetPrecision(2);
    a.SetTwoDigitYear(true);
    a.SetDateTimeSeparator(u'T');
    // Version 4: a second integer 1, notation 2 for YearMonthDay, the show-time byte, the date,
    // hour and decimal separators, the precision, the two-digit-year byte and the date-time
    // separator.
    EXPECT_EQ(Store(a), Bytes{}.i32(4).i32(1).i32(2).u8(0).ch(u'-').ch(u':').ch(u',').i32(2).u8(1).ch(u'T').b);

    // Each loaded adaptor starts with changed settings, which shows which fields an old stream
    // overwrites or resets.
    const auto changed = [] {
        CDateTimeAdaptor d;
        d.SetShowTime(false);
        d.SetDecimalSeparator(u',');
        d.SetTwoDigitYear(true);
        d.SetDateTimeSeparator(u'T');
        return d;
    };
    CDateTimeAdaptor v1 = changed();
    // Version 1 holds notation 1 (MonthDayYear), the date and hour separators and the precision.
    // Show time, decimal separator, two-digit year and date-time separator are reset to true, '.',
    // false and ' '.
    Load(v1, Bytes{}.i32(1).i32(1).i32(1).ch(u'.').ch(u'h').i32(5).b);
    EXPECT_EQ(v1.GetNotation(), DateNotation::MonthDayYear);
    EXPECT_TRUE(v1.GetShowTime());
    EXPECT_EQ(v1.GetDateSeparator(), u'.');
    EXPECT_EQ(v1.GetHourSeparator(), u'h');
    EXPECT_EQ(v1.GetDecimalSeparator(), u'.');
    EXPECT_EQ(v1.GetPrecision(), 5);
    EXPECT_FALSE(v1.GetTwoDigitYear());
    EXPECT_EQ(v1.GetDateTimeSeparator(), u' ');

    CDateTimeAdaptor v2 = changed();
    // Version 2 adds the show-time byte and the decimal separator; the two later fields are still
    // reset.
    Load(v2, Bytes{}.i32(2).i32(1).i32(0).u8(0).ch(u'/').ch(u':').ch(u',').i32(1).b);
    EXPECT_FALSE(v2.GetShowTime());
    EXPECT_EQ(v2.GetDecimalSeparator(), u',');
    EXPECT_FALSE(v2.GetTwoDigitYear());
    EXPECT_EQ(v2.GetDateTimeSeparator(), u' ');

    CDateTimeAdaptor v3 = changed();
    // Version 3 adds the two-digit-year byte; only the date-time separator is reset.
    Load(v3, Bytes{}.i32(3).i32(1).i32(0).u8(1).ch(u'/').ch(u':').ch(u'.').i32(3).u8(1).b);
    EXPECT_TRUE(v3.GetTwoDigitYear());
    EXPECT_EQ(v3.GetDateTimeSeparator(), u' ');

    EXPECT_EQ(LoadFailure<CDateTimeAdaptor>(Bytes{}.i32(5).i32(1).b), CArchiveException::badSchema);
    // A version 4 stream cut after the notation reports endOfFile.
    EXPECT_EQ(LoadFailure<CDateTimeAdaptor>(Bytes{}.i32(4).i32(1).i32(0).b), CArchiveException::endOfFile);
}

TEST(AdaptorArchive, SpanAdaptorStoresItsSettingsButNotItsUnit)
{
    CDateTimeSpanAdaptor a;
    a.SetNotation(SpanNotation::TotalElapsedTime);
    a.SetHourSeparator(u'-');
    a.SetDecimalSeparator(u',');
    a.SetPrecision(1);
    a.GetUnitAdaptor().SetUnit("h");
    const std::string bytes = Store(a);
    // Version 1, a second integer 1, notation 1 for TotalElapsedTime, the hour and decimal
    // separators and the precision; the unit "h" is not written.
    EXPECT_EQ(bytes, Bytes{}.i32(1).i32(1).i32(1).ch(u'-').ch(u',').i32(1).b);
    CDateTimeSpanAdaptor b;
    Load(b, bytes);
    EXPECT_EQ(b.GetNotation(), SpanNotation::TotalElapsedTime);
    EXPECT_EQ(b.GetHourSeparator(), u'-');
    EXPECT_EQ(b.GetDecimalSeparator(), u',');
    EXPECT_EQ(b.GetPrecision(), 1);
    // The loaded copy shows a fresh adaptor's unit, "s".
    EXPECT_EQ(b.GetUnitAdaptor().GetCurrentUnit().symbol, "s");
    EXPECT_EQ(LoadFailure<CDateTimeSpanAdaptor>(Bytes{}.i32(2).i32(1).b), CArchiveException::badSchema);
}

TEST(AdaptorArchive, AdaptorsTravelAsClassTaggedObjects)
{
    CArchive out;
    CDateTimeSpanAdaptor span;
    span.SetPrecision(6);
    // ReadOwnedObject rebuilds a new CDateTimeSpanAdaptor from the class-tagged stream and loads
    // its settings.
    out.WriteObject(&span);
    CArchive in(out.GetBuffer(), "fixture");
    auto back = in.ReadOwnedObject<CDateTimeSpanAdaptor>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPrecision(), 6);
}

} // namespace
