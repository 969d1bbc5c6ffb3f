#include "platform/VersionBlock.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionBlock, CompiledInTextsAndTheProgramsDescription)
{
    platform::VersionBlock block;
    ASSERT_TRUE(platform::ReadVersionBlock(block));
    EXPECT_EQ(block.fileDescription, "platform_tests"); // module name until a program sets one
    EXPECT_FALSE(block.fileVersion.empty());
    EXPECT_FALSE(block.productVersion.empty());
    EXPECT_FALSE(block.productName.empty());
    EXPECT_FALSE(block.legalCopyright.empty());

    platform::SetFileDescription("Test program");
    ASSERT_TRUE(platform::ReadVersionBlock(block));
    EXPECT_EQ(block.fileDescription, "Test program");
}

} // namespace
