// Programs started with their standard input closed ("<&-"): no descriptor they open later is
// taken for standard input, so they see the end of their input instead of waiting forever.
#include "ChildProcess.h"
#include "ConverterInputs.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using programtests::CChildProcess;
using programtests::ProgramPath;

TEST(ClosedStreamsProgram, KalfusWithoutStandardInputEndsAtOnce)
{
    testsupport::TempDir dir;
    const std::string parameters = "not a parameters file\n";
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "mission.dat", parameters));
    for (const bool remote : {false, true})
    {
        SCOPED_TRACE(remote);
        std::vector<std::string> argv{ProgramPath("Kalfus")};
        if (remote)
            argv.push_back("/remote");
        argv.push_back((dir / "mission.dat").string());
        CChildProcess child;
        child.SetClosedStreams({0});
        ASSERT_TRUE(child.Start(argv));
        // The end of input: no job was started.
        EXPECT_EQ(child.Wait(std::chrono::seconds(10)), 0) << child.Output() << child.Errors();
        EXPECT_EQ(testsupport::ReadFileBytes(dir / "mission.dat"), parameters);
    }
}

TEST(ClosedStreamsProgram, AConverterWaitingForCommandsWithoutStandardInputEndsAtOnce)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(programtests::WriteNmeaLog(dir / "in.nmea", 20));
    const std::string input = testsupport::ReadFileBytes(dir / "in.nmea");
    for (const bool remote : {false, true})
    {
        SCOPED_TRACE(remote);
        std::vector<std::string> argv{ProgramPath("Nmea2Velin"), "/autostart", "off"};
        if (remote)
            argv.push_back("/remote");
        argv.push_back((dir / "in.nmea").string());
        argv.push_back((dir / "out.velin").string());
        CChildProcess child;
        child.SetClosedStreams({0});
        ASSERT_TRUE(child.Start(argv));
        // No "start" can come: the end of input ends the program, with no job.
        EXPECT_EQ(child.Wait(std::chrono::seconds(10)), 0) << child.Output() << child.Errors();
        EXPECT_EQ(child.Errors().find("is not a valid command"), std::string::npos) << child.Errors();
        EXPECT_FALSE(std::filesystem::exists(dir / "out.velin"));
        EXPECT_EQ(testsupport::ReadFileBytes(dir / "in.nmea"), input);
    }
}
