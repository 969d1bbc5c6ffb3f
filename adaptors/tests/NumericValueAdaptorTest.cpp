/*
 * Tests the numeric adaptor and the physical value adaptor. The numeric adaptor formats with a
 * precision, decimal separator, plus sign and zero-padded width, and parses either a whole text or
 * a prefix with a stop position, whatever the process locale. The physical value adaptor adds a
 * table of units, each converting through two factors and an offset, with a current unit used for
 * formatting and for bare numbers.
 */
#include "adaptors/numeric/NumericValueAdaptor.h"
#include "adaptors/numeric/PhysicalValueAdaptor.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>

using namespace Metier_UserInterface_Text;

namespace {

struct FormatCase {
    double value;
    int precision;
    char16_t separator;
    bool plus;
    // Field width including the sign; a negative width means no padding.
    int width;
    const char* expected;
};

TEST(NumericValueAdaptor, FormatsInTheUsersNotation)
{
    // Worked examples: 3.14159 at precision 2 with the plus sign and width 6 gives "+03.14", with
    // zeros between sign and digits. -2.5 at width 6 gives "-002.5". A negative precision prints
    // six decimals. A separator outside ASCII replaces the point in the output.
    const FormatCase cases[] = {
        {3.14159, 2, u'.', true, 6, "+03.14"},
        {3.14159, 3, u',', false, -1, "3,142"},
        {7.6, 0, u'.', false, 0, "8"},
        {-2.5, 1, u'.', true, 6, "-002.5"},
        {0.0, 3, u'.', false, -1, "0.000"},
        {1e-9, 12, u'.', false, -1, "0.000000001000"},
        {-1234.5, 1, u'\u00B7', false, -1, "-1234\u00B75"},
        {2.0, -1, u'.', false, -1, "2.000000"},
    };
    for (const auto& c : cases) {
        CNumericValueAdaptor a;
        a.SetPrecision(c.precision);
        a.SetDecimalSeparator(c.separator);
        a.SetPlusSign(c.plus);
        a.SetWidth(c.width);
        std::string text;
        EXPECT_TRUE(a.Format(c.value, text));
        EXPECT_EQ(text, c.expected) << c.value;
    }
}

TEST(NumericValueAdaptor, HugePrecisionOrWidthFromASettingStaysBounded)
{
    CNumericValueAdaptor a;
    // Values this large could come from a settings file; the output must still stay under a
    // thousand bytes.
    a.SetPrecision(2'000'000'000);
    a.SetWidth(2'000'000'000);
    std::string text;
    a.Format(1.0, text);
    EXPECT_LT(text.size(), 1000u);
}

struct ParseCase {
    const char* text;
    char16_t separator;
    std::optional<double> expected;
};

TEST(NumericValueAdaptor, ParsesTheWholeTextWithoutStopPosition)
{
    // The expected cases: leading blanks are allowed but trailing ones are not. With ',' as
    // separator, "1.5" is read as well. Infinity, NaN, overflow and "1e-400" are refused, while
    // "0e-400" is zero. The hexadecimal form is read. " 0" and "-0" are expected to be refused.
    const ParseCase cases[] = {
        {"12.5", u'.', 12.5},
        {"12.5 ", u'.', std::nullopt},
        {" 0", u'.', std::nullopt},
        {"-0", u'.', std::nullopt},
        {"0", u'.', 0.0},
        {"0.000", u'.', 0.0},
        {" 7", u'.', 7.0},
        {"\t-3e2", u'.', -300.0},
        {"", u'.', std::nullopt},
        {"abc", u'.', std::nullopt},
        {"1,5", u',', 1.5},
        {"1.5", u',', 1.5},
        {"1,5,0", u',', std::nullopt},
        {"inf", u'.', std::nullopt},
        {"nan", u'.', std::nullopt},
        {"1e999", u'.', std::nullopt},
        {"-1e999", u'.', std::nullopt},
        {"0x10", u'.', 16.0},
        {"-0x1.8p1", u'.', -3.0},
        {"0x", u'.', std::nullopt},
        {"1e-400", u'.', std::nullopt},
        {"0e-400", u'.', 0.0},
    };
    for (const auto& c : cases) {
        CNumericValueAdaptor a;
        a.SetDecimalSeparator(c.separator);
        // v starts at -99, so every refused text is seen to leave it unchanged.
        double v = -99.0;
        const bool ok = a.Parse(c.text, v);
        EXPECT_EQ(ok, c.expected.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(v, c.expected.value_or(-99.0)) << c.text;
    }
}

TEST(NumericValueAdaptor, StopPositionPointsIntoTheCallersText)
{
    CNumericValueAdaptor a;
    double v = 0;
    std::size_t stop = 0;
    ASSERT_TRUE(a.Parse("12.5 cm", v, &stop));
    EXPECT_DOUBLE_EQ(v, 12.5);
    // 4 is the byte index of the blank after "12.5".
    EXPECT_EQ(stop, 4u);

    // A separator of two bytes replaced by the one-byte point must not shift the position.
    a.SetDecimalSeparator(u'\u00B7');
    // U+00B7 takes two bytes in UTF-8, so the stop must count bytes of the caller's text:
    // substr(stop) yields "xyz".
    ASSERT_TRUE(a.Parse("3\u00B725xyz", v, &stop));
    EXPECT_DOUBLE_EQ(v, 3.25);
    EXPECT_EQ(std::string("3\u00B725xyz").substr(stop), "xyz");

    EXPECT_FALSE(a.Parse("-0 m", v, &stop));
}

TEST(NumericValueAdaptor, IgnoresADecimalCommaNumericLocale)
{
    // Even with LC_NUMERIC itself set to a comma locale nothing leaks into the texts.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const bool switched = std::setlocale(LC_ALL, "fr_FR.UTF-8") || std::setlocale(LC_ALL, "de_DE.UTF-8");
    CNumericValueAdaptor a;
    std::string text;
    a.Format(1.25, text);
    double v = 0;
    const bool parsed = a.Parse("1.25", v);
    // The locale is restored before any check, so a failed expectation cannot leave later tests in
    // the comma locale.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text, "1.250");
    EXPECT_TRUE(parsed);
    EXPECT_DOUBLE_EQ(v, 1.25);
    // The skip is reported only after the checks, which then ran in whatever locale was current.
    if (!switched)
        GTEST_SKIP() << "no decimal-comma locale installed";
}

// A value read in a unit becomes (shown − offset) × second argument / multiplier in the base unit:
// 150 cm is 150 × 1 / 100 = 1.5 m, and 3 ft is 3 × 30.48 / 100 = 0.9144 m.
CPhysicalValueAdaptor Distances()
{
    CPhysicalValueAdaptor a;
    a.AddUnit("m", 1, 1, 0, "meter");
    a.AddUnit("cm", 1, 100, 0, "centimeter");
    a.AddUnit("km", 1000, 1, 0, "kilometer");
    a.AddUnit("ft", 30.48, 100, 0, "foot");
    return a;
}

TEST(PhysicalValueAdaptor, ParsesNumbersWithOrWithoutAUnit)
{
    // Blanks may surround the symbol but not split it, symbols are case-sensitive, and a bare
    // number is read in the current unit, here "m", the first added.
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"150 cm", 1.5},
        {"2km", 2000.0},
        {"3 ft", 0.9144},
        {"7", 7.0},
        {"12.5   cm ", 0.125},
        {"12.5 c m", std::nullopt},
        {"5 inch", std::nullopt},
        {"5 CM", std::nullopt},
        {"cm", std::nullopt},
    };
    const CPhysicalValueAdaptor a = Distances();
    for (const auto& c : cases) {
        double v = -1;
        EXPECT_EQ(a.Parse(c.text, v), c.expected.has_value()) << c.text;
        if (c.expected)
            EXPECT_NEAR(v, *c.expected, 1e-12) << c.text;
        else
            EXPECT_EQ(v, -1) << c.text;
    }
}

TEST(PhysicalValueAdaptor, ConvertsWithTheCurrentUnitIncludingItsOffset)
{
    CPhysicalValueAdaptor t;
    t.AddUnit("C", 1, 1, 0, "degree Celsius");
    t.AddUnit("F", 5, 9, 32, "degree Fahrenheit");
    ASSERT_TRUE(t.SetUnit("F"));
    std::string text;
    // 100 in the base unit shown in F is 100 × 9 / 5 + 32 = 212.
    t.Format(100.0, text);
    EXPECT_EQ(text, "212.000 F");
    double v = 0;
    // A bare number uses the current unit: (32 − 32) × 5 / 9 = 0. "100 C" uses its own symbol
    // without making it current.
    ASSERT_TRUE(t.Parse("32", v));
    EXPECT_DOUBLE_EQ(v, 0.0);
    ASSERT_TRUE(t.Parse("100 C", v));
    EXPECT_DOUBLE_EQ(v, 100.0);
    EXPECT_EQ(t.GetCurrentUnit().symbol, "F");
}

TEST(PhysicalValueAdaptor, UnitTableRules)
{
    // The first accepted unit becomes current and later ones do not. Empty symbols and zero
    // factors are refused, and so is a duplicate symbol, which leaves the first entry as it was.
    // Setting an unknown unit keeps the current one.
    CPhysicalValueAdaptor a;
    EXPECT_EQ(a.GetCurrentUnit().symbol, "");
    EXPECT_FALSE(a.AddUnit("", 1, 1, 0, "none"));
    EXPECT_FALSE(a.AddUnit("x", 0, 1, 0, "zero divisor"));
    EXPECT_FALSE(a.AddUnit("x", 1, 0, 0, "zero multiplier"));
    EXPECT_TRUE(a.AddUnit("m", 1, 1, 0, "meter"));
    EXPECT_EQ(a.GetCurrentUnit().symbol, "m");
    EXPECT_TRUE(a.AddUnit("cm", 1, 100, 0, "centimeter"));
    EXPECT_EQ(a.GetCurrentUnit().symbol, "m");
    EXPECT_FALSE(a.AddUnit("cm", 1, 10, 0, "other"));
    EXPECT_DOUBLE_EQ(a.GetUnits().at("cm").multiplier, 100);
    EXPECT_FALSE(a.SetUnit("ft"));
    EXPECT_FALSE(a.SetUnit(""));
    EXPECT_EQ(a.GetCurrentUnit().symbol, "m");
    EXPECT_TRUE(a.SetUnit("cm"));
    EXPECT_EQ(a.GetCurrentUnit().name, "centimeter");
}

TEST(PhysicalValueAdaptor, FormatsWithOrWithoutTheSymbol)
{
    CPhysicalValueAdaptor a;
    std::string text;
    a.Format(1.5, text);
    EXPECT_EQ(text, "1.500");
    a = Distances();
    a.SetUnit("cm");
    a.Format(1.5, text);
    EXPECT_EQ(text, "150.000 cm");
    a.SetShowUnit(false);
    a.Format(1.5, text);
    EXPECT_EQ(text, "150.000");
}

} // namespace
