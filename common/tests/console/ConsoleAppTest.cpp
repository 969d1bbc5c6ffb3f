#include "common/console/ConsoleApp.h"
#include "common/console/VersionInfo.h"

#include "platform/VersionBlock.h"

#include <gtest/gtest.h>

namespace {

using Application::CConsoleApp;
using Application::CVersionInfo;

TEST(ConsoleApp, KeepsEveryArgumentAndFindsExactMatches)
{
    const char* argv[] = {"/opt/Kalfus", "/remote", "params.vlm"};
    CConsoleApp app(3, argv);
    const auto& args = app.GetArguments();
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "/opt/Kalfus");
    EXPECT_EQ(CConsoleApp::FindArgument(args, "/remote"), 1);
    EXPECT_EQ(CConsoleApp::FindArgument(args, "/REMOTE"), -1);
    EXPECT_EQ(CConsoleApp::FindArgument(args, "params"), -1);
    EXPECT_EQ(CConsoleApp::FindArgument({}, "/remote"), -1);
    EXPECT_EQ(app.Run(), 0);
}

TEST(VersionInfo, ModuleNameAndOptionalTexts)
{
    platform::VersionBlock block;
    block.fileDescription = "Engine";
    block.fileVersion = "1.0.0.0";
    block.productVersion = "1.0.0";
    block.legalCopyright = "(C)";
    block.productName = "Suite";

    CVersionInfo info;
    EXPECT_EQ(info.GetReadTime(), 0.0);
    info.Assign(block, "C:\\tools\\my.tool.exe");
    EXPECT_EQ(info.GetModuleName(), "my.tool");
    EXPECT_EQ(info.GetBuildNumber(), "");
    EXPECT_EQ(info.GetFileVersion(), "1.0.0.0");
    EXPECT_GT(info.GetReadTime(), 40000.0); // a day count from 1899-12-30

    info.Assign(block, "/opt/suite/Kalfus");
    EXPECT_EQ(info.GetModuleName(), "Kalfus");
}

TEST(ConsoleApp, PrintVersionWritesTheSevenLabelledLines)
{
    platform::SetFileDescription("Console tests");
    platform::VersionBlock block;
    ASSERT_TRUE(platform::ReadVersionBlock(block));

    ::testing::internal::CaptureStdout();
    CConsoleApp::PrintVersion();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\nFile description: Console tests\n"
                   "File version: " + block.fileVersion + "\n"
                   "Build number: " + block.buildNumber + "\n"
                   "Released: " + block.buildReleaseDate + "\n"
                   "Product: " + block.productName + "\n"
                   "Product version: " + block.productVersion + "\n"
                   "Copyright: " + block.legalCopyright + "\n\n");
}

} // namespace
