/*
 * Tests that the lever-arm and misalignment adaptors give each of their three components its own
 * physical value adaptor, with two decimals from the start and a unit table and current unit of
 * its own.
 */
#include "adaptors/positioning/ThreeComponentAdaptor.h"

#include <gtest/gtest.h>

using namespace Metier_UserInterface_Text;

namespace {

TEST(LeverArmAdaptor, ComponentsStartWithTwoDecimalsAndNoUnit)
{
    CLeverArmAdaptor a;
    std::string text;
    a.LengthXV1().Format(0.126, text);
    EXPECT_EQ(text, "0.13");
    a.LengthXV1().AddUnit("m", 1, 1, 0, "meter");
    a.LengthXV1().Format(0.126, text);
    EXPECT_EQ(text, "0.13 m");
}

TEST(MisalignmentAdaptor, ChangingOneComponentsUnitLeavesTheOthers)
{
    CMisalignmentAdaptor a;
    for (std::size_t i = 0; i < 3; ++i) {
        a.Component(i).AddUnit("deg", 1, 1, 0, "degree");
        // Factors 180 and 3141.59…, so one degree shows as 1 × 3141.59 / 180 ≈ 17.45 mrad.
        a.Component(i).AddUnit("mrad", 180, 3141.59265358979, 0, "milliradian");
    }
    ASSERT_TRUE(a.Roll().SetUnit("mrad"));
    EXPECT_EQ(a.Heading().GetCurrentUnit().symbol, "deg");
    EXPECT_EQ(a.Roll().GetCurrentUnit().symbol, "mrad");
    EXPECT_EQ(a.Pitch().GetCurrentUnit().symbol, "deg");
    std::string text;
    a.Roll().Format(1.0, text);
    EXPECT_EQ(text, "17.45 mrad");
}

} // namespace
