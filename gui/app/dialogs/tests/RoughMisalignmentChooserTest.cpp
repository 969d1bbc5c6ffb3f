/*
 * Tests the rough-misalignment chooser, a modal dialog with two rows of six side radios, one row
 * for the logo and one for the connector, that edits a misalignment code held in its arguments.
 * RunRoughMisalignmentChooser runs the dialog modally. Each test therefore queues its checks on a
 * zero-delay timer that fires inside the modal loop, finds the chooser as the active modal widget
 * and ends it with accept or reject. Accept writes the chosen code back and the run returns true;
 * reject returns false and leaves the code as it was. An optional INS type chooses the side texts.
 */
#include "gui/app/dialogs/RoughMisalignmentChooser.h"
#include "model/ins/TavixConfiguration.h"
#include "testsupport/gui/qt/QtTestMain.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Dialogue_Velmar;

namespace {

// Runs the chooser as the rows do; `act` runs once it is shown and ends it.
bool RunChooser(CRoughMisalignmentChooserArguments& arguments, const std::function<void(CRoughMisalignmentChooser&)>& act)
{
    // The timer can only fire once the modal loop of the call below is running, which is why act
    // is queued before the dialog opens.
    QTimer::singleShot(0, [act] {
        auto* chooser = qobject_cast<CRoughMisalignmentChooser*>(QApplication::activeModalWidget());
        // A failed ASSERT_NE returns from this lambda only, so act is never called on a null
        // chooser.
        ASSERT_NE(chooser, nullptr);
        act(*chooser);
    });
    return RunRoughMisalignmentChooser(nullptr, arguments);
}

Metier_Velmar::CVlmTavixType Equipment(int code)
{
    // Only the equipment code is set; the rest of the type keeps its default values.
    Metier_Velmar::CVlmTavixType type;
    type.m_equipment = code;
    return type;
}

int Checked(const std::function<QRadioButton*(int)>& radio)
{
    // Gives the index of the first checked radio among the six sides, or -1 when none is checked.
    for (int side = 0; side < 6; ++side)
        if (radio(side)->isChecked())
            return side;
    return -1;
}

} // namespace

