/*
 * Tests of Velin2Kml's command-line parsing and of TextToFloat. Parse prepends the program name
 * and builds the application from the arguments. It returns whether parsing succeeded, the error
 * text, the settings and the two paths. One test sets every option and checks each stored value,
 * then checks the defaults. Another feeds malformed command lines and compares each exact error
 * message.
 */
#include "exporters/Velin2Kml/KmlOptions.h"
#include "exporters/Velin2Kml/Velin2KmlApp.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Application_Velin2Kml;

namespace
{
struct SParsed
{
    bool ok = false;
    std::string err;
    SVelin2KmlSettings settings;
    std::string input, output;
};

SParsed Parse(std::vector<std::string> args)
{
    // The program name comes first, so the options start at the second argument, as in a real run.
    args.insert(args.begin(), "Velin2Kml");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    // The argv pointers point into args, which is declared before app in the same function and
    // therefore outlives it.
    CVelin2KmlApp app(static_cast<int>(argv.size()), argv.data());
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

TEST(Velin2KmlCommandLine, AcceptedOptions)
{
    // The channel "gps_2" is stored as "GPS_2" and "OFF" is accepted as a switch value. The
    // colours keep their case, as "FF00fF00" shows.
    const SParsed p = Parse({"/c", "gps_2", "/dec", "3", "/showTime", "OFF", "/track", "on", "/trackColor", "ff0000ff",
                             "/pointColor", "FF00fF00", "/clampToGround", "off", "/asf", "2.5", "/ao", "-1.25",
                             "/from", "100.5", "/to", "200", "/toffset", "10", "/utc", "2009-05-12T10:22:03.25Z", "in",
                             "out"});
    ASSERT_TRUE(p.ok) << p.err;
    const SVelin2KmlSettings& s = p.settings;
    EXPECT_EQ(s.channel, "GPS_2");
    EXPECT_EQ(s.decimation, 3);
    EXPECT_FALSE(s.showTime);
    EXPECT_TRUE(s.track);
    EXPECT_EQ(s.trackColor, "ff0000ff");
    EXPECT_TRUE(s.fixedPointColor);
    EXPECT_EQ(s.pointColor, "FF00fF00");
    EXPECT_FALSE(s.clampToGround);
    EXPECT_FLOAT_EQ(s.altitudeScale, 2.5f);
    EXPECT_FLOAT_EQ(s.altitudeOffset, -1.25f);
    // Times are counted in ticks of 100 ns, 10,000,000 per second. /from 100.5 gives 1,005,000,000
    // ticks and /to 200 gives 2,000,000,000.
    EXPECT_EQ(s.from.GetTicks(), 1005000000);
    EXPECT_EQ(s.to.GetTicks(), 2000000000);
    // /toffset 10 becomes 100,000,000 ticks.
    EXPECT_EQ(s.timeOffset.GetTicks(), 100000000);
    EXPECT_TRUE(s.utcOrigin.IsValid());
    EXPECT_EQ(p.input, "in");
    EXPECT_EQ(p.output, "out");

    // Only the channel and the paths are given, so every other setting keeps its default.
    // utcOrigin stays invalid without /utc.
    const SParsed defaults = Parse({"/c", "TAVIX_NAV", "in", "out"});
    ASSERT_TRUE(defaults.ok);
    EXPECT_TRUE(defaults.settings.showTime);
    EXPECT_FALSE(defaults.settings.track);
    EXPECT_FALSE(defaults.settings.fixedPointColor);
    EXPECT_EQ(defaults.settings.pointColor, "fff0f0f0");
    EXPECT_TRUE(defaults.settings.trackColor.empty());
    EXPECT_FALSE(defaults.settings.utcOrigin.IsValid());
}

TEST(Velin2KmlCommandLine, Errors)
{
    // Each case pairs an argument list with the full error text expected, including the newline.
    // The cases include an unknown channel, a switch value other than on or off, and options left
    // without a value at the end of the line. They also include colours that are not eight
    // hexadecimal digits, February 30, and a missing output path.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"in", "out"}, "Error, command line syntax is not valid ! Channel is missing (/c option).\n"},
        {{"/c", "GPS_4", "in", "out"}, "Error, channel is not valid.\n"},
        {{"/c", "GPS_1", "/showTime", "yes", "in", "out"}, "Error : command line syntax is not valid !\n"},
        {{"/c", "GPS_1", "in", "out", "/trackColor"}, "Error : command line syntax is not valid !\n"},
        // Colours are aabbggrr: anything else would make the document fail the KML schema.
        {{"/c", "GPS_1", "/trackColor", "red", "in", "out"}, "Error : command line syntax is not valid !\n"},
        {{"/c", "GPS_1", "/pointColor", "zz", "in", "out"}, "Error : command line syntax is not valid !\n"},
        {{"/c", "GPS_1", "/trackColor", "ff0000f", "in", "out"}, "Error : command line syntax is not valid !\n"},
        {{"/c", "GPS_1", "/pointColor", "ff0000ff0", "in", "out"}, "Error : command line syntax is not valid !\n"},
        {{"/c", "GPS_1", "/pointColor", "ff<&>00a", "in", "out"}, "Error : command line syntax is not valid !\n"},
        {{"/c", "GPS_1", "in", "out", "/asf"}, "Error : altitude scale factor is missing !\n"},
        {{"/c", "GPS_1", "in", "out", "/ao"}, "Error : altitude offset is missing !\n"},
        {{"/c", "GPS_1", "/utc", "2009-02-30T00:00:00", "in", "out"}, "Error : utc date/time is not correct !\n"},
        {{"/c", "GPS_1", "in"}, "Error : command line syntax is not valid !\n"},
    };
    for (const auto& [args, message] : cases)
    {
        const SParsed p = Parse(args);
        EXPECT_FALSE(p.ok) << message;
        // The message is compared exactly, so the first reader to fail must be the one that writes
        // it.
        EXPECT_EQ(p.err, message);
    }
}

TEST(KmlOptions, TextToFloatReadsTheLeadingNumber)
{
    // TextToFloat skips leading blanks and reads a sign and a number. It ignores what follows,
    // such as the "m" of "-12.7m", and gives 0 when no number starts the text.
    EXPECT_FLOAT_EQ(TextToFloat("2.2"), 2.2f);
    EXPECT_FLOAT_EQ(TextToFloat("  -12.7m"), -12.7f);
    EXPECT_FLOAT_EQ(TextToFloat("+3"), 3.0f);
    EXPECT_FLOAT_EQ(TextToFloat("abc"), 0.0f);
    EXPECT_FLOAT_EQ(TextToFloat(""), 0.0f);
}
