/*
 * The form behind a simple exporter dialog: it builds a hierarchical grid of export options from
 * the saved exporter settings, writes each row edit back into those settings, and starts and
 * watches one exporter child through a CConverterRun. Init must come first: it stores the grid,
 * wires the changing, changed and button callbacks, reads the settings and calls BuildGrid.
 * SetFormat rebuilds the rows under the format row when the format changes, or when a new source
 * changes which rows apply. The form keeps a pointer to each row and nulls it when the row is
 * deleted, so OnItemChanged finds the edited option by comparing the item against those pointers.
 * OnStartButton checks and starts the child, OnTimer acts on its end, and SaveSettings writes
 * settings and sizes back to the configuration section.
 */
#include "gui/app/tooldialogs/model/SimpleExporterForm.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "common/types/NumberParsers.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/app/dialogs/model/DataFileChooserArguments.h"
#include "gui/grid/model/HGItmColor.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/grid/model/HGItmComboCtrl.h"
#include "gui/grid/model/HGItmEdit.h"
#include "gui/grid/model/HGItmSection.h"
#include "gui/grid/model/HierarchicalGrid.h"
#include "gui/app/rows/ItmNumericEdit.h"
#include "gui/app/rows/ItmSimulationTimeEdit.h"
#include "gui/core/StringTable.h"
#include "gui/core/UiServices.h"
#include "gui/tools/ExportTarget.h"
#include "gui/tools/ExporterChecks.h"
#include "gui/tools/ExporterCommandLine.h"
#include "gui/tools/ToolMessages.h"
#include "gui/tools/ToolPath.h"
#include "gui/tools/OutputLine.h"
#include "gui/app/tooldialogs/model/ConverterDialogWindow.h"
#include "gui/app/tooldialogs/model/ConverterGrid.h"
#include "model/parameters/SimulationParameters.h"
#include "platform/File.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace Application_Velmar {

using namespace Outils_Controles_HierarchicalGrid;
using Application::GetInt;
using Application::SetInt;
using Outils_Application::LoadString;
using Outils_Application::MessageAnswer;
using Outils_Application::MessageButtons;
using Outils_Application::MessageIcon;

namespace {

// Texts of the dialog.
enum : int {
    // String ids for row labels and choice lists; an id marked "to" is the first of a run that the
    // code reaches by adding an offset.
    kStrLeverArm = 512,
    kStrFirstLeverArm = 513, // to 516
    kStrDrawTrack = 517,
    kStrGeneral = 519,
    kStrSource = 520,
    kStrTarget = 521,
    kStrFormat = 522,
    kStrYes = 526,
    kStrNo = 527,
    kStrFirstGeoFormat = 528, // to 530
    kStrPrintHeader = 531,
    kStrImuFrames = 532,
    kStrFileFormat = 533,
    kStrChannel = 534,
    kStrDecimate = 535,
    kStrValue = 536,
    kStrTargetFilter = 542,
    kStrStart = 548,
    kStrStop = 549,
    kStrShowTime = 552,
    kStrTimeReference = 553,
    kStrFile = 554,
    kStrSimulation = 555,
    kStrTrackColor = 630,
    kStrClampToGround = 631,
    kStrAbsolute = 632,
    kStrAltitudeMode = 633,
    kStrScaleFactor = 634,
    kStrAltitudeOffset = 635,
    kStrTemplate = 637,
    kStrTemplateExtension = 639,
    kStrTemplateFilter = 640,
    kStrPeriod = 642,
    kStrFrom = 643,
    kStrTo = 644,
    kStrAutomatic = 853,
    kStrUserDefined = 854,
    kStrPointColorMode = 855,
    kStrPointColor = 856,
};

// A combo's selected index is stored as the option value, and the format row's index goes straight
// to SetFormat, so each position here must match the format value it stands for; the same holds
// for the stored channel indices.
constexpr int kFormatTexts[] = {523, 524, 525, 636, 850};
constexpr int kChannelTexts[] = {2204, 2205, 2206, 2208, 2209, 2210, 2218};

} // namespace

