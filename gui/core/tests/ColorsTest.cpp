/*
 * Checks the colour conversions against fixed words: the colour-reference swap, the byte
 * accessors, and hex text of exactly eight digits in either case.
 */
#include "gui/core/Colors.h"

#include <gtest/gtest.h>

using namespace Presentation;

TEST(ColorsTest, ColorReferenceDropsAlphaAndSwapsRedAndBlue)
{
    EXPECT_EQ(ColorRefFromArgb(0xFF336699u), 0x00996633u);
    EXPECT_EQ(ColorRefFromArgb(0x80FF0000u), 0x000000FFu);
    EXPECT_EQ(ArgbFromColorRef(0x00996633u), 0xFF336699u);
    EXPECT_EQ(ArgbFromColorRef(0xAB0000FFu, 0x40), 0x40FF0000u); // top byte of a reference ignored
    EXPECT_EQ(MakeArgb(1, 2, 3, 4), 0x01020304u);
    EXPECT_EQ(AlphaOf(0x01020304u), 1);
    EXPECT_EQ(RedOf(0x01020304u), 2);
    EXPECT_EQ(GreenOf(0x01020304u), 3);
    EXPECT_EQ(BlueOf(0x01020304u), 4);
}

TEST(ColorsTest, HexTextIsEightDigitsAlphaFirst)
{
    struct Case {
        const char* text;
        bool ok;
        Argb argb;
    } cases[] = {
        {"FF780000", true, 0xFF780000u}, {"ffffaa55", true, 0xFFFFAA55u}, {"00000000", true, 0},
        {"FFFFFF", false, 0},            {"FF7800000", false, 0},         {"FF78000G", false, 0},
        {" F780000", false, 0},          {"", false, 0},
    };
    for (const Case& c : cases) {
        // Preset to a known word so each refused text can be shown to leave argb untouched.
        Argb argb = 0x12345678u;
        EXPECT_EQ(ArgbFromHexText(c.text, argb), c.ok) << c.text;
        EXPECT_EQ(argb, c.ok ? c.argb : 0x12345678u) << c.text;
    }
    // Output is upper case although parsing takes both cases.
    EXPECT_EQ(HexTextFromArgb(0xFF33E566u), "FF33E566");
    EXPECT_EQ(HexTextFromArgb(0x0000000Au), "0000000A");
}
