/*
 * Tests the value rows through a grid whose single section, an Owner, records every
 * OnChildChanging text and every OnChildChanged row and can refuse changes. RowGrid wires a
 * recording grid to fake UI services, and Add puts rows under its owner. Type commits text the way
 * the editor does on Enter. The tests cover unit conversion back to canonical text, refused text
 * with its warning message, an owner that refuses, and vector sections that pass each component's
 * change up to the owner.
 */
#include "gui/app/core/AdaptorSet.h"
#include "gui/grid/model/HGItmSection.h"
#include "gui/grid/model/HGTextEditSession.h"
#include "gui/app/rows/ItmDateTimeSpanEdit.h"
#include "gui/app/rows/ItmLatitudeLongitudeEdit.h"
#include "gui/app/rows/ItmNumericEdit.h"
#include "gui/app/rows/ItmVectorSections.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/RecordingGrid.h"

#include <gtest/gtest.h>

using namespace Application_Velmar;
using namespace Outils_Controles_HierarchicalGrid;
using Metier_UserInterface_Text::CPhysicalValueAdaptor;

namespace {

// The application's adaptors with their units, as at start-up.
struct Adaptors : CVlmAdaptorSet {
    // Registering the units at start-up is what lets the adaptors read suffixes such as cm, km or
    // ft.
    Adaptors() { RegisterUnits(); }
};

// Lengths in metres (the altitude adaptor's units), shown in unit with three decimals.
CPhysicalValueAdaptor LengthAdaptor(const char* unit = "m")
{
    // The adaptor is held by value, so it stays usable after the temporary adaptor set is
    // destroyed.
    CPhysicalValueAdaptor adaptor = Adaptors().GetAltitudeAdaptor();
    adaptor.SetUnit(unit);
    return adaptor;
}

// A grid whose owner section records the changes of its rows and may refuse them.
struct Owner : CHGItmSection {
    Owner() : CHGItmSection("owner") {}
    bool OnChildChanging(CHGItem* item, bool cancel, std::string& text) override
    {
        // Cancelled changes are recorded with a "cancel:" prefix, and the return value lets a test
        // make the owner refuse.
        asked.push_back((cancel ? "cancel:" : "") + text);
        return accept;
    }
    void OnChildChanged(CHGItem* item) override { told.push_back(item); }
    bool accept = true;
    std::vector<std::string> asked;
    std::vector<CHGItem*> told;
};

struct RowGrid {
    testsupport::RecordingGrid grid;
    testsupport::FakeUiServices services;
    Owner* owner = new Owner;
    RowGrid()
    {
        grid.SetUiServices(&services);
        grid.InsertItem(TVI_ROOT, owner, TVI_LAST);
    }
    // Returns the row with its own type, so tests can reach row-specific members after inserting
    // it.
    template <class Row> Row* Add(Row* row)
    {
        CHGItem::InsertItem(owner, row, TVI_LAST);
        return row;
    }
    // What the text editor does when the operator types text and presses Enter.
    static void Type(CHGItmEdit& row, const std::string& text) { CHGTextEditSession(row).End(false, text); }
};

} // namespace