// The run texts follow SConverterRunTexts order (launch failed, frozen, running button, idle
// button), so the button reads Stop during a run and Start after it.
CSimpleExporterForm::CSimpleExporterForm(const Metier_Velmar::CVlmSimulationParameters& parameters,
                                         const SToolDialogContext& context, IConverterDialogWindow& window,
                                         Outils_Application::IUiDispatcher* dispatcher)
    : m_parameters(parameters),
      m_context(context),
      m_window(window),
      m_run(context, window, dispatcher, {kMsgExportLaunchFailed, kMsgExportFrozen, kStrStop, kStrStart})
{
    // Only one process object is made per form; it feeds the run's queue, and the run's stop
    // requests call its Stop.
    m_run.MakeProcess<CProcessSimpleExporter>();
}

CSimpleExporterForm::~CSimpleExporterForm() = default;

// Uses the context's adaptor set when it has one; otherwise it builds its own set once, with units
// registered, and keeps it for the form's life so adaptor pointers handed to rows stay valid.
CVlmAdaptorSet& CSimpleExporterForm::Adaptors()
{
    if (m_context.adaptors)
        return *m_context.adaptors;
    if (!m_ownAdaptors) {
        m_ownAdaptors = std::make_unique<CVlmAdaptorSet>();
        m_ownAdaptors->RegisterUnits();
    }
    return *m_ownAdaptors;
}

int CSimpleExporterForm::GetConfiguredWidth() const
{
    return GetInt(*m_context.configuration->m_simpleExporter->m_width);
}

int CSimpleExporterForm::GetConfiguredHeight() const
{
    return GetInt(*m_context.configuration->m_simpleExporter->m_height);
}

// Order matters: settings are read before the source index is clamped, and the clamp comes before
// BuildGrid, which reads sourceIndex to fill the source row.
void CSimpleExporterForm::Init(CHierarchicalGrid& grid)
{
    m_grid = &grid;
    grid.SetItemChangingCallback(
        [this](CHGItem* item, bool cancel, std::string& text) { return OnItemChanging(item, cancel, text); });
    grid.SetItemChangedCallback([this](CHGItem* item) { OnItemChanged(item); });
    grid.SetItemButtonCallback([this](std::string& text, CHGItem* item) { return OnItemButton(text, item); });
    const auto& section = *m_context.configuration->m_simpleExporter;
    SetUpConverterGrid(grid, GetInt(*section.m_firstColumnWidth), m_context.services);
    m_settings = ReadExporterSettings(section);
    SExporterOptions& options = m_settings.options;
    // Valid source indices run from 0 to files - 1; with two external data files, files is
    // kExportSourceFirstAiding + 2, and anything outside that range falls back to the input.
    const int files = kExportSourceFirstAiding + static_cast<int>(m_parameters.m_externalDataFiles.size());
    if (options.sourceIndex < 0 || options.sourceIndex >= files)
        options.sourceIndex = kExportSourceInput;
    BuildGrid();
}

void CSimpleExporterForm::DetachGrid()
{
    DetachConverterGrid(m_grid);
}

// Answers an empty path when the index names no file.
std::string CSimpleExporterForm::SourcePathOf(int sourceIndex) const
{
    const Metier_Velmar::CVlmDataFile* file = ExportSourceFile(m_parameters, sourceIndex);
    return file ? file->m_path : std::string();
}

