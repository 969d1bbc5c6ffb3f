/*
 * Presents the application settings in a hierarchical grid and writes the operator's choices back
 * on OK. InitGrid wires the grid's callbacks and calls BuildRows. BuildRows creates the combo,
 * edit and adaptor rows from the configuration file and the live adaptor set. Tool paths appear
 * under a process section only when the form was built in expert mode. OnOK reads the rows and
 * applies the adaptor rows and the decimal separator to the adaptors. WriteAdaptors then copies
 * the adaptors' state into the configuration sections, so it must follow the apply step. The
 * dialog's stored size and the button and grid layout are handled here too.
 */
#include "gui/app/dialogs/model/SettingsForm.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/app/dialogs/model/DialogTexts.h"
#include "gui/app/dialogs/model/SettingsText.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/grid/model/HGItmComboCtrl.h"
#include "gui/grid/model/HGItmEdit.h"
#include "gui/grid/model/HierarchicalGrid.h"
#include "gui/core/UiServices.h"

#include <algorithm>
#include <filesystem>

namespace Application_Velmar_Settings {

using namespace Application_Velmar_Configuration;
using Application::CXmlConfigValue;
using Metier_UserInterface_Text::CPhysicalValueAdaptor;
using Outils_Application::MessageButtons;
using Outils_Application::MessageIcon;
using Outils_Controles_HierarchicalGrid::CHGItmComboCtrl;
using Outils_Controles_HierarchicalGrid::TVI_LAST;
using Outils_Controles_HierarchicalGrid::TVI_ROOT;

namespace {

// A label string id plus a pointer to the CVlmCnfProcess member holding the tool's path, so one
// loop can build and one loop can save every tool row.
struct SToolRow {
    int labelId;
    CXmlConfigValue* CVlmCnfProcess::*key;
};

// The position of an entry here is its index in m_tools in BuildRows and OnOK.
const std::array<SToolRow, kSettingsToolCount> kToolRows = {{
    {595, &CVlmCnfProcess::m_velin2Txt},
    {596, &CVlmCnfProcess::m_velin2Kml},
    {597, &CVlmCnfProcess::m_velin2Geo},
    {598, &CVlmCnfProcess::m_velout2Txt},
    {599, &CVlmCnfProcess::m_velout2Kml},
    {600, &CVlmCnfProcess::m_velout2Geo},
    {601, &CVlmCnfProcess::m_velout2Sbet},
    {602, &CVlmCnfProcess::m_Kvf2Template},
    {603, &CVlmCnfProcess::m_kalfus},
    {812, &CVlmCnfProcess::m_velinRenew},
    {815, &CVlmCnfProcess::m_synchro2Velin},
    {816, &CVlmCnfProcess::m_range2Velin},
    {817, &CVlmCnfProcess::m_usbl2Velin},
    {819, &CVlmCnfProcess::m_platform2Velin},
}};

int Selection(const CHGItmCombo* row)
{
    // A negative selection (nothing chosen) counts as the first choice.
    return std::max(row->GetCurSel(), 0);
}

void WriteUnitSettings(CVlmCnfAdaptorUnit& section, const CPhysicalValueAdaptor& adaptor)
{
    // Precision is stored unsigned; the unit is stored as the current unit's symbol.
    Application::SetUInt(*section.m_precision, static_cast<std::uint32_t>(adaptor.GetPrecision()));
    Application::SetString(*section.m_unit, adaptor.GetCurrentUnit().symbol);
}

} // namespace

CVlmSettingsForm::CVlmSettingsForm(CVlmCnfConfigFile& configuration, Application_Velmar::CVlmAdaptorSet& adaptors,
                                   bool expertMode, Outils_Application::UiServices& services,
                                   std::string executableFolder)
    : m_configuration(configuration), m_adaptors(adaptors), m_expertMode(expertMode), m_services(services),
      m_executableFolder(std::move(executableFolder))
{
}

void CVlmSettingsForm::InitGrid(CHierarchicalGrid& grid)
{
    // The changing callback decides whether a typed value is accepted; the changed callback does
    // nothing.
    grid.SetItemChangingCallback(
        [this](CHGItem* item, bool cancel, std::string& text) { return OnItemChanging(item, cancel, text); });
    grid.SetItemChangedCallback([](CHGItem*) {});
    // The button callback serves only the tool rows' browse buttons.
    grid.SetItemButtonCallback([this](std::string& text, CHGItem* item) { return OnItemButton(text, item); });
    grid.SetUiServices(&m_services);
    grid.SetBackgroundColor(kSettingsBackgroundColor);
    grid.SetHighlightColor(kSettingsHighlightColor);
    // The label column width is restored from what StoreWindowState saved.
    grid.SetLabelColumnWidth(static_cast<int>(m_configuration.m_settingsDialog->m_firstColumnWidth->GetLong()));
    grid.SetTextColor(kSettingsTextColor);
    BuildRows(grid);
}

void CVlmSettingsForm::BuildRows(CHierarchicalGrid& grid)
{
    // Each list is shared by key; the stored code is used as the row's index into the list.
    CHGItmComboCtrl* startModes = grid.ProvideChoiceList("startMode", {561, 562, 563});
    CHGItmComboCtrl* appearances = grid.ProvideChoiceList("appearance", {565, 566, 567, 568});
    CHGItmComboCtrl* modes = grid.ProvideChoiceList("expertMode", {647, 648});
    CHGItmComboCtrl* references = grid.ProvideChoiceList("gpsAltitudeReference", {357, 358});

    // Only the first character of the stored separator is shown; an empty setting shows '.'.
    std::string separator = FirstCharacter(Application::GetString(*m_configuration.m_adaptors->m_decimalSeparator));
    if (separator.empty())
        separator.push_back('.');

    const CVlmCnfGeneral& general = *m_configuration.m_general;
    m_startMode = new CHGItmCombo(startModes, 564, general.m_startMode->GetCode());
    m_appearance = new CHGItmCombo(appearances, 569, general.m_appearance->GetCode());
    // The boolean mode is shown as choice 1 or 0.
    m_mode = new CHGItmCombo(modes, 649, general.m_expertMode->GetBool() ? 1 : 0);
    m_gpsAltitudeReference = new CHGItmCombo(references, 811, general.m_gpsAltitudeMode->GetCode());

    Application_Velmar::CVlmAdaptorSet& a = m_adaptors;
    m_valueDisplay = new CHGItmSection(570);
    m_decimalSeparator = new CHGItmEdit(571, separator);
    // Adaptor rows wrap the live adaptors, but changes reach them only through Apply in OnOK.
    m_dateTime = new CItmDateTimeAdaptor(grid, &a.GetDateTimeAdaptor());
    m_dateTimeSpan = new CItmDateTimeSpanAdaptor(grid, &a.GetDateTimeSpanAdaptor());
    m_simulationTime = new CItmSimulationTimeAdaptor(grid, &a.GetSimulationTimeAdaptor());
    m_rate = new CItmPhysicalValueAdaptor(grid, &a.GetRateAdaptor(), 573);
    m_geographicPosition = new CItmGeographicPositionAdaptor(grid, &a.GetGeographicPositionAdaptor());
    m_altitude = new CItmPhysicalValueAdaptor(grid, &a.GetAltitudeAdaptor(), 578);
    m_misalignment = new CItmMisalignmentAdaptor(grid, &a.GetMisalignmentAdaptor());
    m_leverArm = new CItmLeverArmAdaptor(grid, &a.GetLeverArmAdaptor());
    m_scaleFactor = new CItmPhysicalValueAdaptor(grid, &a.GetScaleFactorAdaptor(), 583);
    m_currentSpeed = new CItmPhysicalValueAdaptor(grid, &a.GetCurrentSpeedAdaptor(), 581);
    m_currentTime = new CItmPhysicalValueAdaptor(grid, &a.GetCurrentTimeAdaptor(), 582);
    m_distance = new CItmPhysicalValueAdaptor(grid, &a.GetDistanceAdaptor(), 807);
    m_crossvariance = new CItmPhysicalValueAdaptor(grid, &a.GetCrossvarianceAdaptor(), 808);
    m_linearSpeed = new CItmPhysicalValueAdaptor(grid, &a.GetLinearSpeedAdaptor(), 809);
    m_attitude = new CItmPhysicalValueAdaptor(grid, &a.GetAttitudeAdaptor(), 810);
    m_angularSpeed = new CItmPhysicalValueAdaptor(grid, &a.GetAngularSpeedAdaptor(), 813);
    m_linearAcceleration = new CItmPhysicalValueAdaptor(grid, &a.GetLinearAccelerationAdaptor(), 814);

    if (m_expertMode) {
        m_process = new CHGItmSection(594);
        // Each path is read through its row's pointer to member.
        for (std::size_t i = 0; i < kSettingsToolCount; ++i)
            m_tools[i] = new CHGItmEdit(kToolRows[i].labelId,
                                        Application::GetString(*(m_configuration.m_process->*kToolRows[i].key)), true);
    }

    // Top-level rows first, then every adaptor row nested under the value display section.
    for (CHGItem* row : std::initializer_list<CHGItem*>{m_startMode, m_appearance, m_mode, m_gpsAltitudeReference,
                                                        m_valueDisplay})
        grid.InsertItem(TVI_ROOT, row, TVI_LAST);
    for (CHGItem* row : std::initializer_list<CHGItem*>{
             m_decimalSeparator, m_dateTime, m_dateTimeSpan, m_simulationTime, m_rate, m_geographicPosition,
             m_altitude, m_misalignment, m_leverArm, m_scaleFactor, m_currentSpeed, m_currentTime, m_distance,
             m_crossvariance, m_linearSpeed, m_attitude, m_angularSpeed, m_linearAcceleration})
        grid.InsertItem(m_valueDisplay, row, TVI_LAST);
    // The process section and its tools are inserted only when expert mode created them.
    if (m_process) {
        grid.InsertItem(TVI_ROOT, m_process, TVI_LAST);
        for (CHGItmEdit* tool : m_tools)
            grid.InsertItem(m_process, tool, TVI_LAST);
    }
}

bool CVlmSettingsForm::IsToolRow(const CHGItem* item) const
{
    // Compares pointers against m_tools; a null item is never a tool row.
    return item && std::find(m_tools.begin(), m_tools.end(), item) != m_tools.end();
}

bool CVlmSettingsForm::OnItemChanging(CHGItem* item, bool cancel, std::string& text)
{
    // Combos and tool paths are accepted as typed, and the separator is checked by
    // CheckSeparatorText. Every other item returns false here.
    if (item == m_startMode || item == m_appearance || item == m_mode || item == m_gpsAltitudeReference
        || IsToolRow(item))
        return true;
    if (item == m_decimalSeparator)
        return CheckSeparatorText(*item, cancel, text);
    return false;
}

bool CVlmSettingsForm::OnItemButton(std::string& text, CHGItem* item)
{
    if (!IsToolRow(item))
        return false;
    namespace fs = std::filesystem;
    // Relative tool paths are resolved against the normalised executable folder. An absolute text
    // replaces the folder, because path / absolute yields the absolute path.
    const fs::path folder = fs::path(m_executableFolder).lexically_normal();
    Outils_Application::FileDialogOptions options;
    options.initialPath = (folder / text).lexically_normal().string();
    options.fileMustExist = true;
    const std::optional<std::string> chosen = m_services.ChooseFileToOpen(options);
    if (!chosen)
        return false;
    // Both paths are absolute here, so a relative path always exists.
    text = fs::path(*chosen).lexically_normal().lexically_relative(folder).string();
    return true;
}

void CVlmSettingsForm::OnOK()
{
    CVlmCnfGeneral& general = *m_configuration.m_general;
    // m_expertMode is fixed at construction, so a new mode changes neither this grid nor this OK.
    // The operator is told to restart.
    const bool expertChosen = Selection(m_mode) == 1;
    if (expertChosen != general.m_expertMode->GetBool())
        m_services.ShowMessage(Dialogue_Velmar::kIdsRestartApplication, MessageIcon::Information, MessageButtons::Ok);

    general.m_startMode->SetCode(Selection(m_startMode));
    general.m_appearance->SetCode(Selection(m_appearance));
    Application::SetBool(*general.m_expertMode, expertChosen);
    // Only choice 1 is kept; anything else is stored as 0.
    general.m_gpsAltitudeMode->SetCode(Selection(m_gpsAltitudeReference) == 1 ? 1 : 0);

    // The separator text is saved as typed; the adaptors get its first character, or '.' when it
    // is empty.
    const std::string separatorText = m_decimalSeparator->GetValueText();
    Application::SetString(*m_configuration.m_adaptors->m_decimalSeparator, separatorText);
    ApplyAdaptors(FirstChar16(separatorText, u'.'));
    // WriteAdaptors reads the adaptors, so it must run after ApplyAdaptors.
    WriteAdaptors();

    // Follows the mode at construction, because the tool rows exist only then.
    if (m_expertMode)
        for (std::size_t i = 0; i < kSettingsToolCount; ++i)
            Application::SetString(*(m_configuration.m_process->*kToolRows[i].key), m_tools[i]->GetValueText());
}

void CVlmSettingsForm::ApplyAdaptors(char16_t separator)
{
    Application_Velmar::CVlmAdaptorSet& a = m_adaptors;
    // Each row's Apply runs before its separator is set, so the form's separator wins over
    // anything the row set.
    m_simulationTime->Apply();
    m_dateTime->Apply();
    a.GetDateTimeAdaptor().SetDecimalSeparator(separator);
    m_dateTimeSpan->Apply();
    a.GetDateTimeSpanAdaptor().SetDecimalSeparator(separator);
    a.GetDateTimeSpanAdaptor().GetUnitAdaptor().SetDecimalSeparator(separator);
    // The span precision follows the date-time precision, capped at 7. For example, 9 gives 7 and
    // 3 stays 3.
    const int datePrecision = std::min(a.GetDateTimeAdaptor().GetPrecision(), 7);
    a.GetDateTimeSpanAdaptor().SetPrecision(datePrecision);
    a.GetDateTimeSpanAdaptor().GetUnitAdaptor().SetPrecision(datePrecision);
    a.GetDateTimeSpanAdaptor().SetHourSeparator(a.GetDateTimeAdaptor().GetHourSeparator());
    m_rate->Apply();
    a.GetRateAdaptor().SetDecimalSeparator(separator);
    m_geographicPosition->Apply();
    a.GetGeographicPositionAdaptor().Latitude().SetDecimalSeparator(separator);
    a.GetGeographicPositionAdaptor().Longitude().SetDecimalSeparator(separator);
    m_altitude->Apply();
    a.GetAltitudeAdaptor().SetDecimalSeparator(separator);
    m_misalignment->Apply();
    m_leverArm->Apply();
    // Misalignment and lever arm each have three components, all given the separator.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        a.GetMisalignmentAdaptor().Component(axis).SetDecimalSeparator(separator);
        a.GetLeverArmAdaptor().Component(axis).SetDecimalSeparator(separator);
    }
    const std::pair<CItmPhysicalValueAdaptor*, CPhysicalValueAdaptor*> units[] = {
        {m_scaleFactor, &a.GetScaleFactorAdaptor()},   {m_currentSpeed, &a.GetCurrentSpeedAdaptor()},
        {m_currentTime, &a.GetCurrentTimeAdaptor()},   {m_distance, &a.GetDistanceAdaptor()},
        {m_attitude, &a.GetAttitudeAdaptor()},         {m_crossvariance, &a.GetCrossvarianceAdaptor()},
        {m_linearSpeed, &a.GetLinearSpeedAdaptor()},   {m_angularSpeed, &a.GetAngularSpeedAdaptor()},
        {m_linearAcceleration, &a.GetLinearAccelerationAdaptor()},
    };
    // The remaining unit rows are applied in the same row-then-separator order.
    for (const auto& [row, adaptor] : units) {
        row->Apply();
        adaptor->SetDecimalSeparator(separator);
    }
}

