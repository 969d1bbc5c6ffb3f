/*
 * Holds the logic of the data-file update dialog, apart from its window. The constructor gives a
 * CConverterRun its message and caption ids and the updater's process type. Init then fills the
 * grid with a General section holding the file row and a yes/no backup combo, and hooks the grid
 * so that only the backup row can change. OnStartButton either stops a running update or checks
 * the path and starts the child. OnTimer polls the run and closes the window once it ends.
 * SaveSettings writes the backup choice, the size and the label width back to the "velinRenew"
 * section.
 */
#include "gui/app/tooldialogs/model/VelinRenewForm.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/grid/model/HGItmComboCtrl.h"
#include "gui/grid/model/HGItmEdit.h"
#include "gui/grid/model/HGItmSection.h"
#include "gui/grid/model/HierarchicalGrid.h"
#include "gui/core/UiServices.h"
#include "gui/tools/ToolMessages.h"
#include "gui/tools/VelinRenewCommandLine.h"
#include "gui/app/tooldialogs/model/ConverterDialogWindow.h"
#include "gui/app/tooldialogs/model/ConverterGrid.h"

namespace Application_Velmar {

using namespace Outils_Controles_HierarchicalGrid;
using Application::GetInt;
using Application::SetBool;
using Application::SetInt;

namespace {

enum : int {
    kStrGeneral = 1201,
    kStrNo = 1202,
    kStrYes = 1203,
    kStrFileName = 1204,
    kStrBackup = 1205,
    kStrStart = 1210,
    kStrCancel = 735,
};

} // namespace

// The run takes the launch-failed and frozen message ids and the string ids of the Cancel and
// Start captions it shows on the window's button.
CVelinRenewForm::CVelinRenewForm(std::string dataFile, const SToolDialogContext& context,
                                 IConverterDialogWindow& window, Outils_Application::IUiDispatcher* dispatcher)
    : m_dataFile(std::move(dataFile)),
      m_context(context),
      m_window(window),
      m_run(context, window, dispatcher, {kMsgRenewLaunchFailed, kMsgRenewFrozen, kStrCancel, kStrStart})
{
    // The run's process type is set once here, before any StartChild calls m_run.Start.
    m_run.MakeProcess<CProcessVelinRenew>();
}

int CVelinRenewForm::GetConfiguredWidth() const
{
    return GetInt(*m_context.configuration->m_velinRenew->m_width);
}

int CVelinRenewForm::GetConfiguredHeight() const
{
    return GetInt(*m_context.configuration->m_velinRenew->m_height);
}

void CVelinRenewForm::Init(CHierarchicalGrid& grid)
{
    // Kept for SaveSettings and DetachGrid; while Init has not run it stays null, and SaveSettings
    // then skips the label column width.
    m_grid = &grid;
    // Only the Backup row changes, and never by a cancelled edit.
    grid.SetItemChangingCallback(
        [this](CHGItem* item, bool cancel, std::string&) { return !cancel && item && item == m_backupRow; });
    // Keeps m_backupIndex in step with the combo, so StartChild and SaveSettings read the choice
    // without asking the row.
    grid.SetItemChangedCallback([this](CHGItem* item) {
        if (item && item == m_backupRow)
            m_backupIndex = m_backupRow->GetCurSel();
    });
    const auto& settings = *m_context.configuration->m_velinRenew;
    SetUpConverterGrid(grid, GetInt(*settings.m_firstColumnWidth), m_context.services);
    // The stored flag maps onto the list order {Yes, No}: true gives index 0 and false gives index
    // 1. It must be set before the combo row is built with it.
    m_backupIndex = settings.m_backup->GetBool() ? 0 : 1;

    // The order of this list fixes the meaning of m_backupIndex: 0 is yes and 1 is no.
    CHGItmComboCtrl* noYes = grid.ProvideChoiceList("noYes", {kStrYes, kStrNo});
    auto* general = new CHGItmSection(kStrGeneral);
    grid.InsertItem(TVI_ROOT, general, TVI_LAST);
    m_fileRow = new CHGItmEdit(kStrFileName, m_dataFile, false, true);
    m_fileRow->m_valueFlags = kTextPathEllipsis;
    grid.InsertItem(general, m_fileRow, TVI_LAST);
    // The combo opens on the index read from the settings just above.
    m_backupRow = new CHGItmCombo(noYes, kStrBackup, m_backupIndex);
    grid.InsertItem(general, m_backupRow, TVI_LAST);
}

void CVelinRenewForm::DetachGrid()
{
    DetachConverterGrid(m_grid);
}

void CVelinRenewForm::OnStartButton()
{
    // While the updater runs, the button works as Stop: it asks for a cancel, stops the run and
    // starts nothing.
    if (m_run.IsRunning()) {
        m_run.RequestCancel();
        m_run.Stop();
        return;
    }
    // Without Init there is no file row, so the file given to the constructor is used.
    const std::string path = m_fileRow ? m_fileRow->GetValueText() : m_dataFile;
    // A nonzero result is the id of the refusal message, shown as a warning, and nothing is
    // started; zero lets the start go on.
    if (const int refused = CheckVelinRenewStart(path)) {
        m_context.services->ShowMessage(refused, Outils_Application::MessageIcon::Warning);
        return;
    }
    StartChild();
}

bool CVelinRenewForm::StartChild()
{
    // The wait cursor lasts until the arguments are built and the run has started, and it is
    // released when the scope ends.
    Outils_Application::CWaitCursor wait(*m_context.services);
    const std::string path = m_fileRow ? m_fileRow->GetValueText() : m_dataFile;
    // When the configuration has no "velinRenew" program, ToolProgramPath gives an empty path, and
    // it is passed on as it is.
    return m_run.Start(BuildVelinRenewArguments(ToolProgramPath(m_context, "velinRenew"), m_backupIndex, path));
}

void CVelinRenewForm::OnTimer()
{
    SConverterRunOutcome outcome;
    // A false result means the run has not ended yet, so the window stays open.
    if (!m_run.OnTimer(outcome))
        return;
    // A stop that was asked for, or a failed run, closes with IDCANCEL; only an update that ran to
    // its end gives IDOK.
    m_window.EndDialog(outcome.cancelRequested || outcome.failed ? IDCANCEL : IDOK);
}

bool CVelinRenewForm::CanClose()
{
    return m_run.CanClose(kMsgRenewMustStop);
}

void CVelinRenewForm::SaveSettings(int width, int height)
{
    auto& settings = *m_context.configuration->m_velinRenew;
    // Index 0 (yes) is stored as true, the inverse of the mapping in Init.
    SetBool(*settings.m_backup, m_backupIndex == 0);
    SetInt(*settings.m_width, width);
    SetInt(*settings.m_height, height);
    if (m_grid)
        SetInt(*settings.m_firstColumnWidth, m_grid->GetLabelColumnWidth());
}

} // namespace Application_Velmar