// The choice lists are registered by name first because every combo, including the rows SetFormat
// adds later, looks its list up by name.
void CSimpleExporterForm::BuildGrid()
{
    CHierarchicalGrid& grid = *m_grid;
    grid.ProvideChoiceList("formats", {kFormatTexts[0], kFormatTexts[1], kFormatTexts[2], kFormatTexts[3], kFormatTexts[4]});
    grid.ProvideChoiceList("yesNo", {kStrYes, kStrNo});
    grid.ProvideChoiceList("geoFormats", {kStrFirstGeoFormat, kStrFirstGeoFormat + 1, kStrFirstGeoFormat + 2});
    grid.ProvideChoiceList("channels",
             {kChannelTexts[0], kChannelTexts[1], kChannelTexts[2], kChannelTexts[3], kChannelTexts[4],
              kChannelTexts[5], kChannelTexts[6]});
    grid.ProvideChoiceList("leverArms", {kStrFirstLeverArm, kStrFirstLeverArm + 1, kStrFirstLeverArm + 2, kStrFirstLeverArm + 3});
    grid.ProvideChoiceList("altitudeMode", {kStrClampToGround, kStrAbsolute});
    grid.ProvideChoiceList("pointColorMode", {kStrAutomatic, kStrUserDefined});
    grid.ProvideChoiceList("timeReference", {kStrFile, kStrSimulation});

    auto* general = new CHGItmSection(kStrGeneral);
    grid.InsertItem(TVI_ROOT, general, TVI_LAST);
    m_sourceRow = new CHGItmEdit(kStrSource, SourcePathOf(m_settings.options.sourceIndex), true, false);
    m_sourceRow->m_valueFlags = kTextPathEllipsis;
    grid.InsertItem(general, m_sourceRow, TVI_LAST);
    // The target starts empty; UpdateTargetName at the end composes it from the saved target
    // folder, the source path and the format's extension.
    m_targetRow = new CHGItmEdit(kStrTarget, std::string(), true, false);
    m_targetRow->m_valueFlags = kTextPathEllipsis;
    grid.InsertItem(general, m_targetRow, TVI_LAST);

    // The format combo sits at the top level, and every format-dependent row is inserted as its
    // child.
    m_formatRow = new CHGItmCombo(grid.GetChoiceList("formats"), kStrFormat, m_settings.options.format);
    m_formatRow->m_bold = true;
    grid.InsertItem(TVI_ROOT, m_formatRow, TVI_LAST);

    auto* period = new CHGItmSection(kStrPeriod);
    grid.InsertItem(TVI_ROOT, period, TVI_LAST);
    // Both time rows share the simulation time adaptor, so they convert times the same way.
    const Metier_Velmar::CVlmSimulationTimeAdaptor* times = &Adaptors().GetSimulationTimeAdaptor();
    m_fromRow = new CItmSimulationTimeEdit(m_settings.options.from, kStrFrom, &m_parameters, times, true);
    grid.InsertItem(period, m_fromRow, TVI_LAST);
    m_toRow = new CItmSimulationTimeEdit(m_settings.options.to, kStrTo, &m_parameters, times, true);
    grid.InsertItem(period, m_toRow, TVI_LAST);

    // Forced so the format rows are built even when m_builtFormat already equals the saved format;
    // the target name comes after because its extension depends on the format.
    SetFormat(m_settings.options.format, true);
    UpdateTargetName();
}

// Deletes every child of the format row, then nulls every format-dependent pointer, nested colour,
// value, scale and offset rows included, so no later handler can match a removed row.
void CSimpleExporterForm::ClearFormatRows()
{
    while (CHGItem* child = m_formatRow->GetFirstChild())
        m_grid->DeleteItem(child);
    m_printHeaderRow = m_imuFramesRow = m_fileFormatRow = m_channelRow = m_showTimeRow = m_timeReferenceRow = nullptr;
    m_drawTrackRow = m_pointColorModeRow = m_leverArmRow = m_altitudeModeRow = m_decimateRow = nullptr;
    m_trackColorRow = m_pointColorRow = nullptr;
    m_scaleFactorRow = m_altitudeOffsetRow = nullptr;
    m_valueRow = m_templateRow = nullptr;
}

CHGItmColor* CSimpleExporterForm::AddColorRow(CHGItem* parent, int labelId, const std::string& color)
{
    auto* row = new CHGItmColor(labelId);
    row->SetColorText(color);
    m_grid->InsertItem(parent, row, TVI_LAST);
    return row;
}

// The value row is nested under the decimate row; in the yesNo list index 0 is Yes, so the value
// can be edited only when decimation is Yes (decimate 0).
void CSimpleExporterForm::AddDecimationRows(int decimate, int value)
{
    m_decimateRow = new CHGItmCombo(m_grid->GetChoiceList("yesNo"), kStrDecimate, decimate);
    m_grid->InsertItem(m_formatRow, m_decimateRow, TVI_LAST);
    m_valueRow = new CHGItmEdit(kStrValue, std::to_string(value));
    m_valueRow->m_readOnly = decimate != 0;
    m_grid->InsertItem(m_decimateRow, m_valueRow, TVI_LAST);
}

