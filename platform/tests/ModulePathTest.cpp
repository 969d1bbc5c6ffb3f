/*
 * Tests the helpers for the program's own paths: RenameExtension swaps only the last extension of
 * the file name, ModuleNameOf strips folders and that extension, and the config file sits beside
 * the running executable.
 */
#include "platform/ModulePath.h"

#include <gtest/gtest.h>

namespace {

TEST(ModulePath, RenameExtension)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    // Only a dot in the last component counts, so my.tool.exe loses just .exe; both slash kinds
    // separate folders.
    const Case cases[] = {
        {"/opt/suite/Kalfus", "/opt/suite/Kalfus.conf.xml"},
        {"/opt/suite/Kalfus.exe", "/opt/suite/Kalfus.conf.xml"},
        {"/opt/suite/my.tool.exe", "/opt/suite/my.tool.conf.xml"},
        {"/opt/v1.2/Kalfus", "/opt/v1.2/Kalfus.conf.xml"}, // a dot in a folder is no extension
        {"C:\\tools\\my.tool.exe", "C:\\tools\\my.tool.conf.xml"},
        {"Kalfus", "Kalfus.conf.xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::RenameExtension(c.path, ".conf.xml"), c.expected) << c.path;
}

TEST(ModulePath, ModuleNameDropsFolderAndExtension)
{
    EXPECT_EQ(platform::ModuleNameOf("C:\\tools\\my.tool.exe"), "my.tool");
    EXPECT_EQ(platform::ModuleNameOf("/usr/bin/Kalfus"), "Kalfus");
    EXPECT_EQ(platform::ModuleNameOf("/opt/v1.2/Kalfus"), "Kalfus");
    EXPECT_EQ(platform::ModuleNameOf("plain"), "plain");
}

TEST(ModulePath, ConfigFileIsBesideTheExecutable)
{
    const std::string exe = platform::ExecutablePath();
    ASSERT_FALSE(exe.empty());
    // The test binary has no extension, so its config path is the executable path plus .conf.xml.
    EXPECT_EQ(platform::ModuleNameOf(exe), "platform_tests");
    EXPECT_EQ(platform::ConfigFilePath(), exe + ".conf.xml");
}

} // namespace
