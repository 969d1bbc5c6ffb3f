/*
 * Builds a property grid with an INS section (three rough misalignment rows, a lever arm and a
 * misalignment) and a section with one row of each value editor, then tests the rough rows'
 * chooser and takes a screenshot. The fixture's UI services answer the rough misalignment dialog
 * with the real chooser. A test therefore drives that modal dialog through a zero-delay timer
 * queued before the click that opens it. InsSection stands in for the processing view's section:
 * it accepts every change, records the changed rows and copies a changed rough code to all three
 * axes.
 */
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/dialogs/RoughMisalignmentChooser.h"
#include "gui/grid/HGItmEditCtrl.h"
#include "gui/grid/HierarchicalGridControl.h"
#include "gui/grid/model/HGItmSection.h"
#include "gui/app/rows/ItmDateTimeSpanEdit.h"
#include "gui/app/rows/ItmLatitudeLongitudeEdit.h"
#include "gui/app/rows/ItmNumericEdit.h"
#include "gui/app/rows/ItmRoughMisalignment.h"
#include "gui/app/rows/ItmSimulationTimeEdit.h"
#include "gui/app/rows/ItmVectorSections.h"
#include "model/ins/TavixConfiguration.h"
#include "model/parameters/SimulationParameters.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/qt/QtTestMain.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Application_Velmar;
using namespace Outils_Controles_HierarchicalGrid;
using Metier_UserInterface_Text::CPhysicalValueAdaptor;