// Does nothing without a grid or format row, or when the format is already built and not forced;
// otherwise stores the format, clears the old rows and adds the rows that this format and source
// need.
void CSimpleExporterForm::SetFormat(int format, bool force)
{
    if (m_grid == nullptr || m_formatRow == nullptr || (format == m_builtFormat && !force))
        return;
    SExporterOptions& o = m_settings.options;
    o.format = format;
    m_builtFormat = format;
    ClearFormatRows();
    CHierarchicalGrid& grid = *m_grid;
    // A result source gets lever-arm rows, while the other sources get channel and time-reference
    // rows.
    const bool result = o.SourceIsResult();
    auto combo = [&](const char* list, int label, int index) {
        auto* row = new CHGItmCombo(grid.GetChoiceList(list), label, index);
        grid.InsertItem(m_formatRow, row, TVI_LAST);
        return row;
    };
    switch (format) {
    case kExportText:
        m_printHeaderRow = combo("yesNo", kStrPrintHeader, o.printHeader);
        // The IMU frames choice applies only when the source is the input.
        if (o.sourceIndex == kExportSourceInput)
            m_imuFramesRow = combo("yesNo", kStrImuFrames, o.includeImuFrames);
        break;
    case kExportKml: {
        if (!result)
            m_channelRow = combo("channels", kStrChannel, o.kmlChannel);
        m_showTimeRow = combo("yesNo", kStrShowTime, o.kmlShowTime);
        if (!result)
            m_timeReferenceRow = combo("timeReference", kStrTimeReference, o.kmlTimeReference);
        m_drawTrackRow = combo("yesNo", kStrDrawTrack, o.drawTrack);
        // Index 0 is Yes, so the track colour row appears only when a track is drawn.
        if (o.drawTrack == 0)
            m_trackColorRow = AddColorRow(m_drawTrackRow, kStrTrackColor, o.trackColor);
        m_pointColorModeRow = combo("pointColorMode", kStrPointColorMode, o.pointColorMode);
        // Index 1 is the user-defined mode, the only mode that shows a point colour row.
        if (o.pointColorMode == 1)
            m_pointColorRow = AddColorRow(m_pointColorModeRow, kStrPointColor, o.pointColor);
        if (result)
            m_leverArmRow = combo("leverArms", kStrLeverArm, o.kmlLeverArm);
        m_altitudeModeRow = combo("altitudeMode", kStrAltitudeMode, o.altitudeMode);
        m_scaleFactorRow = new CItmNumericEdit(o.altitudeScaleFactor, kStrScaleFactor, &Adaptors().GetScaleFactorAdaptor());
        m_altitudeOffsetRow = new CItmNumericEdit(o.altitudeOffset, kStrAltitudeOffset, &Adaptors().GetAltitudeAdaptor());
        // Altitude mode 0 is clamp to ground, where the scale factor and offset do not apply, so
        // both are made read-only.
        m_scaleFactorRow->m_readOnly = m_altitudeOffsetRow->m_readOnly = o.altitudeMode == 0;
        grid.InsertItem(m_altitudeModeRow, m_scaleFactorRow, TVI_LAST);
        grid.InsertItem(m_altitudeModeRow, m_altitudeOffsetRow, TVI_LAST);
        AddDecimationRows(o.kmlDecimate, o.kmlDecimation);
        break;
    }
    case kExportGeographic:
        m_fileFormatRow = combo("geoFormats", kStrFileFormat, o.geoFileFormat);
        if (!result)
            m_channelRow = combo("channels", kStrChannel, o.geoChannel);
        else
            m_leverArmRow = combo("leverArms", kStrLeverArm, o.geoLeverArm);
        if (!result)
            m_timeReferenceRow = combo("timeReference", kStrTimeReference, o.geoTimeReference);
        AddDecimationRows(o.geoDecimate, o.geoDecimation);
        break;
    case kExportTemplate:
        m_templateRow = new CHGItmEdit(kStrTemplate, o.templatePath, true, false);
        m_templateRow->m_valueFlags = kTextPathEllipsis;
        grid.InsertItem(m_formatRow, m_templateRow, TVI_LAST);
        break;
    case kExportSbet:
        m_leverArmRow = combo("leverArms", kStrLeverArm, o.sbetLeverArm);
        AddDecimationRows(o.sbetDecimate, o.sbetDecimation);
        break;
    // An unknown format gets no option rows.
    default:
        break;
    }
    grid.Invalidate();
}

