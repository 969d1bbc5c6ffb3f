/*
 * Tests the command-line parser shared by the converters. ParseCommonOptions takes the common
 * switches out of a CConverterCommandLine and leaves the other arguments in Remaining.
 * TakeInputOutput needs exactly two leftover arguments, and TakeValue tells an absent option from
 * one missing its value and from a taken value. WriteCommonUsage puts the common option lines
 * between a program's usage and its own options.
 */
#include "importers/framework/converter/ConverterCommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Application;

namespace
{
// One table row: the arguments, whether parsing succeeds, the expected remote and autostart flags,
// how many times the version callback runs, and the arguments left over.
struct CommonCase
{
    std::vector<std::string> args;  // after the program path
    bool ok;
    bool remote;
    bool autostart;
    int versions;
    std::vector<std::string> remaining;
};
}  // namespace

TEST(ConverterCommandLine, CommonOptions)
{
    // Options may come before, between or after the positional arguments. A trailing /autostart
    // with no value fails, and so does a value such as "yes". "off", "OFF" and "On" show that the
    // value is matched without regard to case, while the switch names are matched with it.
    const CommonCase cases[] = {
        {{"in", "out"}, true, false, true, 0, {"in", "out"}},
        {{"/remote", "in", "out"}, true, true, true, 0, {"in", "out"}},
        {{"in", "/autostart", "off", "out"}, true, false, false, 0, {"in", "out"}},
        {{"/autostart", "OFF", "in", "out"}, true, false, false, 0, {"in", "out"}},
        {{"/autostart", "On", "in", "out"}, true, false, true, 0, {"in", "out"}},
        {{"in", "out", "/autostart"}, false, false, true, 0, {}},
        {{"/autostart", "yes", "in", "out"}, false, false, true, 0, {}},
        // options are case-sensitive: these stay as plain arguments
        {{"/Remote", "/AUTOSTART", "off", "in", "out"}, true, false, true, 0, {"/Remote", "/AUTOSTART", "off", "in", "out"}},
        {{"/version"}, true, false, true, 1, {}},
        {{"/version", "/remote", "a", "b"}, true, true, true, 1, {"a", "b"}},
    };
    for (const CommonCase& c : cases)
    {
        // The parser expects the program path first, so "prog" is put in front and never shows up
        // in Remaining.
        std::vector<std::string> all{"prog"};
        all.insert(all.end(), c.args.begin(), c.args.end());
        CConverterCommandLine line(all);
        SConverterCommonOptions options;
        std::ostringstream err;
        int versions = 0;
        bool versionRemote = false;
        // The callback counts /version and keeps the remote flag it was given. In the "/version
        // /remote a b" row that flag is true although /remote comes after /version, so the
        // callback sees the flag from the whole line.
        const bool ok = ParseCommonOptions(line, options, err, [&](bool remote) {
            ++versions;
            versionRemote = remote;
        });
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(ok, c.ok);
        // On failure only the error text is checked; the options and Remaining are not looked at.
        if (!ok)
        {
            EXPECT_EQ(err.str(), "Error : command line syntax is not valid !\n");
            continue;
        }
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(options.remote, c.remote);
        EXPECT_EQ(options.autostart, c.autostart);
        EXPECT_EQ(versions, c.versions);
        // versionRemote holds a value only when the callback ran at least once.
        if (versions)
        {
            EXPECT_EQ(versionRemote, c.remote);
        }
        EXPECT_EQ(line.Remaining(), c.remaining);
    }
}

TEST(ConverterCommandLine, InputOutputNeedsExactlyTwo)
{
    // Zero, one and three leftover arguments all fail; "p" is the program path and does not count.
    for (const auto& args : std::vector<std::vector<std::string>>{{"p"}, {"p", "a"}, {"p", "a", "b", "c"}})
    {
        CConverterCommandLine line(args);
        std::string in, out;
        EXPECT_FALSE(line.TakeInputOutput(in, out));
    }
    // An argument that holds a space stays one argument.
    CConverterCommandLine line({"p", "a b", "c"});
    std::string in, out;
    ASSERT_TRUE(line.TakeInputOutput(in, out));
    EXPECT_EQ(in, "a b");
    EXPECT_EQ(out, "c");
}

TEST(ConverterCommandLine, TakeValueLeavesMissingValueInPlace)
{
    // "/to" is not on the line, so it is absent. "/from" is the last argument, so its value is
    // missing, and value keeps its earlier text.
    CConverterCommandLine line({"p", "a", "/from"});
    std::string value = "unchanged";
    EXPECT_EQ(line.TakeValue("/to", value), CConverterCommandLine::EValue::absent);
    EXPECT_EQ(line.TakeValue("/from", value), CConverterCommandLine::EValue::missing);
    EXPECT_EQ(value, "unchanged");
    // A taken option leaves the line together with its value, so only "a" remains.
    CConverterCommandLine other({"p", "/from", "12", "a"});
    EXPECT_EQ(other.TakeValue("/from", value), CConverterCommandLine::EValue::taken);
    EXPECT_EQ(value, "12");
    EXPECT_EQ(other.Remaining(), std::vector<std::string>{"a"});
}

TEST(ConverterCommandLine, CommonUsageText)
{
    std::ostringstream out;
    // The expected text has the usage lines, a blank line, the three common options with the
    // program name put in, the program's own option lines, then the input and output lines.
    WriteCommonUsage(out, "Stub2Velin", {"Usage : Stub2Velin input output"}, {"  /x : an option."});
    EXPECT_EQ(out.str(),
              "Usage : Stub2Velin input output\n"
              "\n"
              "  /remote : remote mode must be used when Stub2Velin is embeded into an\n"
              "            external application. Default is interactive mode.\n"
              "  /autostart : if autostart is on (default) the process start immediately, if\n"
              "               off, user must type the start command to start the process.\n"
              "  /version : display version informations about this application.\n"
              "  /x : an option.\n"
              "  input : input file name.\n"
              "  output : output file name.\n");
}
