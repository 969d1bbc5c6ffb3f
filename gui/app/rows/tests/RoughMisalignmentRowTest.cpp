#include "gui/app/dialogs/model/RoughMisalignmentChoice.h"
#include "gui/grid/model/HGItmSection.h"
#include "gui/grid/model/HGTextEditSession.h"
#include "gui/app/rows/ItmRoughMisalignment.h"
#include "gui/app/rows/RoughMisalignmentSides.h"
#include "model/ins/TavixConfiguration.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/RecordingGrid.h"

#include <gtest/gtest.h>

#include <set>

using namespace Application_Velmar;
using namespace Outils_Controles_HierarchicalGrid;

namespace {

Metier_Velmar::CVlmTavixType Equipment(int code)
{
    Metier_Velmar::CVlmTavixType type;
    type.m_equipment = code;
    return type;
}

// Vehicle direction (chooser side numbering) of a housing face in a mounting code: the
// face along +XV1 looks to the front, +XV2 to the left, +XV3 upwards; opposite faces
// (0/1, 2/3, 4/5) look the opposite way.
int DirectionOfFace(int code, int face)
{
    static const int along[3] = {Dialogue_Velmar::SideFront, Dialogue_Velmar::SideLeft, Dialogue_Velmar::SideUpward};
    static const int against[3] = {Dialogue_Velmar::SideBack, Dialogue_Velmar::SideRight, Dialogue_Velmar::SideDownward};
    for (int axis = 1; axis <= 3; ++axis) {
        const int f = RoughMisalignmentSide(code, axis);
        if (f == face)
            return along[axis - 1];
        if (f / 2 == face / 2)
            return against[axis - 1];
    }
    return -1;
}

} // namespace

TEST(RoughMisalignmentSidesTest, EachCodeIsARightHandedMountingAndCodesDiffer)
{
    std::set<std::array<int, 3>> seen;
    for (int code = 0; code < 24; ++code) {
        SCOPED_TRACE(code);
        const std::array<int, 3> faces = {RoughMisalignmentSide(code, 1), RoughMisalignmentSide(code, 2),
                                          RoughMisalignmentSide(code, 3)};
        EXPECT_EQ(faces[0], code / 4);
        EXPECT_TRUE(seen.insert(faces).second);
        // Faces on three different axes of the housing.
        EXPECT_EQ(std::set<int>({faces[0] / 2, faces[1] / 2, faces[2] / 2}).size(), 3u);
        // Housing axes as signed unit vectors (front, left, top positive): XV1 x XV2 = XV3.
        auto vec = [](int face) {
            std::array<int, 3> v{};
            v[static_cast<std::size_t>(face / 2)] = face % 2 ? -1 : 1;
            return v;
        };
        const auto a = vec(faces[0]), b = vec(faces[1]), c = vec(faces[2]);
        const std::array<int, 3> cross = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        EXPECT_EQ(cross, c);
    }
    EXPECT_EQ(RoughMisalignmentSide(24, 1), -1);
    EXPECT_EQ(RoughMisalignmentSide(0, 4), -1);
}

// The chooser's tables and the rows' side table describe the same 24 mountings: the logo is
// on the top face and the connector on the back face of the usual housing (table A); on
// housings of table B the logo is on the front face and the connectors on top.
TEST(RoughMisalignmentSidesTest, AgreesWithTheChoosersTablesForEveryCode)
{
    for (int code = 0; code < 24; ++code) {
        SCOPED_TRACE(code);
        const Dialogue_Velmar::CLogoConnectorSides a = Dialogue_Velmar::OrientationTableA()[static_cast<std::size_t>(code)];
        EXPECT_EQ(DirectionOfFace(code, 4), a.logo);
        EXPECT_EQ(DirectionOfFace(code, 1), a.connector);
        const Dialogue_Velmar::CLogoConnectorSides b = Dialogue_Velmar::OrientationTableB()[static_cast<std::size_t>(code)];
        EXPECT_EQ(DirectionOfFace(code, 0), b.logo);
        EXPECT_EQ(DirectionOfFace(code, 4), b.connector);
    }
}