// Asks ReadExportTemplate for the template at the current path on every call.
std::string CSimpleExporterForm::GetTemplateExtension() const
{
    return ReadExportTemplate(m_settings.options.templatePath).extension;
}

std::string CSimpleExporterForm::GetTemplatePrimaryChannel() const
{
    return ReadExportTemplate(m_settings.options.templatePath).primaryChannel;
}

// The template is read only in template format; every other format derives its extension from the
// format and the geographic file format.
std::string CSimpleExporterForm::GetFormatExtension() const
{
    const SExporterOptions& o = m_settings.options;
    return ExportFormatExtension(o.format, o.geoFileFormat,
                                 o.format == kExportTemplate ? GetTemplateExtension() : std::string());
}

// Rebuilds the whole target name from the current target text, the saved folder, the source path
// and the extension; it needs both rows, so it does nothing before BuildGrid has made them.
void CSimpleExporterForm::UpdateTargetName()
{
    if (!m_targetRow || !m_sourceRow)
        return;
    m_targetRow->SetValueText(MakeExportTargetName(m_targetRow->GetValueText(), m_settings.targetFolder,
                                                   m_sourceRow->GetValueText(), GetFormatExtension()));
    if (m_grid)
        m_grid->Invalidate();
}

// Keeps the target name and swaps only its extension; it is used when the format, geographic file
// format or template changes but the source stays the same.
void CSimpleExporterForm::UpdateTargetExtension()
{
    if (!m_targetRow)
        return;
    m_targetRow->SetValueText(ReplaceExportTargetExtension(m_targetRow->GetValueText(), GetFormatExtension()));
    if (m_grid)
        m_grid->Invalidate();
}

void CSimpleExporterForm::Warn(int messageId) const
{
    m_context.services->ShowMessage(messageId, MessageIcon::Warning);
}

// Returns a reference to the decimate field of the current format: geographic, SBET, else KML.
// Text and template formats build no decimate row, so they never reach this through the grid.
int& CSimpleExporterForm::CurrentDecimate()
{
    SExporterOptions& o = m_settings.options;
    return o.format == kExportGeographic ? o.geoDecimate : o.format == kExportSbet ? o.sbetDecimate : o.kmlDecimate;
}

int& CSimpleExporterForm::CurrentDecimation()
{
    SExporterOptions& o = m_settings.options;
    return o.format == kExportGeographic ? o.geoDecimation
           : o.format == kExportSbet     ? o.sbetDecimation
                                         : o.kmlDecimation;
}

// Answers false to refuse the text. Cancelled edits and missing items are refused. Only the
// decimation value and template rows are checked, and a non-zero message id from either check is
// shown as a warning and refuses the edit. The parsed value is discarded here and read again in
// OnItemChanged.
bool CSimpleExporterForm::OnItemChanging(CHGItem* item, bool cancel, std::string& text)
{
    if (cancel || item == nullptr)
        return false;
    int refused = 0;
    if (item == m_valueRow) {
        int value = 0;
        refused = CheckDecimationValue(text, value);
    } else if (item == m_templateRow) {
        refused = CheckTemplateFile(text);
    }
    // The number rows have read their text already; one that did not read never comes here.
    if (refused != 0) {
        Warn(refused);
        return false;
    }
    return true;
}

