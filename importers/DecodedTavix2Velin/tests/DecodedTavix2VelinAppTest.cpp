/*
 * Checks how CDecodedTavix2VelinApp reads its command line. Parse puts the program name in front
 * of the arguments, builds the app from them and calls ParseCommandLine with a string stream for
 * errors. It then copies back the result, the error text, the settings and both paths. One table
 * lists argument lists that must be accepted, with the equipment code, clock cycle and first UTC
 * date they give. The other lists refused ones with their exact error text.
 */
#include "importers/DecodedTavix2Velin/app/DecodedTavix2VelinApp.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Application_DecodedTavix2Velin;

namespace
{
struct SParsed
{
    bool ok = false;
    std::string err;
    SDecodedTavix2VelinSettings settings;
    std::string input, output;
};

SParsed Parse(std::vector<std::string> args)
{
    // The program name fills argv[0], so the options start at argv[1] as on a real command line.
    args.insert(args.begin(), "DecodedTavix2Velin");
    // argv only points into the strings of args, which stay alive until Parse returns.
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    CDecodedTavix2VelinApp app(static_cast<int>(argv.size()), argv.data());
    std::ostringstream err;
    SParsed parsed;
    parsed.ok = app.ParseCommandLine(err);
    parsed.err = err.str();
    parsed.settings = app.GetSettings();
    parsed.input = app.GetInputPath();
    parsed.output = app.GetOutputPath();
    return parsed;
}
}  // namespace

TEST(DecodedTavix2VelinCommandLine, AcceptedOptions)
{
    struct Case
    {
        std::vector<std::string> args;
        int equipment;
        std::uint32_t cycle;
        SUtcDate date;
    };
    // Without /cycle or /utc the defaults are 86400 s and 2000-01-01, and options may sit before
    // or between the two paths. Numbers are read leniently: " -3x" gives -3, "abc" gives 0, and a
    // cycle of "-1" wraps to 4294967295 in the unsigned field. The date needs digits in place but
    // accepts any separator. Day and month are not checked against each other, so 2011-02-31 and
    // 2011-00-00 pass.
    const Case cases[] = {
        {{"/e", "8", "in", "out"}, 8, 86400, {2000, 1, 1}},
        {{"in", "/e", "99", "out"}, 99, 86400, {2000, 1, 1}},
        {{"/e", " -3x", "in", "out"}, -3, 86400, {2000, 1, 1}},
        {{"/e", "abc", "in", "out"}, 0, 86400, {2000, 1, 1}},
        {{"/e", "1", "/cycle", "0", "in", "out"}, 1, 0, {2000, 1, 1}},
        {{"/e", "1", "/cycle", " 43200\t", "in", "out"}, 1, 43200, {2000, 1, 1}},
        {{"/e", "1", "/cycle", "-1", "in", "out"}, 1, 4294967295u, {2000, 1, 1}},
        {{"/e", "2", "/utc", "2011-03-04", "in", "out"}, 2, 86400, {2011, 3, 4}},
        {{"/e", "2", "/utc", "2011x03y04", "in", "out"}, 2, 86400, {2011, 3, 4}},
        {{"/e", "2", "/utc", "2011-02-31", "in", "out"}, 2, 86400, {2011, 2, 31}},
        {{"/e", "2", "/utc", "2011-00-00", "in", "out"}, 2, 86400, {2011, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const SParsed p = Parse(c.args);
        // ASSERT ends the whole test at the first refused case and prints its error text.
        ASSERT_TRUE(p.ok) << p.err;
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(p.settings.equipmentCode, c.equipment);
        EXPECT_EQ(p.settings.cycleSeconds, c.cycle);
        EXPECT_EQ(p.settings.firstUtcDate.year, c.date.year);
        EXPECT_EQ(p.settings.firstUtcDate.month, c.date.month);
        EXPECT_EQ(p.settings.firstUtcDate.day, c.date.day);
        EXPECT_EQ(p.input, "in");
        EXPECT_EQ(p.output, "out");
    }
}

TEST(DecodedTavix2VelinCommandLine, RefusedOptions)
{
    const std::string syntax = "Error : command line syntax is not valid !\n";
    struct Case
    {
        std::vector<std::string> args;
        std::string err;
    };
    // A bad /cycle value prints its own line, then the syntax line. An option with no value at the
    // end, or a single path, gives only the syntax line. A date needs two digits each for month
    // and day, a month of at most 12 and a day of at most 31.
    const Case cases[] = {
        {{"in", "out"}, "Error : equipment type is mandatory !\n"},
        {{"in", "out", "/e"}, syntax},
        {{"/e", "1", "/cycle", "1x", "in", "out"}, "Error : invalid clock cycle value !\n" + syntax},
        {{"/e", "1", "/cycle", "1x"}, "Error : invalid clock cycle value !\n" + syntax},
        {{"/e", "1", "in", "out", "/cycle"}, syntax},
        {{"/e", "1", "/utc", "2011-3-04", "in", "out"}, "Error : please enter a valid utc date !\n"},
        {{"/e", "1", "/utc", "2011-13-04", "in", "out"}, "Error : please enter a valid utc date !\n"},
        {{"/e", "1", "/utc", "2011-03-32", "in", "out"}, "Error : please enter a valid utc date !\n"},
        {{"/e", "1", "/utc", "2011-03-0a", "in", "out"}, "Error : please enter a valid utc date !\n"},
        {{"/e", "1", "in", "out", "/utc"}, syntax},
        {{"/e", "1", "in"}, syntax},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const SParsed p = Parse(c.args);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.err, c.err);
    }
}