void CVlmSettingsForm::WriteAdaptors()
{
    Application_Velmar::CVlmAdaptorSet& a = m_adaptors;
    CVlmCnfAdaptors& section = *m_configuration.m_adaptors;

    const auto& dateTime = a.GetDateTimeAdaptor();
    // Notations are stored as their integer codes.
    section.m_dateTime->m_dateNotation->SetCode(static_cast<int>(dateTime.GetNotation()));
    Application::SetUInt(*section.m_dateTime->m_precision, static_cast<std::uint32_t>(dateTime.GetPrecision()));
    Application::SetChar(*section.m_dateTime->m_dateSeparator, dateTime.GetDateSeparator());
    Application::SetChar(*section.m_dateTime->m_hourSeparator, dateTime.GetHourSeparator());

    const auto& span = a.GetDateTimeSpanAdaptor();
    section.m_dateTimeSpan->m_spanNotation->SetCode(static_cast<int>(span.GetNotation()));
    Application::SetUInt(*section.m_dateTimeSpan->m_precision, static_cast<std::uint32_t>(span.GetPrecision()));
    Application::SetString(*section.m_dateTimeSpan->m_unit, span.GetUnitAdaptor().GetCurrentUnit().symbol);

    // Mode 1 is stored as 1; any other mode as 0.
    section.m_simulationTime->m_mode->SetCode(a.GetSimulationTimeAdaptor().GetMode() == 1 ? 1 : 0);
    WriteUnitSettings(*section.m_rate, a.GetRateAdaptor());

    // The geographic position section takes every value from the latitude; the longitude's own
    // settings are not stored.
    const auto& latitude = a.GetGeographicPositionAdaptor().Latitude();
    CVlmCnfAdaptorGeographicPosition& position = *section.m_geographicPosition;
    position.m_notation->SetCode(static_cast<int>(latitude.GetNotation()));
    Application::SetUInt(*position.m_precision, static_cast<std::uint32_t>(latitude.GetPrecision()));
    Application::SetBool(*position.m_useMathematicalSign, latitude.GetMathematicalSign());
    Application::SetChar(*position.m_degreesSeparator, latitude.GetDegreeSign());
    Application::SetChar(*position.m_minutesSeparator, latitude.GetMinuteSign());
    Application::SetChar(*position.m_decimalSeparator, latitude.GetDecimalSeparator());

    WriteUnitSettings(*section.m_altitude, a.GetAltitudeAdaptor());
    // Only component 0 is saved for misalignment and lever arm; the others are not read.
    WriteUnitSettings(*section.m_misalignment, a.GetMisalignmentAdaptor().Component(0));
    WriteUnitSettings(*section.m_leverArm, a.GetLeverArmAdaptor().Component(0));
    WriteUnitSettings(*section.m_scaleFactor, a.GetScaleFactorAdaptor());
    WriteUnitSettings(*section.m_currentSpeed, a.GetCurrentSpeedAdaptor());
    WriteUnitSettings(*section.m_currentTime, a.GetCurrentTimeAdaptor());
    WriteUnitSettings(*section.m_distance, a.GetDistanceAdaptor());
    WriteUnitSettings(*section.m_crossvariance, a.GetCrossvarianceAdaptor());
    WriteUnitSettings(*section.m_linearSpeed, a.GetLinearSpeedAdaptor());
    WriteUnitSettings(*section.m_angularSpeed, a.GetAngularSpeedAdaptor());
    WriteUnitSettings(*section.m_linearAcceleration, a.GetLinearAccelerationAdaptor());
    WriteUnitSettings(*section.m_attitude, a.GetAttitudeAdaptor());
}

