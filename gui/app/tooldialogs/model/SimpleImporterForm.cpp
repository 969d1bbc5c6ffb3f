/*
 * Backs the import dialog's grid. The constructor names the target after the source and gives the
 * run its importer process. Init connects the grid callbacks, reads the "simpleImporter" settings
 * into m_options and only then builds the rows, so each row starts from a stored value. Edits go
 * through OnItemChanging, which checks typed text into m_options, and OnItemChanged, which copies
 * combo choices. OnStartButton either cancels a running import or checks the inputs and starts the
 * importer. OnTimer waits for the run's outcome, removes a target written by a cancelled or failed
 * run and closes the dialog. SaveSettings writes the options and window geometry back.
 */
#include "gui/app/tooldialogs/model/SimpleImporterForm.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "adaptors/text/NumberText.h"
#include "common/types/NumberParsers.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/grid/model/HGItmComboCtrl.h"
#include "gui/grid/model/HGItmEdit.h"
#include "gui/grid/model/HGItmSection.h"
#include "gui/grid/model/HierarchicalGrid.h"
#include "gui/core/StringTable.h"
#include "gui/core/UiServices.h"
#include "gui/tools/ImporterChecks.h"
#include "gui/tools/OutputLine.h"
#include "gui/tools/ToolMessages.h"
#include "gui/tools/ToolPath.h"
#include "gui/app/tooldialogs/model/ConverterDialogWindow.h"
#include "gui/app/tooldialogs/model/ConverterGrid.h"

#include <chrono>
#include <filesystem>

