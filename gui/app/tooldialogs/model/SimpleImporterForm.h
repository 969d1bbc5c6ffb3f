#pragma once

#include "adaptors/time/DateTimeAdaptor.h"
#include "gui/tools/ImporterCommandLine.h"
#include "gui/app/tooldialogs/model/ConverterRun.h"
#include "platform/FileIdentity.h"

#include <string>

namespace Outils_Controles_HierarchicalGrid {
class CHGItem;
class CHGItmCombo;
class CHGItmEdit;
class CHGItmSection;
class CHGItmStatic;
class CHierarchicalGrid;
} // namespace Outils_Controles_HierarchicalGrid

namespace Application_Velmar {

// The import dialog without its window: the grid of the source, the target and the
// importer's options, the checks of the Start button, the importer's run, and the settings
// read at start and written at the end (section "simpleImporter").
class CSimpleImporterForm {
public:
    using CHGItem = Outils_Controles_HierarchicalGrid::CHGItem;
    using CHGItmCombo = Outils_Controles_HierarchicalGrid::CHGItmCombo;
    using CHGItmEdit = Outils_Controles_HierarchicalGrid::CHGItmEdit;
    using CHierarchicalGrid = Outils_Controles_HierarchicalGrid::CHierarchicalGrid;

    // The target is the source with the extension ".velin".
    CSimpleImporterForm(std::string source, int importerKind, const SToolDialogContext& context,
                        IConverterDialogWindow& window, Outils_Application::IUiDispatcher* dispatcher);

    // Window size and label column of the settings.
    int GetConfiguredWidth() const;
    int GetConfiguredHeight() const;
    // Grid look and callbacks, the options of the settings, the rows. The grid outlives the form
    // or is detached with DetachGrid.
    void Init(CHierarchicalGrid& grid);
    void DetachGrid();

    void OnStartButton();
    void OnTimer();
    // The close box and Esc: false (message 733) while the importer runs.
    bool CanClose();
    // The options, the window size and the label column into the settings.
    void SaveSettings(int width, int height);

    const std::string& GetTargetFile() const { return m_target; }
    const SImporterOptions& GetOptions() const { return m_options; }
    bool IsRunning() const { return m_run.IsRunning(); }
    CConverterRun& GetRun() { return m_run; }

    // Rows (null when the kind does not show them).
    CHGItmEdit* GetSourceRow() const { return m_sourceRow; }
    CHGItmEdit* GetTargetRow() const { return m_targetRow; }
    Outils_Controles_HierarchicalGrid::CHGItmStatic* GetFormatRow() const { return m_formatRow; }
    CHGItmCombo* GetChecksumRow() const { return m_checksumRow; }
    CHGItmEdit* GetBeaconRow() const { return m_beaconRow; }
    CHGItmEdit* GetSkipRow() const { return m_skipRow; }
    CHGItmEdit* GetStopAtRow() const { return m_stopAtRow; }
    CHGItmEdit* GetRawDateRow() const { return m_rawDateRow; }
    CHGItmCombo* GetDecipherRow() const { return m_decipherRow; }
    CHGItmCombo* GetEquipmentRow() const { return m_equipmentRow; }
    CHGItmEdit* GetDecodedDateRow() const { return m_decodedDateRow; }
    CHGItmEdit* GetClockCycleRow() const { return m_clockCycleRow; }

private:
    void ReadSettings();
    void BuildGrid();
    bool OnItemChanging(CHGItem* item, bool cancel, std::string& text);
    void OnItemChanged(CHGItem* item);
    bool OnItemButton(std::string& text, CHGItem* item);
    bool StartChild();
    std::string FormatDate(const Outils_Temps::CDateTime& date) const;
    // The application's date adaptor without time part.
    Metier_UserInterface_Text::CDateTimeAdaptor RowDateAdaptor() const;
    void Warn(int messageId) const;

    std::string m_source;
    std::string m_target;
    std::string m_runTarget; // the target of the last run started
    platform::SPathStatus m_earlierTarget; // what was at it when that run started
    SToolDialogContext m_context;
    IConverterDialogWindow& m_window;
    SImporterOptions m_options;
    CHierarchicalGrid* m_grid = nullptr;
    Outils_Controles_HierarchicalGrid::CHGItmSection* m_generalRow = nullptr;
    CHGItmEdit* m_sourceRow = nullptr;
    CHGItmEdit* m_targetRow = nullptr;
    Outils_Controles_HierarchicalGrid::CHGItmStatic* m_formatRow = nullptr;
    CHGItmCombo* m_checksumRow = nullptr;
    CHGItmEdit* m_beaconRow = nullptr;
    CHGItmEdit* m_skipRow = nullptr;
    CHGItmEdit* m_stopAtRow = nullptr;
    CHGItmEdit* m_rawDateRow = nullptr;
    CHGItmCombo* m_decipherRow = nullptr;
    CHGItmCombo* m_equipmentRow = nullptr;
    CHGItmEdit* m_decodedDateRow = nullptr;
    CHGItmEdit* m_clockCycleRow = nullptr;
    CConverterRun m_run;
};

// The settings' notation of the two "date" keys: day/month/year, no time part.
std::string FormatSettingDate(const Outils_Temps::CDateTime& date);
// A settings date; today's UTC date at 00:00:00 when the text is no date.
Outils_Temps::CDateTime ParseSettingDate(const std::string& text);

} // namespace Application_Velmar