TEST(RoughMisalignmentRowTest, SideNamesOfCodeNineByEquipment)
{
    struct Case {
        int equipment; // 0: no INS type
        std::array<const char*, 3> names;
    };
    const Case cases[] = {
        {9, {"Left side", "Top side", "Front side"}},
        {11, {"Left side", "Connectors side", "Front side"}},
        {12, {"Left side", "Connectors side", "Front side"}},
        {16, {"Left side", "Connectors side", "Front side"}},
        {14, {"Left side", "Top side", "Front side"}},
        {0, {"Left side", "Top side", "Front side"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equipment);
        const Metier_Velmar::CVlmTavixType type = Equipment(c.equipment);
        for (int axis = 1; axis <= 3; ++axis) {
            CItmRoughMisalignment row(axis, c.equipment ? &type : nullptr, 170, 9);
            EXPECT_EQ(row.GetValueText(), c.names[static_cast<std::size_t>(axis - 1)]) << axis;
        }
    }
    // Back and bottom faces, and the connector face of the usual housing.
    const Metier_Velmar::CVlmTavixType usual = Equipment(9), topConnectors = Equipment(11);
    EXPECT_EQ(CItmRoughMisalignment(1, &usual, 170, 4).GetValueText(), "Connectors side");
    EXPECT_EQ(CItmRoughMisalignment(1, &topConnectors, 170, 4).GetValueText(), "Back side");
    EXPECT_EQ(CItmRoughMisalignment(3, &usual, 170, 2).GetValueText(), "Bottom side");
    EXPECT_EQ(CItmRoughMisalignment(3, &usual, 170, 1).GetValueText(), "Right side");
}

TEST(RoughMisalignmentRowTest, OutOfRangeCodesShowAsZeroAndAxesDefaultToOne)
{
    const Metier_Velmar::CVlmTavixType type = Equipment(9);
    for (int code : {24, -1, 1000}) {
        CItmRoughMisalignment row(2, &type, 170, code);
        EXPECT_EQ(row.m_code, 0) << code;
        EXPECT_EQ(row.GetValueText(), "Left side");
    }
    for (int axis : {0, 4, -1}) {
        CItmRoughMisalignment row(axis, &type, 170, 9);
        EXPECT_EQ(row.GetAxis(), 1);
        EXPECT_EQ(row.GetValueText(), "Left side");
    }
}

TEST(RoughMisalignmentRowTest, TextIsReadOnlyWhileTheButtonRunsTheChooser)
{
    testsupport::RecordingGrid grid;
    testsupport::FakeUiServices services;
    grid.SetUiServices(&services);
    auto* section = new CHGItmSection("INS");
    grid.InsertItem(TVI_ROOT, section, TVI_LAST);
    const Metier_Velmar::CVlmTavixType type = Equipment(11);
    auto* row = new CItmRoughMisalignment(1, &type, 170, 9);
    CHGItem::InsertItem(section, row, TVI_LAST);
    EXPECT_TRUE(row->IsTextReadOnly());
    EXPECT_TRUE(row->ShowsBrowseButton());
    EXPECT_FALSE(row->m_textEditable);
    int told = 0;
    grid.SetItemChangingCallback([](CHGItem*, bool, std::string&) { return true; });
    grid.SetItemChangedCallback([&](CHGItem*) { ++told; });

    int shownCode = -1;
    const Metier_Velmar::CVlmTavixType* shownType = nullptr;
    bool confirm = false;
    services.dialogHandler = [&](int id, Outils_Application::DialogArguments& arguments) {
        EXPECT_EQ(id, Dialogue_Velmar::IDD_ROUGH_MISALIGNMENT);
        auto& chooser = dynamic_cast<Dialogue_Velmar::CRoughMisalignmentChooserArguments&>(arguments);
        shownCode = chooser.code;
        shownType = chooser.insType;
        chooser.code = 17;
        return confirm;
    };
    // Cancel: nothing changes.
    ASSERT_TRUE(row->StartEdit());
    {
        CHGTextEditSession edit(*row);
        std::string text = row->GetValueText();
        EXPECT_FALSE(edit.Browse(text));
        edit.End(true, text);
    }
    EXPECT_EQ(shownCode, 9);
    EXPECT_EQ(shownType, &type);
    EXPECT_EQ(row->m_code, 9);
    EXPECT_EQ(row->GetValueText(), "Left side");
    EXPECT_EQ(told, 0);
    // OK: the row takes the code; the text is left to the owner's refresh.
    confirm = true;
    {
        CHGTextEditSession edit(*row);
        std::string text = row->GetValueText();
        EXPECT_TRUE(edit.Browse(text));
        EXPECT_EQ(text, "Left side");
        EXPECT_EQ(row->m_code, 17);
        edit.End(false, text);
    }
    EXPECT_EQ(told, 1);
    row->SetCode(row->m_code);
    EXPECT_EQ(row->GetValueText(), "Connectors side");
    // Without services the button does nothing.
    grid.SetUiServices(nullptr);
    std::string text;
    EXPECT_FALSE(row->OnBrowse(text));
}