namespace Application_Velmar {

using namespace Outils_Controles_HierarchicalGrid;
using Application::GetInt;
using Application::SetBool;
using Application::SetInt;
using Application::SetString;
using Application::SetUInt;
using Metier_UserInterface_Text::CDateTimeAdaptor;
using Outils_Application::LoadString;
using Outils_Application::MessageAnswer;
using Outils_Application::MessageButtons;
using Outils_Application::MessageIcon;
using Outils_Temps::CDateTime;

namespace {

// Texts of the dialog.
enum : int {
    kStrGeneral = 711,
    kStrSource = 712,
    kStrTarget = 521,
    kStrFormat = 714,
    kStrSkip = 724,
    kStrStopAt = 725,
    kStrDate = 726,
    kStrBeacon = 727,
    kStrStart = 734,
    kStrCancel = 735,
    kStrChecksum = 740,
    kStrIgnore = 741,
    kStrVerify = 742,
    kStrNo = 743,
    kStrYes = 744,
    kStrDecipher = 745,
    kStrEquipment = 747,
    kStrClockCycle = 748,
    // Loaded both as the extension given to the target in the constructor and as the save dialog's
    // default extension.
    kStrVelinExtension = 750,
    kStrInputFilter = 307,
};

// A default adaptor with time hidden, not the application's, so the dates kept in the settings use
// one notation whatever adaptor the context carries.
CDateTimeAdaptor SettingDates()
{
    CDateTimeAdaptor dates;
    dates.SetShowTime(false);
    return dates;
}

// The current system_clock time floored to whole days gives today's UTC calendar date, and the
// time fields are set to midnight.
CDateTime TodayUtc()
{
    using namespace std::chrono;
    const auto days = floor<std::chrono::days>(system_clock::now());
    const year_month_day date{days};
    CDateTime today;
    today.SetDateTime(static_cast<std::uint16_t>(static_cast<int>(date.year())),
                      static_cast<std::uint16_t>(static_cast<unsigned>(date.month())),
                      static_cast<std::uint16_t>(static_cast<unsigned>(date.day())), 0, 0, 0);
    return today;
}

// Empty text, a leading minus and text the parser refuses all give 0. The minus is refused before
// parsing so negative text never reaches an unsigned parse.
std::uint32_t ReadUnsigned(const Application::CXmlConfigValue& value)
{
    std::uint32_t number = 0;
    const std::string text = value.ReadTrimmedText();
    if (!text.empty() && text.front() != '-' && ParseUnsignedLong(text, number, 10))
        return number;
    return 0;
}

// 0 is shown as an empty row, and ReadUnsigned reads empty text back as 0, so an unset skip or
// stop-at bound stays blank.
std::string UnsignedText(std::uint32_t value)
{
    return value == 0 ? std::string() : std::to_string(value);
}

} // namespace

std::string FormatSettingDate(const CDateTime& date)
{
    std::string text;
    SettingDates().Format(date, text);
    return text;
}

// Text that does not parse (empty, or written in another notation) gives today's date instead of
// failing.
CDateTime ParseSettingDate(const std::string& text)
{
    CDateTime date;
    if (SettingDates().Parse(text, date))
        return date;
    return TodayUtc();
}

// The run gets the messages for a failed launch and a frozen importer, plus the labels the Start
// button switches between.
CSimpleImporterForm::CSimpleImporterForm(std::string source, int importerKind, const SToolDialogContext& context,
                                         IConverterDialogWindow& window, Outils_Application::IUiDispatcher* dispatcher)
    : m_source(std::move(source)),
      m_context(context),
      m_window(window),
      m_run(context, window, dispatcher, {kMsgImportLaunchFailed, kMsgImportFrozen, kStrCancel, kStrStart})
{
    // replace_extension swaps only the last extension: "logs/run.bin" becomes "logs/run" plus the
    // loaded extension, and a source without an extension just gets it appended.
    m_target = std::filesystem::path(m_source).replace_extension(LoadString(kStrVelinExtension)).string();
    m_options.kind = importerKind;
    m_options.expertMode = context.expertMode;
    m_run.MakeProcess<CProcessSimpleImporter>();
}

int CSimpleImporterForm::GetConfiguredWidth() const
{
    return GetInt(*m_context.configuration->m_simpleImporter->m_width);
}

int CSimpleImporterForm::GetConfiguredHeight() const
{
    return GetInt(*m_context.configuration->m_simpleImporter->m_height);
}

// ReadSettings must precede BuildGrid because the rows are created from m_options.
void CSimpleImporterForm::Init(CHierarchicalGrid& grid)
{
    m_grid = &grid;
    grid.SetItemChangingCallback(
        [this](CHGItem* item, bool cancel, std::string& text) { return OnItemChanging(item, cancel, text); });
    grid.SetItemChangedCallback([this](CHGItem* item) { OnItemChanged(item); });
    grid.SetItemButtonCallback([this](std::string& text, CHGItem* item) { return OnItemButton(text, item); });
    SetUpConverterGrid(grid, GetInt(*m_context.configuration->m_simpleImporter->m_firstColumnWidth),
                       m_context.services);
    ReadSettings();
    BuildGrid();
}

void CSimpleImporterForm::DetachGrid()
{
    DetachConverterGrid(m_grid);
}

// The checksum option is read only in expert mode, the only mode in which BuildGrid shows its row
// and SaveSettings writes it. Both dates go through ParseSettingDate, so a missing date becomes
// today.
void CSimpleImporterForm::ReadSettings()
{
    const auto& settings = *m_context.configuration->m_simpleImporter;
    m_options.beaconNumber = GetInt(*settings.m_vexa->m_beaconNumber);
    m_options.skip = ReadUnsigned(*settings.m_postproTavix->m_skip);
    m_options.stopAt = ReadUnsigned(*settings.m_postproTavix->m_stopAt);
    if (m_context.expertMode)
        m_options.verifyChecksum = settings.m_nmea->m_verifyChecksum->GetBool() ? 1 : 0;
    m_options.decipher = settings.m_postproTavix->m_decipher->GetBool() ? 1 : 0;
    m_options.equipmentType = GetInt(*settings.m_decodedTavix->m_equipmentType);
    m_options.clockCycle = GetInt(*settings.m_decodedTavix->m_clockCycle);
    m_options.rawLogDate = ParseSettingDate(settings.m_postproTavix->m_date->ReadTrimmedText());
    m_options.decodedLogDate = ParseSettingDate(settings.m_decodedTavix->m_date->ReadTrimmedText());
}

// Uses the context's date adaptor when there is one and a default one otherwise; the time part is
// hidden in both cases.
CDateTimeAdaptor CSimpleImporterForm::RowDateAdaptor() const
{
    CDateTimeAdaptor dates = m_context.adaptors ? CDateTimeAdaptor(m_context.adaptors->GetDateTimeAdaptor())
                                                : CDateTimeAdaptor();
    dates.SetShowTime(false);
    return dates;
}

std::string CSimpleImporterForm::FormatDate(const CDateTime& date) const
{
    std::string text;
    RowDateAdaptor().Format(date, text);
    return text;
}

// Kinds outside 0-9 are reset to 0 before the format text is looked up. Only kinds 0, 1, 3 and 5
// get option rows under Format; any other kind shows just the general section and the format row.
void CSimpleImporterForm::BuildGrid()
{
    CHierarchicalGrid& grid = *m_grid;
    if (m_options.kind < 0 || m_options.kind > 9)
        m_options.kind = 0;
    CHGItmComboCtrl* checksum = grid.ProvideChoiceList("checksum", {kStrIgnore, kStrVerify});
    CHGItmComboCtrl* noYes = grid.ProvideChoiceList("noYes", {kStrNo, kStrYes});
    CHGItmComboCtrl* equipment = grid.ProvideChoiceList("equipmentType",
                                            {231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244,
                                             245, 246});

    m_generalRow = new CHGItmSection(kStrGeneral);
    grid.InsertItem(TVI_ROOT, m_generalRow, TVI_LAST);
    m_sourceRow = new CHGItmEdit(kStrSource, m_source, false, true);
    m_sourceRow->m_valueFlags = kTextPathEllipsis;
    grid.InsertItem(m_generalRow, m_sourceRow, TVI_LAST);
    m_targetRow = new CHGItmEdit(kStrTarget, m_target, true, false);
    m_targetRow->m_valueFlags = kTextPathEllipsis;
    grid.InsertItem(m_generalRow, m_targetRow, TVI_LAST);

    m_formatRow = new CHGItmStatic(kStrFormat, LoadString(ImporterFormatTextId(m_options.kind)));
    m_formatRow->m_bold = true;
    grid.InsertItem(TVI_ROOT, m_formatRow, TVI_LAST);
    auto add = [&](CHGItem* row) { grid.InsertItem(m_formatRow, row, TVI_LAST); };
    switch (m_options.kind) {
    case 0:
        if (m_context.expertMode) {
            m_checksumRow = new CHGItmCombo(checksum, kStrChecksum, m_options.verifyChecksum);
            add(m_checksumRow);
        }
        break;
    case 1:
        m_beaconRow = new CHGItmEdit(kStrBeacon, std::to_string(m_options.beaconNumber));
        add(m_beaconRow);
        break;
    case 3:
        m_skipRow = new CHGItmEdit(kStrSkip, UnsignedText(m_options.skip));
        add(m_skipRow);
        m_stopAtRow = new CHGItmEdit(kStrStopAt, UnsignedText(m_options.stopAt));
        add(m_stopAtRow);
        m_rawDateRow = new CHGItmEdit(kStrDate, FormatDate(m_options.rawLogDate));
        add(m_rawDateRow);
        m_decipherRow = new CHGItmCombo(noYes, kStrDecipher, m_options.decipher);
        add(m_decipherRow);
        break;
    case 5:
        // The equipment list starts at type 1, so the combo index is the type minus one: type 3
        // selects the third entry, and OnItemChanged adds the one back.
        m_equipmentRow = new CHGItmCombo(equipment, kStrEquipment, m_options.equipmentType - 1);
        add(m_equipmentRow);
        m_decodedDateRow = new CHGItmEdit(kStrDate, FormatDate(m_options.decodedLogDate));
        add(m_decodedDateRow);
        m_clockCycleRow = new CHGItmEdit(kStrClockCycle, std::to_string(m_options.clockCycle));
        add(m_clockCycleRow);
        break;
    default:
        break;
    }
}

void CSimpleImporterForm::Warn(int messageId) const
{
    m_context.services->ShowMessage(messageId, MessageIcon::Warning);
}

// Returns true to accept the text. The target is taken as typed. Checked rows parse straight into
// m_options, and a non-zero result is the warning message to show before the edit is refused.
// Combo rows are accepted here and read in OnItemChanged, and any other row is refused.
bool CSimpleImporterForm::OnItemChanging(CHGItem* item, bool cancel, std::string& text)
{
    if (cancel || item == nullptr)
        return false;
    int refused = 0;
    if (item == m_targetRow) {
        m_target = text;
    } else if (item == m_beaconRow) {
        refused = CheckBeaconNumber(text, m_options.beaconNumber);
    } else if (item == m_skipRow || item == m_stopAtRow) {
        // The same check serves both bounds; the flag tells it which one it is reading and where
        // to store the number.
        const bool stopAt = item == m_stopAtRow;
        refused = CheckPeriodBound(text, stopAt, stopAt ? m_options.stopAt : m_options.skip);
    } else if (item == m_rawDateRow) {
        refused = CheckImporterDate(text, RowDateAdaptor(), m_options.rawLogDate);
    } else if (item == m_decodedDateRow) {
        refused = CheckImporterDate(text, RowDateAdaptor(), m_options.decodedLogDate);
    } else if (item == m_clockCycleRow) {
        refused = CheckClockCycle(text, m_options.clockCycle);
    } else if (item != m_checksumRow && item != m_decipherRow && item != m_equipmentRow) {
        return false;
    }
    if (refused != 0) {
        Warn(refused);
        return false;
    }
    return true;
}

// Combo choices are copied after the change, when GetCurSel already holds the new index.
void CSimpleImporterForm::OnItemChanged(CHGItem* item)
{
    if (item == nullptr)
        return;
    if (item == m_checksumRow)
        m_options.verifyChecksum = m_checksumRow->GetCurSel();
    else if (item == m_decipherRow)
        m_options.decipher = m_decipherRow->GetCurSel();
    else if (item == m_equipmentRow)
        m_options.equipmentType = m_equipmentRow->GetCurSel() + 1;
}

// Only the target row has a browse button. The call returns true even when the dialog is
// dismissed, in which case the text is left as it was.
bool CSimpleImporterForm::OnItemButton(std::string& text, CHGItem* item)
{
    if (item != m_targetRow)
        return false;
    Outils_Application::FileDialogOptions options;
    options.initialPath = m_targetRow->GetValueText();
    options.initialFolder = FolderOf(options.initialPath);
    options.filter = LoadString(kStrInputFilter);
    options.defaultExtension = LoadString(kStrVelinExtension);
    options.overwritePrompt = true;
    if (auto chosen = m_context.services->ChooseFileToSave(options))
        text = *chosen;
    return true;
}

void CSimpleImporterForm::OnStartButton()
{
    // While a run is active the button acts as Cancel: the cancel request is recorded before the
    // run is stopped.
    if (m_run.IsRunning()) {
        m_run.RequestCancel();
        m_run.Stop();
        return;
    }
    // The rows are read when present, since they hold what the user typed; the stored strings are
    // used when the grid has no such row.
    const std::string source = m_sourceRow ? m_sourceRow->GetValueText() : m_source;
    const std::string target = m_targetRow ? m_targetRow->GetValueText() : m_target;
    // The callback lets the check ask questions, with Ok meaning go on. A positive result is a
    // warning to show, and a negative one stops the start silently.
    const int refused = CheckImportStart(m_options.kind, source, target, m_options.skip, m_options.stopAt,
                                         [this](int question) {
                                             return m_context.services->ShowMessage(question, MessageIcon::Question,
                                                                                    MessageButtons::OkCancel) ==
                                                    MessageAnswer::Ok;
                                         });
    if (refused > 0)
        Warn(refused);
    if (refused != 0)
        return;
    StartChild();
}

// The wait cursor lasts for the whole call. A second start is refused while a child process still
// runs.
bool CSimpleImporterForm::StartChild()
{
    Outils_Application::CWaitCursor wait(*m_context.services);
    if (m_run.ChildRuns())
        return false;
    const std::string source = m_sourceRow ? m_sourceRow->GetValueText() : m_source;
    m_target = m_targetRow ? m_targetRow->GetValueText() : m_target;
    const std::string program = ToolProgramPath(m_context, ImporterProgramKey(m_options.kind));
    const auto argv = BuildImporterArguments(program, m_options, source, m_target);
    // The importer replaces the old target only with a whole new file: it stays until then.
    return m_run.Start(argv, [this] {
        m_runTarget = m_target;
        platform::QueryPathStatus(m_runTarget, m_earlierTarget);
    });
}

// Nothing happens until the run reports an outcome, so this can be called on every tick.
void CSimpleImporterForm::OnTimer()
{
    SConverterRunOutcome outcome;
    if (!m_run.OnTimer(outcome))
        return;
    // A cancelled or failed run leaves no partial file, and the file that was there before it
    // stays when the importer did not replace it; the target of the run is the one handed back,
    // whatever the row says by now.
    m_target = m_runTarget;
    const bool dropped = outcome.cancelRequested || outcome.failed;
    platform::SPathStatus now;
    // The target counts as written when a file exists now and either nothing was there before or
    // its status has changed. For example, an earlier file left untouched is not removed.
    const bool replaced = platform::QueryPathStatus(m_runTarget, now) &&
                          !(m_earlierTarget.exists && now.IsUnchanged(m_earlierTarget));
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing. The cancellation line is
    // written only when the removal succeeded on a cancelled run, not a failed one.
    if (dropped && replaced && std::filesystem::remove(m_runTarget, ignored) && !outcome.failed)
        m_run.Output(FormatOutputLine(0, Outils_Application::FormatMessageText(kStrImportCancelled, {m_runTarget})));
    // A cancelled or failed run closes the dialog as cancelled; any other outcome closes it as
    // confirmed.
    m_window.EndDialog(dropped ? IDCANCEL : IDOK);
}

bool CSimpleImporterForm::CanClose()
{
    return m_run.CanClose(kMsgImportMustStop);
}

// Mirrors ReadSettings key for key, so the checksum is written only in expert mode. The label
// column width is saved only while a grid is attached.
void CSimpleImporterForm::SaveSettings(int width, int height)
{
    auto& settings = *m_context.configuration->m_simpleImporter;
    SetInt(*settings.m_vexa->m_beaconNumber, m_options.beaconNumber);
    SetUInt(*settings.m_postproTavix->m_skip, m_options.skip);
    SetUInt(*settings.m_postproTavix->m_stopAt, m_options.stopAt);
    SetString(*settings.m_postproTavix->m_date, FormatSettingDate(m_options.rawLogDate));
    if (m_context.expertMode)
        SetBool(*settings.m_nmea->m_verifyChecksum, m_options.verifyChecksum != 0);
    SetBool(*settings.m_postproTavix->m_decipher, m_options.decipher != 0);
    SetInt(*settings.m_decodedTavix->m_equipmentType, m_options.equipmentType);
    SetString(*settings.m_decodedTavix->m_date, FormatSettingDate(m_options.decodedLogDate));
    SetInt(*settings.m_decodedTavix->m_clockCycle, m_options.clockCycle);
    SetInt(*settings.m_width, width);
    SetInt(*settings.m_height, height);
    if (m_grid)
        SetInt(*settings.m_firstColumnWidth, m_grid->GetLabelColumnWidth());
}

} // namespace Application_Velmar
