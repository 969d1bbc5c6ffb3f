/*
 * Table-driven test of Velout2Kml command-line parsing: each case prepends the program name,
 * builds an argv, parses it, and compares the success flag and the exact error text.
 */
#include "exporters/Velout2Kml/Velout2KmlApp.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Application_Velout2Kml;

TEST(Velout2KmlCommandLine, OptionsAndErrors)
{
    struct SCase
    {
        std::vector<std::string> args;
        bool ok;
        int point;
        const char* err;
    };
    // Only the first case succeeds; it gives /track as upper-case ON and gives /pointColor, which
    // is why the success branch checks track and fixedPointColor for it alone. The failing cases
    // cover a lever arm above 3, options this program does not take, and malformed colors.
    const SCase cases[] = {
        {{"/lv", "2", "/track", "ON", "/pointColor", "ff0000ff", "in", "out"}, true, 2, ""},
        {{"/lv", "4", "in", "out"}, false, 0, "Error : lever arm must be an integer value between 0 and 3 !\n"},
        {{"/c", "GPS_1", "in", "out"}, false, 0, "Error : command line syntax is not valid !\n"},
        {{"/toffset", "1", "in", "out"}, false, 0, "Error : command line syntax is not valid !\n"},
        {{"/trackColor", "red", "in", "out"}, false, 0, "Error : command line syntax is not valid !\n"},
        {{"/pointColor", "zz", "in", "out"}, false, 0, "Error : command line syntax is not valid !\n"},
    };
    for (const SCase& c : cases)
    {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "Velout2Kml");
        // argv holds pointers into the strings of args, so args must outlive every use of argv by
        // app.
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        CVelout2KmlApp app(static_cast<int>(argv.size()), argv.data());
        std::ostringstream err;
        EXPECT_EQ(app.ParseCommandLine(err), c.ok) << c.err;
        EXPECT_EQ(err.str(), c.err);
        if (c.ok)
        {
            EXPECT_EQ(app.GetSettings().outputPoint, c.point);
            EXPECT_TRUE(app.GetSettings().track);
            EXPECT_TRUE(app.GetSettings().fixedPointColor);
        }
    }
}