namespace {

// The project rows of an INS: a section that takes its children's changes, as the
// processing view's rows do, and refreshes the rough rows from the code.
struct InsSection : CHGItmSection {
    InsSection() : CHGItmSection("INS configuration") {}
    // Accepts every edit, so only the chooser decides the new code.
    bool OnChildChanging(CHGItem*, bool, std::string&) override { return true; }
    void OnChildChanged(CHGItem* item) override
    {
        changed.push_back(item);
        // Copying the code to every axis, the edited one included, is what gives the other two
        // rows their new texts.
        if (auto* rough = dynamic_cast<CItmRoughMisalignment*>(item))
            for (CItmRoughMisalignment* axis : axes)
                axis->SetCode(rough->m_code);
    }
    std::vector<CItmRoughMisalignment*> axes;
    std::vector<CHGItem*> changed;
};

class ValueRowsWidgetTest : public testing::Test {
public:
    void SetUp() override
    {
        adaptors.RegisterUnits();
        insType.m_equipment = 9;

        grid.resize(460, 520);
        grid.SetLabelColumnWidth(150);
        grid.SetUiServices(&services);
        // Any other dialog id fails the test; this one runs the chooser modally over the grid.
        services.dialogHandler = [this](int id, Outils_Application::DialogArguments& arguments) {
            EXPECT_EQ(id, Dialogue_Velmar::IDD_ROUGH_MISALIGNMENT);
            return Dialogue_Velmar::RunRoughMisalignmentChooser(
                &grid, dynamic_cast<Dialogue_Velmar::CRoughMisalignmentChooserArguments&>(arguments));
        };
        ins = new InsSection;
        grid.InsertItem(TVI_ROOT, ins, TVI_LAST);
        // Axes 1 to 3, all reading the same insType.
        for (int axis = 1; axis <= 3; ++axis) {
            ins->axes.push_back(new CItmRoughMisalignment(axis, &insType, 173 + axis - 1, 9));
            CHGItem::InsertItem(ins, ins->axes.back(), TVI_LAST);
        }
        CHGItem::InsertItem(ins, new CItmLeverArm(&leverArm, 173, adaptors.GetLeverArmAdaptor()), TVI_LAST);
        CHGItem::InsertItem(ins, new CItmMisalignment(&misalignment, 170, adaptors.GetMisalignmentAdaptor()), TVI_LAST);
        auto* values = new CHGItmSection("Values");
        grid.InsertItem(TVI_ROOT, values, TVI_LAST);
        CHGItem::InsertItem(values, new CItmNumericEdit(12.5, 175, &adaptors.GetAltitudeAdaptor()), TVI_LAST);
        CHGItem::InsertItem(values, new CItmLatitudeLongitudeEdit(48.5, 173, &adaptors.GetGeographicPositionAdaptor().Latitude()), TVI_LAST);
        CHGItem::InsertItem(values, new CItmDateTimeSpanEdit(Outils_Temps::CDateTimeSpan(93'784LL * 10'000'000), &adaptors.GetDateTimeSpanAdaptor()), TVI_LAST);
        CHGItem::InsertItem(values, new CItmSimulationTimeEdit(Outils_Temps::CDateTimeSpan(0, Outils_Temps::CDateTimeSpan::kInvalid), 194, &parameters, &adaptors.GetSimulationTimeAdaptor(), true), TVI_LAST);
        CHGItem::InsertItem(values, new CItmSimulationTimeEdit(Outils_Temps::CDateTimeSpan(7'200LL * 10'000'000), 194, &parameters, &adaptors.GetSimulationTimeAdaptor(), false), TVI_LAST);
        CHGItem::InsertItem(values, new CItmSpeedBias(&speedBias, adaptors.GetLinearSpeedAdaptor()), TVI_LAST);
        ASSERT_TRUE(testsupport::ShowActive(grid));
    }

    CVlmAdaptorSet adaptors;
    Metier_Velmar::CVlmSimulationParameters parameters{"mission.velin", "mission.velout"};
    Metier_Velmar::CVlmTavixType insType;
    Metier_Positioning::CLeverArm leverArm{0.5, -1.25, 2};
    Metier_Positioning::CMisalignment misalignment{90, 0.5, -1.5};
    Metier_Velmar::CVlmSpeedBias speedBias;
    testsupport::FakeUiServices services;
    InsSection* ins = nullptr;
    // Destroyed first, so its rows go before the lever arm, parameters and other values they were
    // given pointers to.
    CHierarchicalGridControl grid; // last: goes first
};

} // namespace

TEST_F(ValueRowsWidgetTest, RoughRowButtonOpensTheChooserAndTheOwnerRefreshesTheAxes)
{
    CItmRoughMisalignment* xv1 = ins->axes[0];
    grid.SelectItem(xv1);
    // The editor is read-only: the text changes only through the browse button.
    ASSERT_TRUE(xv1->StartEdit());
    CHGItmEditCtrl* editor = grid.GetActiveEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isReadOnly());
    QTest::keyClicks(editor, "typed");
    EXPECT_EQ(editor->text(), "Left side"); // the text cannot be typed
    ASSERT_NE(editor->GetBrowseButton(), nullptr);

    // Queued before the click because the click enters the chooser's modal loop and returns only
    // when the dialog closes; the timer fires inside that loop.
    QTimer::singleShot(0, [] {
        auto* chooser = qobject_cast<Dialogue_Velmar::CRoughMisalignmentChooser*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        EXPECT_TRUE(chooser->LogoRadio(Dialogue_Velmar::SideLeft)->isChecked()); // code 9
        // Logo to the front and connector to the left take the code from 9 to 18.
        QTest::mouseClick(chooser->LogoRadio(Dialogue_Velmar::SideFront), Qt::LeftButton);
        QTest::mouseClick(chooser->ConnectorRadio(Dialogue_Velmar::SideLeft), Qt::LeftButton);
        chooser->accept();
    });
    QTest::mouseClick(editor->GetBrowseButton(), Qt::LeftButton);
    // The editor is deleted later; flushing the deferred deletes is what makes GetActiveEditor
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grid.GetActiveEditor(), nullptr);
    EXPECT_EQ(xv1->m_code, 18);
    // Only the edited row is reported, once: SetCode refreshed the other axes without reaching
    // OnChildChanged.
    EXPECT_EQ(ins->changed, std::vector<CHGItem*>{xv1});
    EXPECT_EQ(ins->axes[0]->GetValueText(), "Top side");
    EXPECT_EQ(ins->axes[1]->GetValueText(), "Connectors side");
    EXPECT_EQ(ins->axes[2]->GetValueText(), "Right side");

    // Cancel leaves code and text alone.
    ASSERT_TRUE(xv1->StartEdit());
    // Closing the modal dialog rejects it, so nothing is reported or stored.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    QTest::mouseClick(grid.GetActiveEditor()->GetBrowseButton(), Qt::LeftButton);
    EXPECT_EQ(xv1->m_code, 18);
    EXPECT_EQ(xv1->GetValueText(), "Top side");
    EXPECT_EQ(ins->changed.size(), 1u);
}

// Picture for the screenshot script: every kind of value row.
TEST_F(ValueRowsWidgetTest, Screenshot)
{
    // processEvents lets the selection and layout settle before the size checks.
    grid.SelectItem(ins->axes[1]);
    QApplication::processEvents();
    // The rows fit: no bar, and the rows span the whole width.
    EXPECT_EQ(grid.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grid.GetClientWidth(), grid.viewport()->width());
    testsupport::SaveScreenshot(grid, "value-rows");
}
