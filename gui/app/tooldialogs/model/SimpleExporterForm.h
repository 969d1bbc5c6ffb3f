#pragma once

#include "gui/tools/ExportTemplate.h"
#include "gui/app/tooldialogs/model/ConverterRun.h"
#include "gui/app/tooldialogs/model/SimpleExporterSettings.h"

#include <memory>
#include <string>

namespace Metier_Velmar {
class CVlmSimulationParameters;
}

namespace Outils_Controles_HierarchicalGrid {
class CHGItem;
class CHGItmColor;
class CHGItmCombo;
class CHGItmEdit;
class CHierarchicalGrid;
} // namespace Outils_Controles_HierarchicalGrid

namespace Application_Velmar {

class CItmNumericEdit;
class CItmSimulationTimeEdit;

// The export dialog without its window: the source, target, format and period of one export
// in a grid with the format's options, the target named after the source, the checks of the
// Start button, the exporter's run, and the settings of section "simpleExporter".
class CSimpleExporterForm {
public:
    using CHGItem = Outils_Controles_HierarchicalGrid::CHGItem;
    using CHGItmColor = Outils_Controles_HierarchicalGrid::CHGItmColor;
    using CHGItmCombo = Outils_Controles_HierarchicalGrid::CHGItmCombo;
    using CHGItmEdit = Outils_Controles_HierarchicalGrid::CHGItmEdit;
    using CHierarchicalGrid = Outils_Controles_HierarchicalGrid::CHierarchicalGrid;

    // The parameters outlive the form.
    CSimpleExporterForm(const Metier_Velmar::CVlmSimulationParameters& parameters, const SToolDialogContext& context,
                        IConverterDialogWindow& window, Outils_Application::IUiDispatcher* dispatcher);
    ~CSimpleExporterForm();

    int GetConfiguredWidth() const;
    int GetConfiguredHeight() const;
    // Grid look and callbacks, the options of the settings, the rows, the target's name.
    void Init(CHierarchicalGrid& grid);
    void DetachGrid();

    // Rebuilds the rows under Format for a format index (nothing when it is the current one,
    // unless forced).
    void SetFormat(int format, bool force = false);
    // The target named after the source, with the format's extension.
    void UpdateTargetName();
    // The target's extension replaced by the format's.
    void UpdateTargetExtension();
    std::string GetTemplateExtension() const;
    std::string GetTemplatePrimaryChannel() const;
    std::string GetFormatExtension() const;

    void OnStartButton();
    void OnTimer();
    // False (message 547) while the exporter runs.
    bool CanClose();
    void SaveSettings(int width, int height);

    // Check boxes 1022 and 1023.
    bool GetOpenAtEnd() const { return m_settings.openAtEnd; }
    bool GetCloseAtEnd() const { return m_settings.closeAtEnd; }
    void SetOpenAtEnd(bool open) { m_settings.openAtEnd = open; }
    void SetCloseAtEnd(bool close) { m_settings.closeAtEnd = close; }

    const SExporterOptions& GetOptions() const { return m_settings.options; }
    bool IsRunning() const { return m_run.IsRunning(); }
    CConverterRun& GetRun() { return m_run; }

