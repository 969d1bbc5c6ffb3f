// What the output panel learns of a tool that failed.

#include "gui/tools/ChildFailure.h"
#include "gui/tools/ExporterOptions.h"

#include <gtest/gtest.h>

namespace {

using namespace Application_Velmar;

// A run that ended normally with the given exit code; stopAsked marks that the owner asked the
// tool to stop.
SChildRunEnd Exited(int code, bool stopAsked = false)
{
    SChildRunEnd end;
    end.exitKnown = true;
    end.exit.exited = true;
    end.exit.code = code;
    end.stopAsked = stopAsked;
    return end;
}

// A run ended by a signal; terminated marks a kill the owner sent itself.
SChildRunEnd Signalled(int signal, bool terminated = false, bool stopAsked = false)
{
    SChildRunEnd end;
    end.exitKnown = true;
    end.exit.signal = signal;
    end.terminated = terminated;
    end.stopAsked = stopAsked;
    return end;
}

// ChildFailed is true exactly when ChildFailureLines gives lines. A failure line names the program
// by its file name alone, then adds the last non-blank line of the output tail with its carriage
// return cut. Exit 0, an asked stop followed by a normal exit, and an unknown exit give nothing.
TEST(ChildFailure, ExitStatusAndSignalsTellAFailureFromAnAskedEnd)
{
    struct Case {
        SChildRunEnd end;
        std::string tail;
        std::vector<std::string> lines;
    };
    const std::string program = "/opt/tools/bin/Nmea2Velin";
    const Case cases[] = {
        {Exited(0), "noise\n", {}},
        {Exited(2), "", {"ERROR : Nmea2Velin failed (exit status 2)"}},
        {Exited(2), "first\r\nNmea2Velin: cannot open log.txt\r\n\n  \n",
         {"ERROR : Nmea2Velin failed (exit status 2)", "Nmea2Velin: cannot open log.txt"}},
        {Exited(1, true), "stopped\n", {}},
        {Signalled(11), "partial line without end",
         {"ERROR : Nmea2Velin failed (signal 11)", "partial line without end"}},
        // A stop does not excuse a crash; a kill the owner sent is no failure.
        {Signalled(6, false, true), "", {"ERROR : Nmea2Velin failed (signal 6)"}},
        {Signalled(9, true, true), "x\n", {}},
        {SChildRunEnd{}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        EXPECT_EQ(ChildFailureLines(program, c.end, c.tail), c.lines);
        EXPECT_EQ(ChildFailed(c.end), !c.lines.empty());
    }
}

TEST(ExporterOptions, ColorTextsMustBeEightHexadecimalDigits)
{
    EXPECT_EQ(ExportColorText("ff00AA11", "ffffffff"), "ff00AA11");
    // The fallback is used for empty, short, long, non-hex, signed or blank-padded text.
    for (const char* bad : {"", "ff00aa1", "ff00aa112", "gg00aa11", "-f00aa11", "ff00aa1 ", "/trackCo"})
        EXPECT_EQ(ExportColorText(bad, "ffffaa55"), "ffffaa55") << bad;
}

} // namespace
