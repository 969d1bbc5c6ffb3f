/*
 * Tests ParseDouble, ParseLong and ParseUnsignedLong with tables of input text, expected answer
 * and the value expected in the output afterwards, including on failure. Each table test starts
 * the output at a value that no row expects, so the stored-value check shows that the parser
 * writes its output on every path. A separate test switches the process to a decimal-comma locale,
 * either installed or compiled with localedef into a temporary folder. It then checks that the
 * point is still the only decimal separator, and it restores the "C" locale and LOCPATH before
 * asserting.
 */
#include "common/types/NumberParsers.h"

#include "TestNames.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// One row of the double table: the input text, the expected return and the value expected in the
// output afterwards, which is the parsed prefix even when the call fails.
struct DoubleCase {
    const char* text;
    bool ok;
    double stored;
};

// Names each generated case after its text through testnames::PrintText, so a failing row is
// identified by its input.
void PrintTo(const DoubleCase& c, std::ostream* os) { testnames::PrintText(c.text, os); }

class ParseDoubleCases : public testing::TestWithParam<DoubleCase> {};

TEST_P(ParseDoubleCases, AnswersAndStores) {
    const DoubleCase& c = GetParam();
    // No row expects 12345, so a leftover 12345 would show that ParseDouble returned without
    // writing value.
    double value = 12345.0;
    EXPECT_EQ(ParseDouble(c.text, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.stored) << '"' << c.text << '"';
}

// Failing rows still store what was converted: "12abc", "1 2" and "12,5" keep the number before
// the stray character, and "5\n" keeps 5 because a newline is not a blank. ".0" stores 0 but fails
// because a zero result needs a leading '0'. "1e-999" underflows to 0 and fails in the same way.
// "0x" reads only its 0 and fails on the x.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseDoubleCases,
    testing::Values(DoubleCase{"  12.5\t", true, 12.5}, DoubleCase{"-0", true, 0.0},
                    DoubleCase{"1e3", true, 1000.0}, DoubleCase{".5", true, 0.5},
                    DoubleCase{"+7", true, 7.0}, DoubleCase{"0.000", true, 0.0},
                    DoubleCase{"5.", true, 5.0}, DoubleCase{"-2.25e-1", true, -0.225},
                    DoubleCase{"0x10", true, 16.0},
                    DoubleCase{"", false, 0.0}, DoubleCase{" ", false, 0.0},
                    DoubleCase{"+", false, 0.0}, DoubleCase{".0", false, 0.0},
                    DoubleCase{"abc", false, 0.0}, DoubleCase{"12abc", false, 12.0},
                    DoubleCase{"1 2", false, 1.0}, DoubleCase{"12,5", false, 12.0},
                    DoubleCase{"+-5", false, 0.0}, DoubleCase{"--5", false, 0.0},
                    DoubleCase{"\n5", false, 0.0}, DoubleCase{"5\n", false, 5.0},
                    DoubleCase{"0x", false, 0.0}, DoubleCase{"1e-999", false, 0.0}));

// Words such as "inf" are stopped before conversion and leave 0, while exponent overflow converts
// but is still rejected.
TEST(ParseDouble, RejectsNonFiniteNumbers) {
    for (const char* text : {"inf", "-inf", "nan", "infinity", "NaN", "1e999", "-1e999"}) {
        double value = 0;
        EXPECT_FALSE(ParseDouble(text, value)) << text;
    }
    // Overflowing input fails yet stores a signed infinity, which the checks below confirm.
    double value = 0;
    ParseDouble("1e999", value);
    EXPECT_EQ(value, std::numeric_limits<double>::infinity());
    ParseDouble("-1e999", value);
    EXPECT_EQ(value, -std::numeric_limits<double>::infinity());
}

