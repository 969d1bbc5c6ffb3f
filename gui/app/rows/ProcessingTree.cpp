/*
 * Keeps the processing grid's rows in step with the document's project. It registers as a view and
 * rebuilds all rows from the simulation parameters. On each update hint it then adds, refreshes or
 * removes single rows and recolours bad parameters. Top-level rows are held as member pointers.
 * Sensors, ZUPTs, output rates and altitude modes each sit under a collection section made on its
 * first row and deleted when it empties. A generation number taken whenever the rows are cleared
 * tells whether they still belong to the document's current project. The tree also drives the
 * process button, polling the run on a timer.
 */
#include "gui/app/rows/ProcessingTree.h"

#include "gui/app/actions/RejectionActions.h"
#include "gui/app/document/Document.h"
#include "gui/app/document/SimulationRun.h"
#include "gui/app/document/UpdateHint.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/app/rows/ItmDataFiles.h"
#include "gui/app/rows/ItmDateTimeSpanEdit.h"
#include "gui/app/rows/ItmPeriods.h"
#include "gui/app/rows/ItmRejectionGroup.h"
#include "gui/app/rows/ItmSensorKinds.h"
#include "gui/app/rows/ItmSimulationParameters.h"
#include "gui/app/rows/ItmTavixConfiguration.h"
#include "gui/app/rows/ProcessingMenu.h"
#include "gui/core/StringTable.h"
#include "model/parameters/SimulationParameters.h"
#include "model/rejection/Rejection.h"
#include "model/sensors/Sensors.h"

