/*
 * Tests the text dump's command line. Valid argument lists are checked for the settings and paths
 * they give, and invalid ones for the exact error text written. Each case builds a fresh app from
 * its own argument vector through Parse.
 */
#include "exporters/Velin2Txt/Velin2TxtApp.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Application_Velin2Txt;

namespace
{
struct SParsed
{
    bool ok = false;
    std::string err;
    SVelin2TxtSettings settings;
    std::string input, output;
    bool remote = false, autostart = true;
};

SParsed Parse(std::vector<std::string> args)
{
    // The program name goes first, as argv[0] would. argv points into args, which stays alive for
    // as long as the app within this function.
    args.insert(args.begin(), "Velin2Txt");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    CVelin2TxtApp app(static_cast<int>(argv.size()), argv.data());
    std::ostringstream err;
    SParsed parsed;
    parsed.ok = app.ParseCommandLine(err);
    parsed.err = err.str();
    parsed.settings = app.GetSettings();
    parsed.input = app.GetInputPath();
    parsed.output = app.GetOutputPath();
    parsed.remote = app.IsRemote();
    parsed.autostart = app.IsAutostart();
    return parsed;
}

// Prints the tick count of a valid time, or - for an invalid one, which is the default of from and
// to.
std::string Span(const Outils_Temps::CDateTimeSpan& span)
{
    return span.IsValid() ? std::to_string(span.GetTicks()) : "-";
}
}  // namespace

TEST(Velin2TxtCommandLine, Options)
{
    struct Case
    {
        std::vector<std::string> args;
        bool header, imu;
        const char* from;
        const char* to;
    };
    // On/off words are accepted in any letter case, and options may sit between the two paths.
    // 100.5 is expected as 1005000000 ticks, ten million per unit, and 200 as 2000000000.
    const Case cases[] = {
        {{"in", "out"}, true, false, "-", "-"},
        {{"/header", "OFF", "in", "out"}, false, false, "-", "-"},
        {{"in", "/imu", "on", "out"}, true, true, "-", "-"},
        {{"/from", "100.5", "/to", "200", "in", "out"}, true, false, "1005000000", "2000000000"},
        {{"/remote", "/autostart", "off", "/header", "on", "/imu", "Off", "in", "out"}, true, false, "-", "-"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        SParsed p = Parse(c.args);
        ASSERT_TRUE(p.ok) << p.err;
        EXPECT_EQ(p.settings.header, c.header);
        EXPECT_EQ(p.settings.imu, c.imu);
        EXPECT_EQ(Span(p.settings.from), c.from);
        EXPECT_EQ(Span(p.settings.to), c.to);
        EXPECT_EQ(p.input, "in");
        EXPECT_EQ(p.output, "out");
    }
}

TEST(Velin2TxtCommandLine, Errors)
{
    const std::string syntax = "Error : command line syntax is not valid !\n";
    struct Case { std::vector<std::string> args; std::string err; };
    // A missing or bad on/off value and an unknown option give the generic syntax error. /from and
    // /to report their own missing or incorrect time.
    const Case cases[] = {
        {{"/header", "yes", "in", "out"}, syntax},
        {{"in", "out", "/header"}, syntax},
        {{"/imu", "1", "in", "out"}, syntax},
        {{"/from", "abc", "in", "out"}, "Error : from time is not correct !\n"},
        {{"in", "out", "/from"}, "Error : from time is missing !\n"},
        {{"/to", "x", "in", "out"}, "Error : to time is not correct !\n"},
        {{"in", "out", "/to"}, "Error : to time is missing !\n"},
        {{"/dec", "2", "in", "out"}, syntax},  // no decimation here: three arguments remain
        {{"in"}, syntax},
    };
    for (const Case& c : cases)
    {
        SParsed p = Parse(c.args);
        EXPECT_FALSE(p.ok) << ::testing::PrintToString(c.args);
        EXPECT_EQ(p.err, c.err) << ::testing::PrintToString(c.args);
    }
}
