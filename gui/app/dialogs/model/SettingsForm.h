#pragma once

#include "gui/app/dialogs/model/ItmNotationRows.h"
#include "gui/grid/model/GridTypes.h"

#include <array>
#include <string>

namespace Application_Velmar {
class CVlmAdaptorSet;
}

namespace Application_Velmar_Configuration {
class CVlmCnfConfigFile;
}

namespace Outils_Application {
class UiServices;
}

namespace Application_Velmar_Settings {

// Colours of the settings grid.
inline constexpr Outils_Controles_HierarchicalGrid::GridColor kSettingsBackgroundColor =
    Outils_Controles_HierarchicalGrid::GridRgb(245, 250, 255);
inline constexpr Outils_Controles_HierarchicalGrid::GridColor kSettingsHighlightColor =
    Outils_Controles_HierarchicalGrid::GridRgb(210, 230, 250);
inline constexpr Outils_Controles_HierarchicalGrid::GridColor kSettingsTextColor =
    Outils_Controles_HierarchicalGrid::GridRgb(0, 0, 120);

// The fourteen tools of the "Process" section, in row order.
inline constexpr std::size_t kSettingsToolCount = 14;

// What the settings dialog does without its window: the rows it builds into its grid from the
// configuration and the application's adaptors, the checks of what is typed, the tools' browse
// buttons, and OK, which applies the rows to the adaptors and writes the configuration.
// Nothing changes before OK.
class CVlmSettingsForm {
public:
    // `expertMode` is the application's flag read at start-up; `executableFolder` the folder
    // of the running program, which tool paths are relative to.
    CVlmSettingsForm(Application_Velmar_Configuration::CVlmCnfConfigFile& configuration,
                     Application_Velmar::CVlmAdaptorSet& adaptors, bool expertMode,
                     Outils_Application::UiServices& services, std::string executableFolder);
    CVlmSettingsForm(const CVlmSettingsForm&) = delete;
    CVlmSettingsForm& operator=(const CVlmSettingsForm&) = delete;

    // The grid's callbacks, colours and label column (settingsDialog/firstColumnWidth), then
    // every row. The grid must outlive the form's use of it.
    void InitGrid(CHierarchicalGrid& grid);

    // The grid's item-changing callback, for rows no notation row answered.
    bool OnItemChanging(CHGItem* item, bool cancel, std::string& text);
    // The grid's browse-button callback: a tool row chooses a program, stored relative to the
    // executable's folder. True when the row takes the new text.
    bool OnItemButton(std::string& text, CHGItem* item);

    // OK: the restart message when the mode changed, then section "general", the adaptors and
    // section "adaptors", and in expert mode section "process".
    void OnOK();

    // Window size the configuration asks for (settingsDialog/width and height).
    int GetStoredWidth() const;
    int GetStoredHeight() const;
    // When the dialog goes, OK or not: its size and the grid's label column.
    void StoreWindowState(int width, int height, int firstColumnWidth);

    // The rows, owned by the grid.
    CHGItmCombo* m_startMode = nullptr;
    CHGItmCombo* m_appearance = nullptr;
    CHGItmCombo* m_mode = nullptr;
    CHGItmCombo* m_gpsAltitudeReference = nullptr;
    CHGItmSection* m_valueDisplay = nullptr;
    CHGItmEdit* m_decimalSeparator = nullptr;
    CItmDateTimeAdaptor* m_dateTime = nullptr;
    CItmDateTimeSpanAdaptor* m_dateTimeSpan = nullptr;
    CItmSimulationTimeAdaptor* m_simulationTime = nullptr;
    CItmPhysicalValueAdaptor* m_rate = nullptr;
    CItmGeographicPositionAdaptor* m_geographicPosition = nullptr;
    CItmPhysicalValueAdaptor* m_altitude = nullptr;
    CItmMisalignmentAdaptor* m_misalignment = nullptr;
    CItmLeverArmAdaptor* m_leverArm = nullptr;
    CItmPhysicalValueAdaptor* m_scaleFactor = nullptr;
    CItmPhysicalValueAdaptor* m_currentSpeed = nullptr;
    CItmPhysicalValueAdaptor* m_currentTime = nullptr;
    CItmPhysicalValueAdaptor* m_distance = nullptr;
    CItmPhysicalValueAdaptor* m_crossvariance = nullptr;
    CItmPhysicalValueAdaptor* m_linearSpeed = nullptr;
    CItmPhysicalValueAdaptor* m_attitude = nullptr;
    CItmPhysicalValueAdaptor* m_angularSpeed = nullptr;
    CItmPhysicalValueAdaptor* m_linearAcceleration = nullptr;
    CHGItmSection* m_process = nullptr; // expert mode only
    std::array<CHGItmEdit*, kSettingsToolCount> m_tools{};

private:
    void BuildRows(CHierarchicalGrid& grid);
    // Steps of OK.
    void ApplyAdaptors(char16_t separator);
    void WriteAdaptors();
    bool IsToolRow(const CHGItem* item) const;

    Application_Velmar_Configuration::CVlmCnfConfigFile& m_configuration;
    Application_Velmar::CVlmAdaptorSet& m_adaptors;
    bool m_expertMode;
    Outils_Application::UiServices& m_services;
    std::string m_executableFolder;
};

// Where the settings dialog puts its grid and buttons in a client area of width x height:
// `margin` around the grid and the buttons, the buttons keep their size in the bottom-right
// corner.
struct SSettingsDialogLayout {
    Presentation::SPixelRect grid;
    Presentation::SPixelRect ok;
    Presentation::SPixelRect cancel;
};
SSettingsDialogLayout LayoutSettingsDialog(int width, int height, int margin, int buttonWidth, int buttonHeight);

} // namespace Application_Velmar_Settings
