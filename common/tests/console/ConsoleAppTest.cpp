/*
 * Tests the console application's argument list and version output, and a version record's module
 * name and archive round trip. CVersionInfo is filled from a VersionBlock and a program path, then
 * written to and read back from a CArchive. The round-trip test also loads every truncated prefix
 * of the stored bytes to check that each fails cleanly.
 */
#include "common/console/ConsoleApp.h"
#include "common/console/VersionInfo.h"

#include "common/archive/Archive.h"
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
    // The match must be the whole argument with the same letter case; the index is returned, or -1
    // when there is none.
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
    // The module name is the last path part after either separator, with only its final extension
    // removed: "my.tool.exe" gives "my.tool".
    EXPECT_EQ(info.GetModuleName(), "my.tool");
    EXPECT_EQ(info.GetBuildNumber(), "");
    EXPECT_EQ(info.GetFileVersion(), "1.0.0.0");
    // The read time starts at 0 and is set by Assign to a day count, so any current date exceeds
    // 40000.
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
    // The description comes from SetFileDescription; the other six lines echo the block read
    // above, between blank lines.
    EXPECT_EQ(out, "\nFile description: Console tests\n"
                   "File version: " + block.fileVersion + "\n"
                   "Build number: " + block.buildNumber + "\n"
                   "Released: " + block.buildReleaseDate + "\n"
                   "Product: " + block.productName + "\n"
                   "Product version: " + block.productVersion + "\n"
                   "Copyright: " + block.legalCopyright + "\n\n");
}

} // namespace

namespace {

TEST(VersionInfo, SerializeStoresFiveTextsAndTheReadTime)
{
    platform::VersionBlock block;
    block.fileDescription = "Engine";
    block.fileVersion = "1.2.3.4";
    block.productVersion = "1.2";
    block.legalCopyright = "(C) us";
    block.productName = "Suite";
    block.buildNumber = "77";
    CVersionInfo stored;
    stored.Assign(block, "/opt/Kalfus");

    Persistance::CArchive out;
    stored.Serialize(out);
    const std::string bytes = out.GetBuffer();
    // Five strings of 6, 7, 3, 6 and 5 characters take 4 bytes of overhead each plus 2 bytes per
    // character, giving 20 + 54 + 12 = 86 bytes in total.
    EXPECT_EQ(bytes.size(), 4 * 5 + 2 * (6 + 7 + 3 + 6 + 5) + 4 + 8); // marker and length, UTF-16

    Persistance::CArchive in(bytes, "");
    CVersionInfo loaded;
    loaded.Serialize(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(loaded.GetModuleName(), "Kalfus");
    EXPECT_EQ(loaded.GetFileVersion(), "1.2.3.4");
    EXPECT_EQ(loaded.GetProductVersion(), "1.2");
    EXPECT_EQ(loaded.GetLegalCopyright(), "(C) us");
    EXPECT_EQ(loaded.GetProductName(), "Suite");
    EXPECT_EQ(loaded.GetReadTime(), stored.GetReadTime());
    // Description and build number are not stored, so they come back empty even though the block
    // set them.
    EXPECT_EQ(loaded.GetFileDescription(), ""); // not stored
    EXPECT_EQ(loaded.GetBuildNumber(), "");

    // Every shorter prefix must throw, and the object must be left without a module name.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Persistance::CArchive truncated(bytes.substr(0, cut), "");
        CVersionInfo partial;
        EXPECT_THROW(partial.Serialize(truncated), Persistance::CArchiveException) << cut;
        EXPECT_EQ(partial.GetModuleName(), "") << cut;
    }
}

} // namespace