TEST(ValueRowsTest, NumberWithAKnownUnitConvertsAndComesBackCanonical)
{
    const CPhysicalValueAdaptor metres = LengthAdaptor();
    struct Case {
        const char* typed;
        double value;
        const char* shown;
    };
    // Typed values are converted to metres and shown with three decimals. For example, "150 cm"
    // becomes 1.5 and "1.500 m", and "10 ft" becomes 3.048 m.
    const Case cases[] = {
        {"1.5", 1.5, "1.500 m"}, {"150 cm", 1.5, "1.500 m"}, {"2km", 2000.0, "2000.000 m"},
        {" -3 ", -3.0, "-3.000 m"}, {"10 ft", 3.048, "3.048 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RowGrid g;
        // With label id 173 the row is expected to read "Length XV1", and 0.25 starts out shown as
        // "0.250 m".
        auto* row = g.Add(new CItmNumericEdit(0.25, 173, &metres));
        EXPECT_EQ(row->m_label, "Length XV1");
        EXPECT_EQ(row->GetValueText(), "0.250 m");
        RowGrid::Type(*row, c.typed);
        EXPECT_DOUBLE_EQ(row->m_value, c.value);
        EXPECT_EQ(row->GetValueText(), c.shown);
        EXPECT_EQ(g.owner->asked, std::vector<std::string>{c.shown}); // the owner sees the canonical text
        EXPECT_EQ(g.owner->told, std::vector<CHGItem*>{row});
        EXPECT_TRUE(g.services.messages.empty());
    }
    // In centimetres the same value reads back in centimetres.
    const CPhysicalValueAdaptor centimetres = LengthAdaptor("cm");
    // A new grid is needed because each loop iteration's grid was destroyed at the end of its
    // scope.
    RowGrid g;
    auto* row = g.Add(new CItmNumericEdit(0.25, 173, &centimetres));
    // The stored value stays 0.25 m, but this adaptor shows it in centimetres, so it reads as
    // 25.000.
    EXPECT_EQ(row->GetValueText(), "25.000 cm");
    RowGrid::Type(*row, "1 m");
    EXPECT_EQ(row->GetValueText(), "100.000 cm");
}

TEST(ValueRowsTest, TextThatDoesNotReadIsRefusedWithItsMessageAndTheOldValueStays)
{
    const CPhysicalValueAdaptor metres = LengthAdaptor();
    Metier_UserInterface_Text::CLatitudeLongitudeAdaptor latitude(true);
    Metier_UserInterface_Text::CLatitudeLongitudeAdaptor longitude(false);
    const Metier_UserInterface_Text::CDateTimeSpanAdaptor spans;
    struct Case {
        const char* what;
        std::function<CHGItmEdit*(RowGrid&)> make;
        const char* typed;
        int message;
    };
    // Each case builds its row through a factory, because every iteration uses a fresh grid and a
    // row belongs to the grid it was inserted in.
    const Case cases[] = {
        {"unknown unit", [&](RowGrid& g) { return g.Add(new CItmNumericEdit(1, 173, &metres)); }, "5 parsec", 304},
        {"junk number", [&](RowGrid& g) { return g.Add(new CItmNumericEdit(1, 173, &metres)); }, "abc", 304},
        {"empty number", [&](RowGrid& g) { return g.Add(new CItmNumericEdit(1, 173, &metres)); }, "", 304},
        {"latitude past 90", [&](RowGrid& g) { return g.Add(new CItmLatitudeLongitudeEdit(45, 173, &latitude)); }, "91", 304},
        {"junk latitude", [&](RowGrid& g) { return g.Add(new CItmLatitudeLongitudeEdit(45, 173, &latitude)); }, "48x30", 304},
        {"longitude past 180", [&](RowGrid& g) { return g.Add(new CItmLatitudeLongitudeEdit(5, 173, &longitude)); }, "181", 304},
        {"span with a bad minute", [&](RowGrid& g) { return g.Add(new CItmDateTimeSpanEdit(Outils_Temps::CDateTimeSpan(0), &spans)); }, "00:60:00", 306},
        {"span in weeks", [&](RowGrid& g) { return g.Add(new CItmDateTimeSpanEdit(Outils_Temps::CDateTimeSpan(0), &spans)); }, "1 week", 306},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowGrid g;
        CHGItmEdit* row = c.make(g);
        const std::string before = row->GetValueText();
        std::string text = c.typed;
        // Both the direct OnValueChanging call and the later commit refuse the text. The test
        // therefore expects two messages and two owner entries, and checks only the first of each.
        EXPECT_FALSE(row->OnValueChanging(false, text));
        RowGrid::Type(*row, c.typed);
        EXPECT_EQ(row->GetValueText(), before);
        ASSERT_EQ(g.services.messages.size(), 2u);
        EXPECT_EQ(g.services.messages[0].textId, c.message);
        EXPECT_EQ(g.services.messages[0].text, "Invalid value");
        EXPECT_EQ(g.services.messages[0].icon, Outils_Application::MessageIcon::Warning);
        EXPECT_EQ(g.services.messages[0].buttons, Outils_Application::MessageButtons::Ok);
        // The owner still hears of the cancelled change.
        EXPECT_EQ(g.owner->asked.size(), 2u);
        // An rfind starting at position 0 acts as a prefix test for "cancel:".
        EXPECT_EQ(g.owner->asked[0].rfind("cancel:", 0), 0u);
        EXPECT_TRUE(g.owner->told.empty());
    }
}

TEST(ValueRowsTest, CoordinatesAndSpansReadBackInTheirNotation)
{
    Metier_UserInterface_Text::CLatitudeLongitudeAdaptor latitude(true);
    Metier_UserInterface_Text::CDateTimeSpanAdaptor spans;
    RowGrid g;
    auto* lat = g.Add(new CItmLatitudeLongitudeEdit(0, 173, &latitude));
    // South with 12 degrees 30 minutes gives 12 + 30/60 = 12.5 with a negative sign, so the stored
    // value is -12.5.
    RowGrid::Type(*lat, "s 12\u00B030'");
    EXPECT_DOUBLE_EQ(lat->m_value, -12.5);
    std::string expected;
    // The expected text comes from the adaptor itself, so the test checks the round trip without
    // fixing the notation.
    latitude.Format(-12.5, expected);
    EXPECT_EQ(lat->GetValueText(), expected);

    auto* offset = g.Add(new CItmDateTimeSpanEdit(Outils_Temps::CDateTimeSpan(0), &spans));
    EXPECT_EQ(offset->m_label, "Time offset");
    EXPECT_EQ(offset->GetValueText(), "00:00:00.000");
    RowGrid::Type(*offset, "1.5 min");
    // 1.5 min is 90 s, which then reads back as "00:01:30.000".
    EXPECT_EQ(offset->GetValue().GetTicks(), 90 * Outils_Temps::CDateTimeSpan::kTicksPerSecond);
    EXPECT_EQ(offset->GetValueText(), "00:01:30.000");
    // Going by the expected text, 2 500 000 ticks is 0.25 s, so the negative span shows with a
    // leading minus.
    offset->SetValue(Outils_Temps::CDateTimeSpan(-2'500'000));
    EXPECT_EQ(offset->GetValueText(), "-00:00:00.250");
}

TEST(ValueRowsTest, RefusingOwnerKeepsTheOldTextWhileTheRowHoldsTheParsedValue)
{
    const CPhysicalValueAdaptor metres = LengthAdaptor();
    RowGrid g;
    auto* row = g.Add(new CItmNumericEdit(1, 173, &metres));
    // From here on the owner refuses every change, so the row's shown text must stay at "1.000 m".
    g.owner->accept = false;
    RowGrid::Type(*row, "2");
    EXPECT_EQ(row->GetValueText(), "1.000 m");
    EXPECT_DOUBLE_EQ(row->m_value, 2.0); // until the owner refreshes it from the model
    EXPECT_TRUE(g.owner->told.empty());
    // Setting the model value again brings m_value back in line with the text, the way the owner's
    // refresh would.
    row->SetValue(1.0);
    EXPECT_EQ(row->GetValueText(), "1.000 m");
    // A cancelled edit does not parse at all.
    std::string text = "junk";
    // With cancel set, the row returns false without parsing, so "junk" raises no warning.
    EXPECT_FALSE(row->OnValueChanging(true, text));
    EXPECT_TRUE(g.services.messages.empty());
}

TEST(ValueRowsTest, VectorSectionsShowTheirComponentsInOrderAndPassChangesOn)
{
    Adaptors adaptors;
    const Metier_UserInterface_Text::CLeverArmAdaptor& leverArmAdaptor = adaptors.GetLeverArmAdaptor();
    const Metier_UserInterface_Text::CMisalignmentAdaptor& misalignmentAdaptor = adaptors.GetMisalignmentAdaptor();
    const CPhysicalValueAdaptor& speed = adaptors.GetLinearSpeedAdaptor();

    Metier_Positioning::CLeverArm arm(1, 2, 3);
    Metier_Positioning::CMisalignment angles(10, 20, 30); // heading, roll, pitch
    Metier_Velmar::CVlmSpeedBias bias;
    bias.m_x = 0.1;
    bias.m_y = 0.2;
    bias.m_z = 0.3;
    RowGrid g;
    // Each section reads its components from the model object and adaptor it is given, and it
    // keeps the lever arm pointer it was handed.
    auto* leverArm = g.Add(new CItmLeverArm(&arm, 172, leverArmAdaptor));
    auto* misalignment = g.Add(new CItmMisalignment(&angles, 170, misalignmentAdaptor));
    auto* speedBias = g.Add(new CItmSpeedBias(&bias, speed));

    // Component rows are read as CHGItmStatic to collect label=text pairs in child order.
    auto labels = [](const CItmVectorSection& s) {
        std::vector<std::string> texts;
        for (const CHGItem* child : s.GetChildren())
            texts.push_back(static_cast<const CHGItmStatic*>(child)->m_label + "=" +
                            static_cast<const CHGItmStatic*>(child)->GetValueText());
        return texts;
    };
    EXPECT_EQ(labels(*leverArm), (std::vector<std::string>{"Length XV1=1.00 m", "Length XV2=2.00 m", "Length XV3=3.00 m"}));
    EXPECT_EQ(labels(*misalignment), (std::vector<std::string>{"Heading=10.000 \u00B0", "Roll=20.000 \u00B0", "Pitch=30.000 \u00B0"}));
    EXPECT_EQ(labels(*speedBias), (std::vector<std::string>{"Speed X=0.100 m/s", "Speed Y=0.200 m/s", "Speed Z=0.300 m/s"}));
    EXPECT_EQ(speedBias->GetCaption(), "Bottom track speed bias");
    EXPECT_EQ(misalignment->GetCaption(), "Heading");
    EXPECT_EQ(leverArm->m_leverArm, &arm);

    // Component 1 of the misalignment is roll, since the order is heading, roll, pitch. Component
    // 2 of the lever arm is XV3, so "50 cm" gives m_z = 0.5.
    RowGrid::Type(*misalignment->Component(1), "25");
    RowGrid::Type(*leverArm->Component(2), "50 cm");
    RowGrid::Type(*speedBias->Component(0), "-1");
    // GetValue assembles the values from the component rows; the model objects themselves stay
    // untouched.
    const Metier_Positioning::CMisalignment newAngles = misalignment->GetValue();
    EXPECT_DOUBLE_EQ(newAngles.m_heading, 10);
    EXPECT_DOUBLE_EQ(newAngles.m_roll, 25);
    EXPECT_DOUBLE_EQ(newAngles.m_pitch, 30);
    EXPECT_DOUBLE_EQ(leverArm->GetValue().m_z, 0.5);
    EXPECT_DOUBLE_EQ(speedBias->GetValue().m_x, -1);
    EXPECT_DOUBLE_EQ(angles.m_roll, 20); // rows never change the model
    // The owner of the sections heard each child row.
    EXPECT_EQ(g.owner->told, (std::vector<CHGItem*>{misalignment->Component(1), leverArm->Component(2), speedBias->Component(0)}));

    // SetValues rewrites the component rows, and the lever arm shows two decimals, so 5 reads
    // "5.00 m".
    leverArm->SetValues(4, 5, 6);
    EXPECT_EQ(leverArm->Component(1)->GetValueText(), "5.00 m");
    // Setting the section read-only is expected to make each of its three components read-only
    // too.
    leverArm->SetReadOnly(true);
    EXPECT_TRUE(leverArm->m_readOnly);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(leverArm->Component(i)->m_readOnly);
}