namespace Application_Velmar {

using namespace Metier_Velmar;
using Outils_Controles_HierarchicalGrid::TVI_LAST;
using Outils_Controles_HierarchicalGrid::TVI_ROOT;

namespace {

constexpr int kSensorsCaption = 190;
constexpr int kZuptsCaption = 211;
constexpr int kOutputRatesCaption = 212;
constexpr int kAltitudeModesCaption = 290;

// The sensor row class of hints 36 to 42 (DVL, GPS, USBL, depth, LBL, EM log, odometer).
bool IsRowOfKind(const CItmSensor* row, int hint)
{
    // Any hint not listed answers false, so no row matches it.
    switch (hint) {
    case kHintDvlStdDevInstructionChanged: return dynamic_cast<const CItmSensorDvl*>(row) != nullptr;
    case kHintGpsStdDevInstructionChanged: return dynamic_cast<const CItmSensorGps*>(row) != nullptr;
    case kHintUsblStdDevInstructionChanged: return dynamic_cast<const CItmSensorUsbl*>(row) != nullptr;
    case kHintDepthStdDevInstructionChanged: return dynamic_cast<const CItmSensorDepth*>(row) != nullptr;
    case kHintLblStdDevInstructionChanged: return dynamic_cast<const CItmSensorLbl*>(row) != nullptr;
    case kHintEMLogStdDevInstructionChanged: return dynamic_cast<const CItmSensorEMLog*>(row) != nullptr;
    case kHintOdometerStdDevInstructionChanged: return dynamic_cast<const CItmSensorOdometer*>(row) != nullptr;
    default: return false;
    }
}

// The children of a collection that are rows of class Row.
template <class Row> std::vector<Row*> RowsOf(const CHGItmSection* collection)
{
    // A null collection gives an empty list, so callers can loop over collections not made yet.
    std::vector<Row*> rows;
    if (collection != nullptr)
        for (CHGItem* child : collection->GetChildren())
            if (auto* row = dynamic_cast<Row*>(child))
                rows.push_back(row);
    return rows;
}

} // namespace

CVlmProcessingTree::CVlmProcessingTree(CHierarchicalGrid& grid, const SVlmProjectRowContext& context,
                                       IVlmSimulationRun* run, IVlmProcessingWindow* window)
    : m_grid(grid), m_context(context), m_run(run), m_window(window)
{
    // Registered here and unregistered in the destructor, so the document reaches this tree only
    // while it lives.
    if (m_context.document != nullptr)
        m_context.document->AddView(this);
}

CVlmProcessingTree::~CVlmProcessingTree()
{
    if (m_context.document != nullptr)
        m_context.document->RemoveView(this);
    // The timer is stopped only if this tree started it and OnButtonTimer has not already stopped
    // it.
    if (m_timerRunning && m_window != nullptr)
        m_window->KillButtonTimer();
}

void CVlmProcessingTree::ClearRowPointers()
{
    // The grid has just deleted these rows, so the pointers are cleared to keep every later lookup
    // and refresh off them. The collections are made again on their first new row.
    m_dataFiles = nullptr;
    m_simulationParameters = nullptr;
    m_tavixConfiguration = nullptr;
    m_sensors = nullptr;
    m_zupts = nullptr;
    m_outputRates = nullptr;
    m_altitudeModes = nullptr;
}

void CVlmProcessingTree::ClearRows()
{
    m_grid.DeleteAllItems();
    ClearRowPointers();
    // RowsAreCurrent turns false once the document's generation moves past the one stamped here.
    // Without a document the stamp is 0.
    m_rowsGeneration = m_context.document != nullptr ? m_context.document->GetGeneration() : 0;
}

bool CVlmProcessingTree::RowsAreCurrent() const
{
    // Without a document there is nothing to go stale, so the rows count as current.
    return m_context.document == nullptr || m_context.document->GetGeneration() == m_rowsGeneration;
}

void CVlmProcessingTree::OnInitialUpdate()
{
    const bool hasProject = m_context.HasProject();
    if (m_window != nullptr)
        m_window->ShowView(hasProject);
    if (!hasProject) {
        ClearRows();
        return;
    }
    RebuildRows();
    // Each collection's child rows start collapsed only here, after the initial build; later
    // rebuilds leave them as inserted.
    for (CHGItmSection* collection : {m_sensors, m_zupts, m_outputRates, m_altitudeModes})
        if (collection != nullptr)
            for (CHGItem* child : collection->GetChildren())
                CollapseRow(child);
    m_grid.UpdateScrollBar();
    if (m_dataFiles != nullptr)
        m_grid.EnsureVisible(m_dataFiles);
    ShowBadParameters();
    m_grid.Invalidate();
}

void CVlmProcessingTree::RebuildRows()
{
    // Clearing first also stamps the generation, so the rows built below count as current.
    ClearRows();
    if (CVlmSimulationParameters* parameters = m_context.Parameters()) {
        m_dataFiles = new CItmDataFiles(parameters, &m_grid, m_context);
        m_simulationParameters = new CItmSimulationParameters(&m_grid, parameters, m_context);
        // A row the grid refuses is deleted at once and its pointer left null; every later use
        // checks for null.
        if (!m_grid.InsertItem(TVI_ROOT, m_simulationParameters, TVI_LAST)) {
            delete m_simulationParameters;
            m_simulationParameters = nullptr;
        }
        // Only a project with an INS configuration gets that section.
        if (parameters->m_insConfiguration) {
            m_tavixConfiguration = new CItmTavixConfiguration(&m_grid, parameters->m_insConfiguration.get(), m_context);
            if (!m_grid.InsertItem(TVI_ROOT, m_tavixConfiguration, TVI_LAST)) {
                delete m_tavixConfiguration;
                m_tavixConfiguration = nullptr;
            }
        }
        // The rows come quietly: each would be shown and selected, and only the last one's
        // place and no selection remain (doing it for every row grows with the square of
        // their count).
        m_rebuilding = true;
        // While m_rebuilding is set, AddCollectionRow only records each added row here.
        m_lastAdded = nullptr;
        for (const auto& sensor : parameters->m_sensors)
            AddSensorRow(sensor.get());
        for (const auto& zupt : parameters->m_zupts)
            AddZuptRow(zupt.get());
        for (const auto& outputRate : parameters->m_outputRates)
            AddOutputRateRow(outputRate.get());
        for (const auto& altitudeMode : parameters->m_altitudeModes)
            AddAltitudeModeRow(altitudeMode.get());
        m_rebuilding = false;
        // Only the last row added is scrolled to, and only once, instead of once per row.
        if (m_lastAdded != nullptr) {
            m_grid.EnsureVisible(m_lastAdded);
            m_lastAdded = nullptr;
        }
    }
    // A rebuild always ends with nothing selected.
    if (m_grid.GetSelectedItem() != nullptr)
        m_grid.SelectItem(nullptr);
}

void CVlmProcessingTree::AddCollectionRow(CHGItmSection*& collection, int captionId, CHGItem* row)
{
    // The collection is made on its first row. If the grid refuses it, both the new collection and
    // the row are deleted, so a caller never keeps the row it passed.
    if (collection == nullptr) {
        collection = new CHGItmSection(captionId);
        if (!m_grid.InsertItem(TVI_ROOT, collection, TVI_LAST)) {
            delete collection;
            collection = nullptr;
            delete row;
            return;
        }
    }
    // A row that cannot be appended is neither shown nor selected.
    if (AppendRow(collection, row) == nullptr)
        return;
    // During a rebuild the row is only remembered, and RebuildRows shows the last one.
    if (m_rebuilding) {
        m_lastAdded = row;
        return;
    }
    // A row added outside a rebuild, such as on an added hint, is scrolled to and selected.
    m_grid.EnsureVisible(row);
    m_grid.SelectItem(row);
}

void CVlmProcessingTree::AddSensorRow(CVlmSensor* sensor)
{
    if (!m_context.HasProject() || sensor == nullptr)
        return;
    // CreateSensorRow picks the row class for the sensor. When it returns null there is no row and
    // no collection is made.
    if (CItmSensor* row = CreateSensorRow(&m_grid, sensor, m_context))
        AddCollectionRow(m_sensors, kSensorsCaption, row);
}

void CVlmProcessingTree::AddZuptRow(CVlmZupt* zupt)
{
    if (m_context.HasProject() && zupt != nullptr)
        AddCollectionRow(m_zupts, kZuptsCaption, new CItmZupt(&m_grid, zupt, m_context));
}

void CVlmProcessingTree::AddOutputRateRow(CVlmOutputRate* outputRate)
{
    if (m_context.HasProject() && outputRate != nullptr)
        AddCollectionRow(m_outputRates, kOutputRatesCaption, new CItmOutputRate(&m_grid, outputRate, m_context));
}

void CVlmProcessingTree::AddAltitudeModeRow(CVlmAltitudeMode* altitudeMode)
{
    const CVlmSimulationParameters* parameters = m_context.Parameters();
    // A land or airborne INS gets no altitude mode rows and no collection, even when the model
    // holds altitude modes.
    if (parameters == nullptr || altitudeMode == nullptr || parameters->IsLandOrAirborneIns())
        return;
    AddCollectionRow(m_altitudeModes, kAltitudeModesCaption, new CItmAltitudeMode(&m_grid, altitudeMode, m_context));
}

template <class Row>
Row* CVlmProcessingTree::FindCollectionRow(CHGItmSection* collection, const Persistance::CObject* object) const
{
    // A linear search over the collection's children of class Row, matching on the identity of the
    // model object. A null object or collection finds nothing.
    if (object == nullptr)
        return nullptr;
    for (Row* row : RowsOf<Row>(collection))
        if (row->GetModelObject() == object)
            return row;
    return nullptr;
}

template <class Row>
void CVlmProcessingTree::RemoveCollectionRow(CHGItmSection*& collection, const Persistance::CObject* object)
{
    Row* row = FindCollectionRow<Row>(collection, object);
    if (row == nullptr)
        return;
    // Deleting the row first lets HasChildren tell whether the collection is now empty.
    m_grid.DeleteItem(row);
    if (!collection->HasChildren()) {
        // The member is nulled before the empty collection is deleted, so the next add of this
        // kind builds a fresh collection.
        CHGItmSection* empty = collection;
        collection = nullptr;
        m_grid.DeleteItem(empty);
    }
}

CItmSensor* CVlmProcessingTree::FindSensorRow(const Persistance::CObject* sensor) const
{
    return FindCollectionRow<CItmSensor>(m_sensors, sensor);
}

CItmSensor* CVlmProcessingTree::FindSensorRowOfInstruction(const Persistance::CObject* instruction) const
{
    // The instruction is alive for hints 4, 5 and 14.
    const auto* rejection = dynamic_cast<const CVlmRejectionInstruction*>(instruction);
    // Only a rejection instruction with a group is looked up. The search goes from the instruction
    // to its group, to the group's owner, then to that owner's sensor row. Any other object finds
    // nothing.
    if (rejection == nullptr || rejection->m_group == nullptr)
        return nullptr;
    return FindSensorRow(rejection->m_group->m_owner);
}

void CVlmProcessingTree::OnUpdate(Application::IDocumentView*, int hint, Persistance::CObject* object)
{
    if (!RowsAreCurrent()) {
        // The project of the rows was dropped (a new or opened one not shown yet): nothing may
        // read them; the rows of the document's project, if any, take their place.
        RebuildRows();
        ShowBadParameters();
        m_grid.Invalidate();
        // After a rebuild, the processing start and end hints still need the button text updated;
        // every other hint is covered by the rebuild.
        if (hint == kHintProcessingStarted || hint == kHintProcessingEnded)
            UpdateProcessButton();
        return;
    }
    // Without a project, only refresh-all does anything, and it clears the rows; other hints are
    // ignored.
    if (!m_context.HasProject()) {
        if (hint == kHintRefreshAll)
            ClearRows();
        return;
    }
    switch (hint) {
    case kHintRefreshAll:
        RebuildRows();
        ShowBadParameters();
        return;
    case kHintProcessingStarted:
    case kHintProcessingEnded:
        UpdateProcessButton();
        return;
    case kHintResultFileNameChanged:
        if (m_dataFiles != nullptr)
            m_dataFiles->Refresh();
        m_grid.Invalidate();
        return;
    default:
        break;
    }
    // A hint that HandleHint does not know changes no row, so colours stay as they are and nothing
    // is redrawn.
    if (!HandleHint(hint, object))
        return;
    ShowBadParameters();
    m_grid.Invalidate();
}

bool CVlmProcessingTree::HandleHint(int hint, Persistance::CObject* object)
{
    switch (hint) {
    case kHintDataFileAdded:
        if (m_dataFiles != nullptr) {
            m_dataFiles->Refresh();
            // The added file's row is selected after the list refresh, when it is found.
            if (CItmDataFile* row = m_dataFiles->FindRow(object)) {
                m_grid.EnsureVisible(row);
                m_grid.SelectItem(row);
            }
        }
        return true;
    case kHintDataFileRemoving:
        if (m_dataFiles != nullptr)
            m_dataFiles->RemoveExternalRow(object);
        return true;
    case kHintSensorAdded:
        AddSensorRow(dynamic_cast<CVlmSensor*>(object));
        return true;
    case kHintRejectionInstructionAdded:
        // The static_casts in these cases hold because a row is returned only after
        // FindSensorRowOfInstruction's dynamic_cast of the same object succeeded.
        if (CItmSensor* row = FindSensorRowOfInstruction(object))
            row->AddRejectionInstruction(static_cast<CVlmRejectionInstruction*>(object));
        return true;
    case kHintRejectionInstructionChanged:
        if (CItmSensor* row = FindSensorRowOfInstruction(object))
            row->UpdateRejectionInstruction(static_cast<CVlmRejectionInstruction*>(object));
        return true;
    case kHintRejectionInstructionRemoving:
        if (CItmSensor* row = FindSensorRowOfInstruction(object))
            row->RemoveRejectionInstruction(static_cast<CVlmRejectionInstruction*>(object));
        return true;
    case kHintSimulationParametersChanged:
        if (m_simulationParameters != nullptr)
            m_simulationParameters->Refresh();
        return true;
    case kHintTavixConfigurationChanged:
        if (m_tavixConfiguration != nullptr)
            m_tavixConfiguration->Refresh();
        return true;
    case kHintDataFileTimeOffsetChanged:
        if (CItmDataFile* row = m_dataFiles != nullptr ? m_dataFiles->FindRow(object) : nullptr)
            row->Refresh();
        return true;
    case kHintSensorTimeOffsetChanged:
        if (CItmSensor* row = FindSensorRow(object))
            row->GetTimeOffsetRow()->SetValue(row->GetSensor()->m_timeOffset);
        return true;
    case kHintSensorSynchronizedOutputChanged:
        // Combo index 0 stands for a synchronized output and 1 for an unsynchronized one.
        if (CItmSensor* row = FindSensorRow(object))
            row->GetSynchronizedOutputRow()->SetCurSel(row->GetSensor()->m_synchronizedOutput ? 0 : 1);
        return true;
    case kHintSensorDataFileChannelChanged:
        if (CItmSensor* row = FindSensorRow(object))
            row->RefreshChannelRows();
        return true;
    case kHintSensorChanged:
        if (CItmSensor* row = FindSensorRow(object))
            row->Refresh();
        return true;
    case kHintSensorRemoved:
        // Removing the last sensor row also deletes the sensors collection.
        RemoveCollectionRow<CItmSensor>(m_sensors, object);
        return true;
    case kHintZuptAdded:
        AddZuptRow(dynamic_cast<CVlmZupt*>(object));
        return true;
    case kHintOutputRateAdded:
        AddOutputRateRow(dynamic_cast<CVlmOutputRate*>(object));
        return true;
    case kHintAltitudeModeAdded:
        AddAltitudeModeRow(dynamic_cast<CVlmAltitudeMode*>(object));
        return true;
    case kHintZuptChanged:
        if (CItmZupt* row = FindCollectionRow<CItmZupt>(m_zupts, object))
            row->Refresh();
        return true;
    case kHintOutputRateChanged:
        if (CItmOutputRate* row = FindCollectionRow<CItmOutputRate>(m_outputRates, object))
            row->Refresh();
        return true;
    case kHintAltitudeModeChanged:
        if (CItmAltitudeMode* row = FindCollectionRow<CItmAltitudeMode>(m_altitudeModes, object))
            row->Refresh();
        return true;
    case kHintZuptRemoved:
        RemoveCollectionRow<CItmZupt>(m_zupts, object);
        return true;
    case kHintOutputRateRemoved:
        RemoveCollectionRow<CItmOutputRate>(m_outputRates, object);
        return true;
    case kHintAltitudeModeRemoved:
        RemoveCollectionRow<CItmAltitudeMode>(m_altitudeModes, object);
        return true;
    case kHintDvlStdDevInstructionChanged:
    case kHintGpsStdDevInstructionChanged:
    case kHintUsblStdDevInstructionChanged:
    case kHintDepthStdDevInstructionChanged:
    case kHintLblStdDevInstructionChanged:
    case kHintEMLogStdDevInstructionChanged:
    case kHintOdometerStdDevInstructionChanged:
        // Only sensor rows of the hint's kind refresh the instruction; rows of other kinds keep
        // theirs.
        for (CItmSensor* row : RowsOf<CItmSensor>(m_sensors))
            if (IsRowOfKind(row, hint))
                row->RefreshStdDevInstruction(object);
        return true;
    default:
        return false;
    }
}

void CVlmProcessingTree::ShowBadParameters()
{
    const CVlmSimulationParameters* parameters = m_context.Parameters();
    // Stale rows are never coloured, since their model may be gone.
    if (parameters == nullptr || !RowsAreCurrent())
        return;
    RuleViolations violations;
    // Validate collects all the rule violations of the parameters in one pass, and each section
    // then reads the ones that concern it.
    parameters->Validate(violations);
    // Numbers read from a file that the editor would refuse typed, then the rules' rows.
    for (CHGItem* row : {static_cast<CHGItem*>(m_dataFiles), static_cast<CHGItem*>(m_simulationParameters),
                         static_cast<CHGItem*>(m_tavixConfiguration), static_cast<CHGItem*>(m_sensors),
                         static_cast<CHGItem*>(m_zupts), static_cast<CHGItem*>(m_outputRates),
                         static_cast<CHGItem*>(m_altitudeModes)})
        ColourUnusableValues(row, m_context.badParameterColor);
    // Top-level sections show their own violations. For collections, each child row shows its own,
    // while the collection section itself is not asked.
    for (CItmProjectSection* row : {static_cast<CItmProjectSection*>(m_dataFiles),
                                    static_cast<CItmProjectSection*>(m_simulationParameters),
                                    static_cast<CItmProjectSection*>(m_tavixConfiguration)})
        if (row != nullptr)
            row->ShowViolations(violations);
    for (CHGItmSection* collection : {m_sensors, m_zupts, m_outputRates, m_altitudeModes})
        for (CItmProjectSection* row : RowsOf<CItmProjectSection>(collection))
            row->ShowViolations(violations);
}

void CVlmProcessingTree::RefreshAllRows()
{
    if (m_context.document == nullptr)
        return;
    // The wait cursor lasts until the method returns.
    Outils_Application::CWaitCursor wait(m_context.document->GetUiServices());
    // Stale rows are rebuilt first, so the refreshes below read the current project.
    if (!RowsAreCurrent())
        RebuildRows();
    if (m_dataFiles != nullptr)
        m_dataFiles->Refresh();
    if (m_simulationParameters != nullptr)
        m_simulationParameters->Refresh();
    if (m_tavixConfiguration != nullptr)
        m_tavixConfiguration->Refresh();
    for (CHGItmSection* collection : {m_sensors, m_zupts, m_outputRates, m_altitudeModes})
        for (CItmProjectSection* row : RowsOf<CItmProjectSection>(collection))
            row->Refresh();
    m_grid.Invalidate();
}

bool CVlmProcessingTree::CanAddRejectionInstruction() const
{
    if (!m_context.HasProject() || !RowsAreCurrent())
        return false;
    const auto* row = dynamic_cast<const CItmRejectionGroup*>(m_grid.GetSelectedItem());
    // A rejection group can take a new instruction only when it has a group and that group has an
    // owner.
    return row != nullptr && row->GetGroup() != nullptr && row->GetGroup()->m_owner != nullptr;
}

void CVlmProcessingTree::OnAddRejectionInstruction()
{
    if (!CanAddRejectionInstruction())
        return;
    // CanAddRejectionInstruction has just checked that the selected row is a rejection group, so
    // the static_cast holds.
    auto* row = static_cast<CItmRejectionGroup*>(m_grid.GetSelectedItem());
    m_context.document->ExecuteAction(std::make_unique<Application_Velmar_Action::CVlmActAddRejectionInstruction>(
        m_context.document, row->GetGroup()));
}

bool CVlmProcessingTree::CanRemove() const
{
    if (!m_context.HasProject() || !RowsAreCurrent())
        return false;
    const CHGItem* row = m_grid.GetSelectedItem();
    // Only these row kinds can be removed, and OnRemove handles exactly the same kinds.
    return dynamic_cast<const CItmDataFile*>(row) != nullptr || dynamic_cast<const CItmSensor*>(row) != nullptr ||
           dynamic_cast<const CItmRejectionInstruction*>(row) != nullptr ||
           dynamic_cast<const CItmZupt*>(row) != nullptr || dynamic_cast<const CItmOutputRate*>(row) != nullptr ||
           dynamic_cast<const CItmAltitudeMode*>(row) != nullptr;
}

void CVlmProcessingTree::OnRemove()
{
    if (!CanRemove())
        return;
    CVlmDocument& document = *m_context.document;
    CHGItem* row = m_grid.GetSelectedItem();
    // This only asks the document to remove the object. No row is deleted here; rows go on the
    // removal hints handled in HandleHint.
    if (auto* file = dynamic_cast<CItmDataFile*>(row))
        document.RemoveDataFile(file->GetDataFile());
    else if (auto* sensor = dynamic_cast<CItmSensor*>(row))
        document.RemoveSensor(sensor->GetSensor());
    else if (auto* instruction = dynamic_cast<CItmRejectionInstruction*>(row))
        document.RemoveRejectionInstruction(instruction->GetInstruction());
    else if (auto* zupt = dynamic_cast<CItmZupt*>(row))
        document.RemoveZupt(zupt->GetZupt());
    else if (auto* outputRate = dynamic_cast<CItmOutputRate*>(row))
        document.RemoveOutputRate(outputRate->GetOutputRate());
    else if (auto* altitudeMode = dynamic_cast<CItmAltitudeMode*>(row))
        document.RemoveAltitudeMode(altitudeMode->GetAltitudeMode());
}

int CVlmProcessingTree::GetContextMenuId() const
{
    return ProcessingContextMenuId(m_context.Parameters());
}

bool CVlmProcessingTree::IsSimulationRunning()
{
    // Without a run the simulation never counts as running.
    return m_run != nullptr && m_run->IsSimulationRunning();
}

void CVlmProcessingTree::OnProcessButton()
{
    // The button toggles: it stops a running simulation, or else starts one and begins polling.
    if (IsSimulationRunning()) {
        m_run->StopSimulation();
    } else {
        if (m_run != nullptr)
            m_run->StartSimulation();
        // Started whether or not the start succeeded: a refused start ends it at its first tick.
        m_timerRunning = true;
        if (m_window != nullptr)
            m_window->StartButtonTimer(kButtonTimerMilliseconds);
    }
    UpdateProcessButton();
}

void CVlmProcessingTree::OnButtonTimer()
{
    UpdateProcessButton();
    // The timer stops at the first tick that finds no simulation running.
    if (m_timerRunning && !IsSimulationRunning()) {
        m_timerRunning = false;
        if (m_window != nullptr)
            m_window->KillButtonTimer();
    }
}

void CVlmProcessingTree::UpdateProcessButton()
{
    // Without a project or a window the button is left untouched.
    if (!m_context.HasProject() || m_window == nullptr)
        return;
    // The caption follows the run state: the stop caption while running, the process caption
    // otherwise. The text is set only when it differs.
    const std::string wanted = Outils_Application::LoadString(IsSimulationRunning() ? kCaptionStop : kCaptionProcess);
    if (m_window->GetButtonText() != wanted)
        m_window->SetButtonText(wanted);
}

} // namespace Application_Velmar
