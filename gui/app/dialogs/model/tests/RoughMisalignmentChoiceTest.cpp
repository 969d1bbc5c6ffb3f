/*
 * Tests the rough misalignment choice: two orientation tables that map codes 0 to 23 to a logo
 * side and a connector side, the picture set chosen from the INS type's equipment code, and the
 * choice object that opens on a code and follows the operator's side clicks. Sides are numbered in
 * pairs so that side / 2 is the axis: Upward and Downward are axis 0, Right and Left axis 1, Front
 * and Back axis 2. A choice takes its INS type first and is then initialised with a code; the
 * clicks, code, picture and side texts follow from that state.
 */
#include "gui/app/dialogs/model/RoughMisalignmentChoice.h"
#include "model/ins/TavixConfiguration.h"

#include <gtest/gtest.h>

#include <set>

using namespace Dialogue_Velmar;

TEST(RoughMisalignmentTablesTest, EachTableHoldsTheTwentyFourPerpendicularPairsOnce)
{
    for (const COrientationTable* table : {&OrientationTableA(), &OrientationTableB()}) {
        std::set<std::pair<int, int>> pairs;
        for (int code = 0; code < kRoughMisalignmentCodes; ++code) {
            const CLogoConnectorSides sides = (*table)[static_cast<std::size_t>(code)];
            // Sides on different axes are perpendicular: each of the 6 sides has 4 perpendicular
            // sides, which gives the 24 ordered pairs.
            EXPECT_NE(sides.logo / 2, sides.connector / 2) << code; // perpendicular
            // A false insert would mean two codes share one pair.
            EXPECT_TRUE(pairs.insert({sides.logo, sides.connector}).second) << code;
            // The lookup must be the exact inverse of the table for every code.
            EXPECT_EQ(FindRoughMisalignmentCode(*table, sides.logo, sides.connector), code);
        }
        // 24 distinct pairs over 24 codes means each table covers every perpendicular pair exactly
        // once.
        EXPECT_EQ(pairs.size(), 24u);
        // Front and Back share axis 2, so no code holds them and the lookup answers -1.
        EXPECT_EQ(FindRoughMisalignmentCode(*table, SideFront, SideBack), -1);
    }
}

TEST(RoughMisalignmentTablesTest, PictureSetsByEquipmentCode)
{
    struct Case {
        int equipment;
        CRoughMisalignmentPictureSet set;
    };
    // Equipment codes with no set of their own (9, 0, 99) fall back to the set starting at picture
    // 2096.
    const Case cases[] = {
        {1, {651, 2024, true, true}},   {2, {651, 2024, true, true}},   {6, {651, 2072, true, true}},
        {11, {654, 2120, false, true}}, {12, {654, 2144, false, true}}, {16, {654, 2144, false, true}},
        {13, {652, 2048, true, false}}, {15, {652, 2048, true, false}}, {14, {653, 2000, true, false}},
        {9, {651, 2096, true, true}},   {0, {651, 2096, true, true}},   {99, {651, 2096, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equipment);
        Metier_Velmar::CVlmTavixType type;
        type.m_equipment = c.equipment;
        EXPECT_EQ(RoughMisalignmentPictureSet(&type), c.set);
    }
    EXPECT_EQ(RoughMisalignmentPictureSet(nullptr), (CRoughMisalignmentPictureSet{651, 2096, true, true}));
    // The seven sets use the pictures 2000-2167 once each.
    std::set<int> pictures;
    // Seven sets of 24 pictures make 168 ids, and 2000 to 2167 is 168 numbers, so unique inserts
    // plus these two ends show the range is covered without gaps.
    for (const auto& set : AllRoughMisalignmentPictureSets())
        for (int code = 0; code < 24; ++code)
            EXPECT_TRUE(pictures.insert(set.firstPictureId + code).second);
    EXPECT_EQ(*pictures.begin(), 2000);
    EXPECT_EQ(*pictures.rbegin(), 2167);
}

TEST(RoughMisalignmentChoiceTest, OpensOnTheCodesSidesAndOutOfRangeCodesAsZero)
{
    struct Case {
        int equipment; // 0: no INS type
        int code;
        int logo;
        int connector;
        int picture;
    };
    // The picture is the set's first id plus the code, e.g. 2096 + 23 or 2120 + 9 = 2129. Codes 24
    // and -1 fall outside 0..23 and open as code 0, whose pair in the default table is Upward,
    // Back. Equipment 11 reads code 0 as Front, Upward, so it uses the other table.
    const Case cases[] = {
        {0, 23, SideBack, SideUpward, 2096 + 23},
        {0, 24, SideUpward, SideBack, 2096},
        {0, -1, SideUpward, SideBack, 2096},
        {11, 0, SideFront, SideUpward, 2120},
        {11, 9, SideUpward, SideLeft, 2129},
        {14, 14, SideDownward, SideLeft, 2014},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.equipment << " " << c.code);
        Metier_Velmar::CVlmTavixType type;
        type.m_equipment = c.equipment;
        CRoughMisalignmentChoice choice;
        // Equipment 0 stands for no INS type: SetInsType is not called and the defaults apply.
        if (c.equipment)
            choice.SetInsType(&type);
        choice.Initialise(c.code);
        EXPECT_EQ(choice.GetLogoSide(), c.logo);
        EXPECT_EQ(choice.GetConnectorSide(), c.connector);
        EXPECT_EQ(choice.GetCode(), (c.code < 0 || c.code > 23) ? 0 : c.code);
        EXPECT_EQ(choice.GetPictureId(), c.picture);
    }
}