TEST(RoughMisalignmentChooserTest, OpensOnTheCodeAndOkWithoutChangeGivesItBack)
{
    struct Case {
        int equipment; // 0: no INS type
        int code;
        int logo;
        int connector;
        int expected;
    };
    // With no INS type, code 23 shows logo back and connector upward and stays 23. Codes 24 and -1
    // show logo upward and connector back, and accept gives 0. With equipment 11, code 0 shows
    // logo front and connector upward, yet accept still gives 0.
    const Case cases[] = {
        {0, 23, SideBack, SideUpward, 23},
        {0, 24, SideUpward, SideBack, 0},
        {0, -1, SideUpward, SideBack, 0},
        {11, 0, SideFront, SideUpward, 0},
        {14, 14, SideDownward, SideLeft, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.equipment << " " << c.code);
        const Metier_Velmar::CVlmTavixType type = Equipment(c.equipment);
        CRoughMisalignmentChooserArguments arguments;
        arguments.code = c.code;
        // A null INS type is the equipment-0 case.
        arguments.insType = c.equipment ? &type : nullptr;
        const bool ok = RunChooser(arguments, [&](CRoughMisalignmentChooser& chooser) {
            EXPECT_EQ(chooser.windowTitle(), "Define rough misalignment");
            EXPECT_EQ(Checked([&](int s) { return chooser.LogoRadio(s); }), c.logo);
            EXPECT_EQ(Checked([&](int s) { return chooser.ConnectorRadio(s); }), c.connector);
            // ASSERT is used here so that a null pixmap ends this act before its size is compared.
            ASSERT_NE(chooser.Picture()->pixmap().isNull(), true);
            EXPECT_EQ(chooser.Picture()->pixmap().size(), QSize(260, 200));
            // Accept without any click must hand back the code the row expects.
            chooser.accept();
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(arguments.code, c.expected);
    }
}

TEST(RoughMisalignmentChooserTest, LogoFrontWithConnectorBackMovesTheConnectorUpward)
{
    CRoughMisalignmentChooserArguments arguments;
    arguments.code = 0; // Upward, Back
    const bool ok = RunChooser(arguments, [](CRoughMisalignmentChooser& chooser) {
        // Moving the logo to front leaves the connector on back, which is now disabled, so the
        // chooser moves it to upward. Both the front and the back connector radios are disabled.
        QTest::mouseClick(chooser.LogoRadio(SideFront), Qt::LeftButton);
        EXPECT_TRUE(chooser.ConnectorRadio(SideUpward)->isChecked());
        EXPECT_FALSE(chooser.ConnectorRadio(SideFront)->isEnabled());
        EXPECT_FALSE(chooser.ConnectorRadio(SideBack)->isEnabled());
        EXPECT_TRUE(chooser.ConnectorRadio(SideUpward)->isEnabled());
        // Left stays enabled. Choosing it gives code 18, which accept then writes back into the
        // arguments.
        QTest::mouseClick(chooser.ConnectorRadio(SideLeft), Qt::LeftButton);
        EXPECT_EQ(chooser.GetChoice().GetCode(), 18);
        chooser.accept();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(arguments.code, 18);
}

TEST(RoughMisalignmentChooserTest, CancelChangesNothing)
{
    CRoughMisalignmentChooserArguments arguments;
    arguments.code = 7;
    const bool ok = RunChooser(arguments, [](CRoughMisalignmentChooser& chooser) {
        // Changing the logo and then rejecting must leave code 7 as it was and make the run return
        // false.
        QTest::mouseClick(chooser.LogoRadio(SideRight), Qt::LeftButton);
        chooser.reject();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(arguments.code, 7);
}

TEST(RoughMisalignmentChooserTest, SideTextsFollowTheKindOfVehicle)
{
    struct Case {
        int equipment;
        // Expected texts in side order, from 0 to 5, shared by the logo row and the connector row.
        std::array<const char*, 6> texts;
    };
    // Equipment 9 adds the nautical names to the sides; 13 and 14 show the plain names.
    const Case cases[] = {
        {9, {"Upward", "Downward", "Right (starboard)", "Left (port side)", "Front (bow)", "Back (stern)"}},
        {14, {"Upward", "Downward", "Right", "Left", "Front", "Back"}},
        {13, {"Upward", "Downward", "Right", "Left", "Front", "Back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equipment);
        const Metier_Velmar::CVlmTavixType type = Equipment(c.equipment);
        // A chooser built directly, rather than run modally, is enough to read its texts. The INS
        // type is set before show.
        CRoughMisalignmentChooser chooser;
        chooser.SetInsType(&type);
        chooser.show();
        for (int side = 0; side < 6; ++side) {
            EXPECT_EQ(chooser.LogoRadio(side)->text(), c.texts[static_cast<std::size_t>(side)]);
            EXPECT_EQ(chooser.ConnectorRadio(side)->text(), c.texts[static_cast<std::size_t>(side)]);
        }
    }
}

// Pictures for the screenshot script: the chooser for equipment codes 9, 11 and 14.
TEST(RoughMisalignmentChooserTest, Screenshots)
{
    for (int equipment : {9, 11, 14}) {
        // Each picture shows code 9 with the side texts of one equipment.
        const Metier_Velmar::CVlmTavixType type = Equipment(equipment);
        CRoughMisalignmentChooser chooser;
        chooser.SetInsType(&type);
        chooser.SetCode(9);
        ASSERT_TRUE(testsupport::ShowActive(chooser));
        testsupport::SaveScreenshot(chooser, "rough-misalignment-equipment" + std::to_string(equipment));
    }
}
