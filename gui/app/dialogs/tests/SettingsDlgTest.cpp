/*
 * Tests the settings dialog against a real configuration file object and a real adaptor set, with
 * fake UI services that record each message id. SetUp registers the units and applies the
 * configuration to the adaptors before any dialog is built, so a dialog opens on the configured
 * units. The tests check four things: the stored dialog size and label-column width are restored
 * and written back on close, OK applies the grid's rows to the adaptors and the configuration
 * while Cancel does not, the grid's own editor refuses a bad separator, and the buttons stay in
 * the dialog's corner after resizing.
 */
#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/app/dialogs/SettingsDlg.h"
#include "gui/grid/HGItmEditCtrl.h"
#include "gui/grid/HierarchicalGridControl.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/grid/model/HGItmEdit.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/qt/QtTestMain.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Application_Velmar_Settings;

namespace {

class SettingsDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        adaptors.RegisterUnits();
        adaptors.ApplyConfiguration(configuration);
    }
    std::unique_ptr<CVlmSettingsDlg> Open(bool expert = false)
    {
        auto dialog = std::make_unique<CVlmSettingsDlg>(configuration, adaptors, expert, services, "/opt/marvo/bin");
        // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT. The
        // dialog is returned even when it could not be shown active.
        EXPECT_TRUE(testsupport::ShowActive(*dialog));
        return dialog;
    }
    // The corner of the buttons: Cancel's bottom-right, a margin inside the dialog's.
    static void ExpectButtonsInTheCorner(const CVlmSettingsDlg& dialog)
    {
        // The margin is 7 dialog units converted by the dialog. Each +1 below turns QRect's
        // inclusive right and bottom into edge coordinates.
        const int margin = dialog.DialogUnitsX(7);
        const QRect cancel = dialog.CancelButton()->geometry();
        const QRect ok = dialog.OkButton()->geometry();
        EXPECT_EQ(cancel.right() + 1, dialog.width() - margin);
        EXPECT_EQ(cancel.bottom() + 1, dialog.height() - margin);
        EXPECT_EQ(ok.right() + 1, cancel.left() - margin);
        EXPECT_EQ(ok.top(), cancel.top());
        // The grid fills the space above the buttons and ends one margin above them.
        EXPECT_EQ(dialog.GetGrid()->geometry().bottom() + 1, cancel.top() - margin);
    }

    Application_Velmar_Configuration::CVlmCnfConfigFile configuration;
    Application_Velmar::CVlmAdaptorSet adaptors;
    testsupport::FakeUiServices services;
};

} // namespace

TEST_F(SettingsDlgTest, OpensAtTheStoredSizeAndKeepsItForTheNextTime)
{
    auto dialog = Open();
    EXPECT_EQ(dialog->size(), QSize(535, 600));
    EXPECT_EQ(dialog->GetGrid()->GetLabelColumnWidth(), 190);
    ExpectButtonsInTheCorner(*dialog);
    dialog->resize(700, 420);
    // processEvents lets the resize reach the layout before the buttons are checked again.
    QApplication::processEvents();
    ExpectButtonsInTheCorner(*dialog);
    dialog->GetGrid()->SetLabelColumnWidth(240);
    // Even Cancel writes the size and the column width into the configuration, and the next Open
    // reads them back.
    dialog->reject();
    EXPECT_EQ(configuration.m_settingsDialog->m_width->GetLong(), 700);
    EXPECT_EQ(configuration.m_settingsDialog->m_height->GetLong(), 420);
    EXPECT_EQ(configuration.m_settingsDialog->m_firstColumnWidth->GetLong(), 240);

    auto again = Open();
    EXPECT_EQ(again->size(), QSize(700, 420));
    EXPECT_EQ(again->GetGrid()->GetLabelColumnWidth(), 240);
    ExpectButtonsInTheCorner(*again);
}

TEST_F(SettingsDlgTest, OkAppliesTheRowsAndCancelDoesNot)
{
    // Cancel runs first, so both passes start from metres; in the reverse order, the Cancel pass
    // would find the km that OK had left.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        auto dialog = Open();
        dialog->GetForm().m_distance->m_unit.Row()->SetCurSel(3); // kilometer
        QTest::mouseClick(ok ? dialog->OkButton() : dialog->CancelButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), ok ? QDialog::Accepted : QDialog::Rejected);
        // Both the live adaptor and the stored configuration change on OK only.
        EXPECT_EQ(adaptors.GetDistanceAdaptor().GetCurrentUnit().symbol, ok ? "km" : "m");
        EXPECT_EQ(Application::GetString(*configuration.m_adaptors->m_distance->m_unit), ok ? "km" : "m");
    }
}

// A separator typed in the grid's editor is checked there; Enter ends the edit, not the
// dialog.
TEST_F(SettingsDlgTest, TypedSeparatorIsRefusedInTheGrid)
{
    auto dialog = Open();
    auto* grid = dialog->GetGrid();
    CHGItmEdit* separator = dialog->GetForm().m_decimalSeparator;
    grid->setFocus();
    grid->SelectItem(separator);
    grid->EnsureVisible(separator);
    // F2 opens the grid's editor on the selected separator item.
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_NE(grid->GetActiveEditor(), nullptr);
    // "ab" is refused with message 572, and the separator keeps ".".
    QTest::keyClicks(grid->GetActiveEditor(), "ab");
    QTest::keyClick(grid->GetActiveEditor(), Qt::Key_Return);
    EXPECT_EQ(services.MessageIds(), std::vector<int>{572});
    EXPECT_EQ(separator->GetValueText(), ".");
    EXPECT_TRUE(dialog->isVisible());
}

// Pictures for the screenshot script: the dialog in standard and in expert mode, the latter
// scrolled to its tools.
TEST_F(SettingsDlgTest, Screenshots)
{
    auto standard = Open(false);
    testsupport::SaveScreenshot(*standard, "settings-standard");
    auto expert = Open(true);
    // Scrolls the grid so that the last tool of the expert form is in view.
    expert->GetGrid()->EnsureVisible(expert->GetForm().m_tools.back());
    testsupport::SaveScreenshot(*expert, "settings-expert");
}