    // Rows (null when the format and source do not show them).
    CHGItmEdit* GetSourceRow() const { return m_sourceRow; }
    CHGItmEdit* GetTargetRow() const { return m_targetRow; }
    CHGItmCombo* GetFormatRow() const { return m_formatRow; }
    CHGItmCombo* GetPrintHeaderRow() const { return m_printHeaderRow; }
    CHGItmCombo* GetImuFramesRow() const { return m_imuFramesRow; }
    CHGItmCombo* GetFileFormatRow() const { return m_fileFormatRow; }
    CHGItmCombo* GetChannelRow() const { return m_channelRow; }
    CHGItmCombo* GetShowTimeRow() const { return m_showTimeRow; }
    CHGItmCombo* GetTimeReferenceRow() const { return m_timeReferenceRow; }
    CHGItmCombo* GetDrawTrackRow() const { return m_drawTrackRow; }
    CHGItmColor* GetTrackColorRow() const { return m_trackColorRow; }
    CHGItmCombo* GetPointColorModeRow() const { return m_pointColorModeRow; }
    CHGItmColor* GetPointColorRow() const { return m_pointColorRow; }
    CHGItmCombo* GetLeverArmRow() const { return m_leverArmRow; }
    CHGItmCombo* GetAltitudeModeRow() const { return m_altitudeModeRow; }
    CItmNumericEdit* GetScaleFactorRow() const { return m_scaleFactorRow; }
    CItmNumericEdit* GetAltitudeOffsetRow() const { return m_altitudeOffsetRow; }
    CHGItmCombo* GetDecimateRow() const { return m_decimateRow; }
    CHGItmEdit* GetValueRow() const { return m_valueRow; }
    CHGItmEdit* GetTemplateRow() const { return m_templateRow; }
    CItmSimulationTimeEdit* GetFromRow() const { return m_fromRow; }
    CItmSimulationTimeEdit* GetToRow() const { return m_toRow; }

private:
    void BuildGrid();
    void ClearFormatRows();
    void AddDecimationRows(int decimate, int value);
    CHGItmColor* AddColorRow(CHGItem* parent, int labelId, const std::string& color);
    bool OnItemChanging(CHGItem* item, bool cancel, std::string& text);
    void OnItemChanged(CHGItem* item);
    bool OnItemButton(std::string& text, CHGItem* item);
    bool BrowseSource();
    // The source index of a path: the project's data file it names, else the kind its name
    // gives (".velout": a result file, anything else an input file).
    int SourceIndexOf(const std::string& path) const;
    // Takes a new source index: the rows that depend on the source, the target's name.
    void ApplySource(int sourceIndex);
    bool BrowseTarget(std::string& text);
    bool BrowseTemplate(std::string& text);
    bool StartChild();
    std::string SourcePathOf(int sourceIndex) const;
    int& CurrentDecimate();
    int& CurrentDecimation();
    CVlmAdaptorSet& Adaptors();
    void Warn(int messageId) const;

    const Metier_Velmar::CVlmSimulationParameters& m_parameters;
    SToolDialogContext m_context;
    IConverterDialogWindow& m_window;
    std::unique_ptr<CVlmAdaptorSet> m_ownAdaptors; // when the context gives none
    SExporterSettings m_settings;
    int m_builtFormat = -1;
    std::string m_runTarget;
    CHierarchicalGrid* m_grid = nullptr;
    CHGItmEdit* m_sourceRow = nullptr;
    CHGItmEdit* m_targetRow = nullptr;
    CHGItmCombo* m_formatRow = nullptr;
    CHGItmCombo* m_printHeaderRow = nullptr;
    CHGItmCombo* m_imuFramesRow = nullptr;
    CHGItmCombo* m_fileFormatRow = nullptr;
    CHGItmCombo* m_channelRow = nullptr;
    CHGItmCombo* m_showTimeRow = nullptr;
    CHGItmCombo* m_timeReferenceRow = nullptr;
    CHGItmCombo* m_drawTrackRow = nullptr;
    CHGItmColor* m_trackColorRow = nullptr;
    CHGItmCombo* m_pointColorModeRow = nullptr;
    CHGItmColor* m_pointColorRow = nullptr;
    CHGItmCombo* m_leverArmRow = nullptr;
    CHGItmCombo* m_altitudeModeRow = nullptr;
    CItmNumericEdit* m_scaleFactorRow = nullptr;
    CItmNumericEdit* m_altitudeOffsetRow = nullptr;
    CHGItmCombo* m_decimateRow = nullptr;
    CHGItmEdit* m_valueRow = nullptr;
    CHGItmEdit* m_templateRow = nullptr;
    CItmSimulationTimeEdit* m_fromRow = nullptr;
    CItmSimulationTimeEdit* m_toRow = nullptr;
    CConverterRun m_run;
};

} // namespace Application_Velmar
