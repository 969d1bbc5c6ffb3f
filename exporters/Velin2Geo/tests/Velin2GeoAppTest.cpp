/*
 * Checks CVelin2GeoApp's command-line parsing case by case: the format defaults to KML, /f takes
 * the next argument as the format, and /c's channel comes out upper case. A /f with nothing after
 * it, or a line without /c, fails with its exact error text on the given stream.
 */
#include "exporters/Velin2Geo/Velin2GeoApp.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Application_Velin2Geo;

TEST(Velin2GeoCommandLine, OptionsAndErrors)
{
    struct SCase
    {
        std::vector<std::string> args;
        bool ok;
        const char* format;
        const char* channel;
        const char* err;
    };
    const SCase cases[] = {
        {{"/f", "ESRI Shapefile", "/c", "usbl_3", "in", "out"}, true, "ESRI Shapefile", "USBL_3", ""},
        {{"/c", "GPS_1", "in", "out"}, true, "KML", "GPS_1", ""},
        {{"/c", "GPS_1", "in", "out", "/f"}, false, "", "", "Error : output format is missing !\n"},
        {{"in", "out"}, false, "", "", "Error, command line syntax is not valid ! Channel is missing (/c option).\n"},
    };
    for (const SCase& c : cases)
    {
        std::vector<std::string> args = c.args;
        // The program name goes first, as argv[0] does for a real run.
        args.insert(args.begin(), "Velin2Geo");
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        CVelin2GeoApp app(static_cast<int>(argv.size()), argv.data());
        std::ostringstream err;
        EXPECT_EQ(app.ParseCommandLine(err), c.ok) << c.err;
        EXPECT_EQ(err.str(), c.err);
        if (c.ok)
        {
            EXPECT_EQ(app.GetSettings().format, c.format);
            EXPECT_EQ(app.GetSettings().channel, c.channel);
        }
    }
}