// Finds the edited row by pointer identity and writes its value into the options; the index helper
// is used only on combo rows.
void CSimpleExporterForm::OnItemChanged(CHGItem* item)
{
    if (item == nullptr)
        return;
    SExporterOptions& o = m_settings.options;
    auto index = [](CHGItem* row) { return static_cast<CHGItmCombo*>(row)->GetCurSel(); };
    if (item == m_formatRow) {
        // Not forced, so choosing the format that is already built changes nothing.
        SetFormat(m_formatRow->GetCurSel());
        // SBET needs a result source, so switching to it from another source moves the source to
        // the result and rebuilds the whole target name; other switches change only the extension.
        if (o.format == kExportSbet && !o.SourceIsResult()) {
            o.sourceIndex = kExportSourceResult;
            m_sourceRow->SetValueText(SourcePathOf(kExportSourceResult));
            UpdateTargetName();
        } else {
            UpdateTargetExtension();
        }
    } else if (item == m_printHeaderRow) {
        o.printHeader = index(item);
    } else if (item == m_imuFramesRow) {
        o.includeImuFrames = index(item);
    } else if (item == m_channelRow) {
        (o.format == kExportGeographic ? o.geoChannel : o.kmlChannel) = index(item);
    } else if (item == m_showTimeRow) {
        o.kmlShowTime = index(item);
    } else if (item == m_timeReferenceRow) {
        (o.format == kExportGeographic ? o.geoTimeReference : o.kmlTimeReference) = index(item);
    } else if (item == m_leverArmRow) {
        (o.format == kExportGeographic ? o.geoLeverArm : o.format == kExportSbet ? o.sbetLeverArm : o.kmlLeverArm) =
            index(item);
    } else if (item == m_drawTrackRow) {
        o.drawTrack = index(item);
        // Choosing Yes (0) adds the colour row if it is missing and No removes it; the pointer is
        // cleared before the row is deleted so it never points at a removed row.
        if (o.drawTrack == 0 && !m_trackColorRow) {
            m_trackColorRow = AddColorRow(m_drawTrackRow, kStrTrackColor, o.trackColor);
        } else if (o.drawTrack != 0 && m_trackColorRow) {
            CHGItem* row = m_trackColorRow;
            m_trackColorRow = nullptr;
            m_grid->DeleteItem(row);
        }
        m_grid->Invalidate();
    } else if (item == m_trackColorRow) {
        o.trackColor = m_trackColorRow->GetColorText();
    } else if (item == m_pointColorRow) {
        o.pointColor = m_pointColorRow->GetColorText();
    } else if (item == m_pointColorModeRow) {
        o.pointColorMode = index(item);
        if (o.pointColorMode == 1 && !m_pointColorRow) {
            m_pointColorRow = AddColorRow(m_pointColorModeRow, kStrPointColor, o.pointColor);
        } else if (o.pointColorMode != 1 && m_pointColorRow) {
            CHGItem* row = m_pointColorRow;
            m_pointColorRow = nullptr;
            m_grid->DeleteItem(row);
        }
        m_grid->Invalidate();
    } else if (item == m_altitudeModeRow) {
        o.altitudeMode = index(item);
        m_scaleFactorRow->m_readOnly = m_altitudeOffsetRow->m_readOnly = o.altitudeMode == 0;
        m_grid->Invalidate();
    } else if (item == m_scaleFactorRow) {
        // Numeric rows have already parsed their text into m_value by the time this runs.
        o.altitudeScaleFactor = m_scaleFactorRow->m_value;
    } else if (item == m_altitudeOffsetRow) {
        o.altitudeOffset = m_altitudeOffsetRow->m_value;
    } else if (item == m_decimateRow) {
        CurrentDecimate() = index(item);
        m_valueRow->m_readOnly = CurrentDecimate() != 0;
        m_grid->Invalidate();
    } else if (item == m_valueRow) {
        // The text passed OnItemChanging's check; if it still fails to parse, the stored
        // decimation is left unchanged.
        std::int32_t value = 0;
        if (ParseLong(m_valueRow->GetValueText(), value))
            CurrentDecimation() = value;
    } else if (item == m_fileFormatRow) {
        o.geoFileFormat = index(item);
        UpdateTargetExtension();
    } else if (item == m_templateRow) {
        o.templatePath = m_templateRow->GetValueText();
        UpdateTargetExtension();
    } else if (item == m_sourceRow) {
        // A typed source is taken as the same file chosen in the list would be.
        ApplySource(SourceIndexOf(m_sourceRow->GetValueText()));
    } else if (item == m_fromRow) {
        o.from = m_fromRow->GetValue();
    } else if (item == m_toRow) {
        o.to = m_toRow->GetValue();
    }
}

// BrowseSource sets the source row itself and answers false; the target and template browsers pass
// the chosen path back through text and answer true.
bool CSimpleExporterForm::OnItemButton(std::string& text, CHGItem* item)
{
    if (item == m_sourceRow)
        return BrowseSource();
    if (item == m_targetRow)
        return BrowseTarget(text);
    if (item == m_templateRow)
        return BrowseTemplate(text);
    return false;
}