TEST(RoughMisalignmentChoiceTest, LogoSideMovesAConnectorOnItsAxisAndDisablesThatAxis)
{
    CRoughMisalignmentChoice choice;
    choice.Initialise(0); // Upward, Back
    choice.ClickConnectorSide(SideBack);
    // Front is on axis 2 and the axis after 2 wraps to 0, so the connector goes to Upward, the
    // first side of axis 0.
    choice.ClickLogoSide(SideFront); // Back is on Front's axis: to the first side of the next axis
    EXPECT_EQ(choice.GetConnectorSide(), SideUpward);
    EXPECT_EQ(choice.GetCode(), 17);
    // Connector sides on the logo's axis, Front (4) and Back (5), are the only ones disabled.
    const bool enabled[] = {true, true, true, true, false, false};
    for (int side = 0; side < 6; ++side)
        EXPECT_EQ(choice.IsConnectorSideEnabled(side), enabled[side]) << side;
    choice.ClickConnectorSide(SideBack); // disabled: ignored
    EXPECT_EQ(choice.GetConnectorSide(), SideUpward);

    struct Case {
        int logo;
        int connectorBefore;
        int connectorAfter;
    };
    // Each connector shares the logo's axis and moves to the first side of the next axis, wrapping
    // from Back's axis to Upward. The last case is already perpendicular and stays put.
    const Case cases[] = {{SideUpward, SideDownward, SideRight}, {SideDownward, SideUpward, SideRight},
                          {SideRight, SideLeft, SideFront},      {SideLeft, SideRight, SideFront},
                          {SideBack, SideFront, SideUpward},     {SideRight, SideUpward, SideUpward}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.logo << " " << c.connectorBefore);
        choice.Initialise(0);
        // With the logo on a third axis the connector side is enabled, so the click on it is
        // taken. E.g. logo Upward and connector Downward are both on axis 0, which gives axis 1
        // and a logo on Right.
        int otherAxis = 0; // an axis of neither side, so the connector can be put first
        while (otherAxis == c.logo / 2 || otherAxis == c.connectorBefore / 2)
            ++otherAxis;
        choice.ClickLogoSide(otherAxis * 2);
        choice.ClickConnectorSide(c.connectorBefore);
        ASSERT_EQ(choice.GetConnectorSide(), c.connectorBefore);
        choice.ClickLogoSide(c.logo);
        EXPECT_EQ(choice.GetConnectorSide(), c.connectorAfter);
        EXPECT_GE(choice.GetCode(), 0); // every perpendicular pair is a code
    }
}

TEST(RoughMisalignmentChoiceTest, LandAndAirSetsUsePlainSideTexts)
{
    // With no INS type the default set names some sides with a second word in parentheses.
    CRoughMisalignmentChoice marine;
    EXPECT_EQ(marine.SideText(SideRight), "Right (starboard)");
    EXPECT_EQ(marine.SideText(SideBack), "Back (stern)");
    Metier_Velmar::CVlmTavixType airborne;
    airborne.m_equipment = 14;
    CRoughMisalignmentChoice plain;
    plain.SetInsType(&airborne);
    const char* texts[] = {"Upward", "Downward", "Right", "Left", "Front", "Back"};
    for (int side = 0; side < 6; ++side)
        EXPECT_EQ(plain.SideText(side), texts[side]);
}
