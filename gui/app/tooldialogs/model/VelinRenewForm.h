#pragma once

#include "gui/app/tooldialogs/model/ConverterRun.h"

#include <string>

namespace Outils_Controles_HierarchicalGrid {
class CHGItem;
class CHGItmCombo;
class CHGItmEdit;
class CHierarchicalGrid;
} // namespace Outils_Controles_HierarchicalGrid

namespace Application_Velmar {

// The data-file version update dialog without its window: the file and the backup choice
// in a grid, the updater's run, the settings of section "velinRenew".
class CVelinRenewForm {
public:
    using CHGItem = Outils_Controles_HierarchicalGrid::CHGItem;
    using CHierarchicalGrid = Outils_Controles_HierarchicalGrid::CHierarchicalGrid;

    CVelinRenewForm(std::string dataFile, const SToolDialogContext& context, IConverterDialogWindow& window,
                    Outils_Application::IUiDispatcher* dispatcher);

    int GetConfiguredWidth() const;
    int GetConfiguredHeight() const;
    void Init(CHierarchicalGrid& grid);
    void DetachGrid();

    void OnStartButton();
    void OnTimer();
    // False (message 1209) while the updater runs.
    bool CanClose();
    void SaveSettings(int width, int height);

    // 0 yes, 1 no.
    int GetBackupIndex() const { return m_backupIndex; }
    bool IsRunning() const { return m_run.IsRunning(); }
    CConverterRun& GetRun() { return m_run; }
    Outils_Controles_HierarchicalGrid::CHGItmEdit* GetFileRow() const { return m_fileRow; }
    Outils_Controles_HierarchicalGrid::CHGItmCombo* GetBackupRow() const { return m_backupRow; }

private:
    bool StartChild();

    std::string m_dataFile;
    SToolDialogContext m_context;
    IConverterDialogWindow& m_window;
    int m_backupIndex = 1;
    CHierarchicalGrid* m_grid = nullptr;
    Outils_Controles_HierarchicalGrid::CHGItmEdit* m_fileRow = nullptr;
    Outils_Controles_HierarchicalGrid::CHGItmCombo* m_backupRow = nullptr;
    CConverterRun m_run;
};

} // namespace Application_Velmar