// Sets a decimal-comma locale for the process: an installed one, or one compiled into a
// private folder with localedef. Answers false when neither is possible.
bool SetDecimalCommaLocale(const testsupport::TempDir& dir) {
    // Tries installed locales first, in both the "UTF-8" and "utf8" spellings.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"})
        if (std::setlocale(LC_ALL, name))
            return true;
    // localedef compiles the de_DE source with the UTF-8 charmap into the temporary folder, under
    // the name that the final setlocale asks for.
    const std::string output = (dir / "de_DE.UTF-8").string();
    std::vector<std::string> args = {"localedef", "-i", "de_DE", "-f", "UTF-8", output};
    // posix_spawnp needs a null-terminated array of mutable char pointers; they point into args,
    // which outlives the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    // posix_spawnp searches PATH for localedef, and the child inherits the current environment.
    if (posix_spawnp(&pid, "localedef", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // The locale counts as built only when the child exited normally with status 0.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    // LOCPATH makes the C library look up locales in the temporary folder, so it must be set
    // before the setlocale call below.
    setenv("LOCPATH", dir.path().c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST(ParseDouble, KeepsThePointUnderADecimalCommaLocale) {
    testsupport::TempDir dir;
    if (!SetDecimalCommaLocale(dir))
        GTEST_SKIP() << "no decimal-comma locale available";
    // Read while the new locale is active, to confirm that it really uses a comma.
    const bool isComma = std::localeconv()->decimal_point[0] == ',';
    double value = 0;
    const bool point = ParseDouble(" 12.5 ", value);
    // Copied because the next call overwrites value.
    const double pointValue = value;
    const bool comma = ParseDouble("12,5", value);
    // The "C" locale and LOCPATH are restored before any expectation, so later tests run
    // unaffected.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    EXPECT_TRUE(isComma);
    EXPECT_TRUE(point);
    EXPECT_EQ(pointValue, 12.5);
    // Rejecting "12,5" under a comma locale shows that parsing does not follow the process locale.
    EXPECT_FALSE(comma);
}

// One row of the int32 table: input text, expected return and the value expected afterwards.
struct LongCase {
    const char* text;
    bool ok;
    std::int32_t stored;
};

void PrintTo(const LongCase& c, std::ostream* os) { testnames::PrintText(c.text, os); }

class ParseLongCases : public testing::TestWithParam<LongCase> {};

TEST_P(ParseLongCases, AnswersAndStores) {
    const LongCase& c = GetParam();
    // No row expects 777, so the value check catches a path that leaves the output unwritten.
    std::int32_t value = 777;
    EXPECT_EQ(ParseLong(c.text, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.stored) << '"' << c.text << '"';
}

// Overflow saturates and still succeeds. For example, "18446744073709551616" (2^64) exceeds even
// the 64-bit magnitude and ends at 2147483647. "0x10" reads only 0 and fails on the x; "4.5" keeps
// 4 and fails on the point.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseLongCases,
    testing::Values(LongCase{" -42 ", true, -42}, LongCase{"\t0\t", true, 0}, LongCase{"+7", true, 7},
                    LongCase{"-0", true, 0}, LongCase{"99999999999", true, 2147483647},
                    LongCase{"-99999999999", true, -2147483647 - 1},
                    LongCase{"18446744073709551616", true, 2147483647},
                    LongCase{"2147483648", true, 2147483647}, LongCase{"-2147483648", true, -2147483647 - 1},
                    LongCase{"0x10", false, 0}, LongCase{"4.5", false, 4}, LongCase{"", false, 0},
                    LongCase{"-", false, 0}, LongCase{"abc", false, 0}, LongCase{"1 2", false, 1},
                    LongCase{"--1", false, 0}));

// One row of the unsigned table: input text, radix, expected return and the value expected
// afterwards.
struct UnsignedCase {
    const char* text;
    int radix;
    bool ok;
    std::uint32_t stored;
};

// The radix is added to the name because "0x1F" and "12" appear with two radixes each.
void PrintTo(const UnsignedCase& c, std::ostream* os) {
    testnames::PrintText(c.text, os);
    *os << "_radix" << c.radix;
}

class ParseUnsignedLongCases : public testing::TestWithParam<UnsignedCase> {};

TEST_P(ParseUnsignedLongCases, AnswersAndStores) {
    const UnsignedCase& c = GetParam();
    std::uint32_t value = 777;
    EXPECT_EQ(ParseUnsignedLong(c.text, value, c.radix), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.stored) << '"' << c.text << '"';
}

// A minus sign wraps modulo 2^32: "-1" gives 4294967295 and "-4294967295" gives 1. The "0x" prefix
// is skipped only in radix 16. Radix 1 and 37 are rejected and leave 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseUnsignedLongCases,
    testing::Values(UnsignedCase{"FF780000", 16, true, 4286054400u}, UnsignedCase{"ff780000", 16, true, 4286054400u},
                    UnsignedCase{"0", 16, true, 0}, UnsignedCase{"0x1F", 16, true, 31},
                    UnsignedCase{"xyz", 16, false, 0}, UnsignedCase{"-1", 10, true, 4294967295u},
                    UnsignedCase{" 42\t", 10, true, 42}, UnsignedCase{"4294967295", 10, true, 4294967295u},
                    UnsignedCase{"4294967296", 10, true, 4294967295u},
                    UnsignedCase{"99999999999999999999999", 10, true, 4294967295u},
                    UnsignedCase{"-4294967295", 10, true, 1}, UnsignedCase{"1A", 10, false, 1},
                    UnsignedCase{"0x1F", 10, false, 0}, UnsignedCase{"12", 1, false, 0},
                    UnsignedCase{"12", 37, false, 0}));

} // namespace
