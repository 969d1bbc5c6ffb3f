/*
 * Tests the application's command-line parsing and its usage text. Each case puts the program name
 * in front of its arguments, builds an argv of C strings, and parses with errors written to a
 * string stream. It then checks the answer, the exact error text and, on success, the chosen
 * output point.
 */
#include "exporters/Velout2Sbet/Velout2SbetApp.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Application_Velout2Sbet;

TEST(Velout2SbetCommandLine, OptionsAndErrors)
{
    struct SCase
    {
        std::vector<std::string> args;
        bool ok;
        int point;
        const char* err;
    };
    // The lever arm accepts 0 to 3, so 4 is refused. A trailing /lv with no value reports a
    // missing identifier, and a /from that is not a time is refused. Without /lv the point is 0.
    const SCase cases[] = {
        {{"/lv", "3", "/dec", "2", "in", "out"}, true, 3, ""},
        {{"in", "out"}, true, 0, ""},
        {{"/lv", "4", "in", "out"}, false, 0, "Error : lever arm must be an integer value between 0 and 3 !\n"},
        {{"in", "out", "/lv"}, false, 0, "Error : lever arm identifier is missing !\n"},
        {{"/from", "abc", "in", "out"}, false, 0, "Error : from time is not correct !\n"},
    };
    for (const SCase& c : cases)
    {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "Velout2Sbet");
        // These pointers point into the strings in args, so args must stay alive while the app
        // parses.
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        CVelout2SbetApp app(static_cast<int>(argv.size()), argv.data());
        std::ostringstream err;
        EXPECT_EQ(app.ParseCommandLine(err), c.ok) << c.err;
        EXPECT_EQ(err.str(), c.err);
        if (c.ok)
        {
            EXPECT_EQ(app.GetSettings().outputPoint, c.point);
        }
    }
}

TEST(Velout2SbetCommandLine, UsageText)
{
    const char* argv[] = {"Velout2Sbet"};
    CVelout2SbetApp app(1, argv);
    std::ostringstream out;
    app.ShowUsage(out);
    const std::string text = out.str();
    // Using rfind from position 0 checks that the text starts with the usage lines.
    EXPECT_EQ(text.rfind("Usage : Velout2Sbet [/remote] [/autostart {off|on}] [/dec 100]\n"
                         "                   [/lv 0] [/from time] [/to time] input output\n\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("  /remote : remote mode must be used when Velout2Sbet is embeded into an\n"), std::string::npos);
    EXPECT_NE(text.find("  /lv : lever arm to get the position from (0 to 3).\n"), std::string::npos);
}