bool CSimpleExporterForm::BrowseSource()
{
    SExporterOptions& o = m_settings.options;
    Dialogue_Velmar::CDataFileChooserArguments arguments;
    arguments.parameters = &m_parameters;
    arguments.rowIndex = o.sourceIndex;
    // Nothing changes when the chooser is cancelled, returns no file, or returns the file that is
    // already the source.
    if (!m_context.services->RunDialog(Dialogue_Velmar::IDD_DATA_FILE_CHOOSER, arguments) || !arguments.dataFile ||
        arguments.dataFile == ExportSourceFile(m_parameters, o.sourceIndex))
        return false;
    m_sourceRow->SetValueText(arguments.dataFile->m_path);
    // The chooser writes its selection back into rowIndex, which becomes the new source index.
    ApplySource(arguments.rowIndex);
    return false;
}

// A path is matched against every source by text or as the same file on disk. An unmatched path is
// classified by its extension, ignoring case: "run.VELOUT" gives the result, and anything else
// gives the input.
int CSimpleExporterForm::SourceIndexOf(const std::string& path) const
{
    const int files = kExportSourceFirstAiding + static_cast<int>(m_parameters.m_externalDataFiles.size());
    for (int index = 0; index < files; ++index) {
        const Metier_Velmar::CVlmDataFile* file = ExportSourceFile(m_parameters, index);
        if (file != nullptr && (file->m_path == path || platform::IsSameFile(file->m_path, path)))
            return index;
    }
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".velout" ? kExportSourceResult : kExportSourceInput;
}

// SBET with a source that is not the result falls back to text format. Otherwise the rows are
// rebuilt when the source moves to or from the result, or, in text format, to or from the input.
// For example, going from the input to an aiding file in text format rebuilds the rows and drops
// the IMU frames row.
void CSimpleExporterForm::ApplySource(int sourceIndex)
{
    SExporterOptions& o = m_settings.options;
    const int old = o.sourceIndex;
    const bool wasResult = old == kExportSourceResult;
    o.sourceIndex = sourceIndex;
    const bool isResult = o.SourceIsResult();
    const bool inputChanged = (old == kExportSourceInput) != (o.sourceIndex == kExportSourceInput);
    if (o.format == kExportSbet && !isResult) {
        // The combo is set first so that it shows the format SetFormat is about to build.
        m_formatRow->SetCurSel(kExportText);
        SetFormat(kExportText);
    } else if (wasResult || isResult || (o.format == kExportText && inputChanged)) {
        // The rows that depend on the source: channel or lever arm, time reference, IMU frames.
        SetFormat(o.format, true);
    }
    // The target name always follows the new source path.
    UpdateTargetName();
}

// Picks the save dialog's filter entry by format; geographic file format 1 picks entry 2, format 2
// picks entry 4, and any other picks entry 3. A cancelled dialog leaves text unchanged but still
// answers true.
bool CSimpleExporterForm::BrowseTarget(std::string& text)
{
    const SExporterOptions& o = m_settings.options;
    Outils_Application::FileDialogOptions options;
    options.initialPath = m_targetRow->GetValueText();
    options.initialFolder = FolderOf(options.initialPath);
    options.filter = LoadString(kStrTargetFilter);
    options.overwritePrompt = true;
    options.defaultExtension = GetFormatExtension();
    switch (o.format) {
    case kExportKml:
        options.filterIndex = 2;
        break;
    case kExportGeographic:
        options.filterIndex = o.geoFileFormat == 1 ? 2 : o.geoFileFormat == 2 ? 4 : 3;
        break;
    case kExportTemplate:
        options.filterIndex = 6;
        break;
    case kExportSbet:
        options.filterIndex = 5;
        break;
    default:
        options.filterIndex = 1;
        break;
    }
    if (auto chosen = m_context.services->ChooseFileToSave(options))
        text = *chosen;
    return true;
}