int CVlmSettingsForm::GetStoredWidth() const
{
    // GetLong's value is returned as an int.
    return m_configuration.m_settingsDialog->m_width->GetLong();
}

int CVlmSettingsForm::GetStoredHeight() const
{
    return m_configuration.m_settingsDialog->m_height->GetLong();
}

void CVlmSettingsForm::StoreWindowState(int width, int height, int firstColumnWidth)
{
    Application::SetInt(*m_configuration.m_settingsDialog->m_width, width);
    Application::SetInt(*m_configuration.m_settingsDialog->m_height, height);
    // A negative column width is stored as 0, since the setting is unsigned.
    Application::SetUInt(*m_configuration.m_settingsDialog->m_firstColumnWidth,
                         static_cast<std::uint32_t>(std::max(firstColumnWidth, 0)));
}

SSettingsDialogLayout LayoutSettingsDialog(int width, int height, int margin, int buttonWidth, int buttonHeight)
{
    SSettingsDialogLayout layout;
    // For example, 400x300 with margin 10 and 80x25 buttons gives cancel {310,265,390,290}, OK
    // {220,265,300,290} and grid {10,10,390,255}. One margin separates the grid from the buttons
    // and OK from cancel.
    const int buttonTop = height - margin - buttonHeight;
    const int cancelRight = width - margin;
    layout.cancel = {cancelRight - buttonWidth, buttonTop, cancelRight, buttonTop + buttonHeight};
    const int okRight = layout.cancel.left - margin;
    layout.ok = {okRight - buttonWidth, buttonTop, okRight, buttonTop + buttonHeight};
    layout.grid = {margin, margin, width - margin, height - 2 * margin - buttonHeight};
    return layout;
}

} // namespace Application_Velmar_Settings
