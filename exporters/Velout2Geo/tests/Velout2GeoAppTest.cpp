/*
 * Table test of command-line parsing: each case adds the program name, parses, and compares the
 * result and the error text. On success it also compares the format and the lever-arm point.
 */
#include "exporters/Velout2Geo/Velout2GeoApp.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Application_Velout2Geo;

TEST(Velout2GeoCommandLine, OptionsAndErrors)
{
    struct SCase
    {
        std::vector<std::string> args;
        bool ok;
        const char* format;
        int point;
        const char* err;
    };
    // /c is not a Velout2Geo option, so the whole line is rejected with the syntax error.
    const SCase cases[] = {
        {{"/f", "GPKG", "/lv", "2", "in", "out"}, true, "GPKG", 2, ""},
        {{"in", "out"}, true, "KML", 0, ""},
        {{"/c", "GPS_1", "in", "out"}, false, "", 0, "Error : command line syntax is not valid !\n"},
    };
    for (const SCase& c : cases)
    {
        std::vector<std::string> args = c.args;
        // argv[0] is the program name, so the cases list only the arguments.
        args.insert(args.begin(), "Velout2Geo");
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        CVelout2GeoApp app(static_cast<int>(argv.size()), argv.data());
        std::ostringstream err;
        EXPECT_EQ(app.ParseCommandLine(err), c.ok) << c.err;
        EXPECT_EQ(err.str(), c.err);
        if (c.ok)
        {
            EXPECT_EQ(app.GetSettings().format, c.format);
            EXPECT_EQ(app.GetSettings().outputPoint, c.point);
        }
    }
}