bool CSimpleExporterForm::BrowseTemplate(std::string& text)
{
    Outils_Application::FileDialogOptions options;
    options.initialPath = m_templateRow->GetValueText();
    options.initialFolder = FolderOf(options.initialPath);
    options.filter = LoadString(kStrTemplateFilter);
    options.defaultExtension = LoadString(kStrTemplateExtension);
    // Only an existing template file can be chosen.
    options.fileMustExist = true;
    if (auto chosen = m_context.services->ChooseFileToOpen(options))
        text = *chosen;
    return true;
}

// The same button starts a run and stops it. CheckExportStart asks its questions through the
// callback, which counts only OK as yes. A positive result is a message id shown as a warning, a
// negative one refuses without a warning, and zero starts the child.
void CSimpleExporterForm::OnStartButton()
{
    if (m_run.IsRunning()) {
        m_run.Stop();
        return;
    }
    const std::string source = m_sourceRow ? m_sourceRow->GetValueText() : std::string();
    const std::string target = m_targetRow ? m_targetRow->GetValueText() : std::string();
    const int refused = CheckExportStart(m_settings.options, source, target, [this](int question) {
        return m_context.services->ShowMessage(question, MessageIcon::Question, MessageButtons::OkCancel) ==
               MessageAnswer::Ok;
    });
    if (refused > 0)
        Warn(refused);
    if (refused != 0)
        return;
    StartChild();
}

// Holds the wait cursor for the whole call and refuses while a child still runs.
bool CSimpleExporterForm::StartChild()
{
    Outils_Application::CWaitCursor wait(*m_context.services);
    if (m_run.ChildRuns())
        return false;
    const SExporterOptions& o = m_settings.options;
    // Only template exports have a primary channel, which the time offset takes into account.
    const std::string primaryChannel = o.format == kExportTemplate ? GetTemplatePrimaryChannel() : std::string();
    const Outils_Temps::CDateTimeSpan offset = ExportTimeOffset(m_parameters, o, primaryChannel);
    // A default date is passed when the simulation's time origin is unknown.
    const Outils_Temps::CDateTime startDate =
        m_parameters.m_timeOriginKnown ? m_parameters.m_timeOrigin : Outils_Temps::CDateTime();
    const std::string program = ToolProgramPath(m_context, ExporterProgramKey(o.format, o.SourceIsResult()));
    // The target is kept for this run so that OnTimer opens and reports the file that was actually
    // written, even if the row is edited during the run.
    m_runTarget = m_targetRow->GetValueText();
    return m_run.Start(
        BuildExporterArguments(program, o, offset, startDate, m_sourceRow->GetValueText(), m_runTarget));
}

// Does nothing until the run has ended; a failed run stops here because the run itself has already
// shown its failure lines.
void CSimpleExporterForm::OnTimer()
{
    SConverterRunOutcome outcome;
    if (!m_run.OnTimer(outcome) || outcome.failed)
        return;
    // A stopped export has said what its target holds; a whole one is said here.
    if (outcome.completed) {
        const std::string line = FormatOutputLine(0, Outils_Application::FormatMessageText(kStrExportCompleted, {m_runTarget}));
        m_run.Output(line);
        m_window.SetStatusText(line, false);
    }
    // An export stopped before it wrote anything may leave nothing to open.
    if (m_settings.openAtEnd && (outcome.completed || PathExists(m_runTarget)) && !m_window.OpenFile(m_runTarget))
        Warn(kMsgOpenResultFailed);
    // The dialog closes at end after both complete and stopped runs.
    if (m_settings.closeAtEnd)
        m_window.EndDialog(IDOK);
}

bool CSimpleExporterForm::CanClose()
{
    return m_run.CanClose(kMsgExportMustStop);
}

// The target folder is taken from the target row before the settings are written; the label column
// width is saved only when a grid is attached.
void CSimpleExporterForm::SaveSettings(int width, int height)
{
    auto& section = *m_context.configuration->m_simpleExporter;
    if (m_targetRow)
        m_settings.targetFolder = FolderOf(m_targetRow->GetValueText());
    WriteExporterSettings(section, m_settings);
    SetInt(*section.m_width, width);
    SetInt(*section.m_height, height);
    if (m_grid)
        SetInt(*section.m_firstColumnWidth, m_grid->GetLabelColumnWidth());
}

} // namespace Application_Velmar
