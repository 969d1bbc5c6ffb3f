/*
 * Shows instant values of the selected measures and enums in a hierarchical grid: a time row
 * first, then one section per data layer holding one row per entry of the project's instant values
 * settings. The sections of one data file stay adjacent, tracked by first and last section maps,
 * while m_sections and m_rows map layers and entries to their grid items. Setting the instant
 * starts one asynchronous query per shown layer; each completion fills a per-layer cache, from
 * which RefreshRows formats the row texts and from which measure values can be echoed to the graph
 * view. Document hints add, remove and rebuild sections and drop the queries and cache records
 * that no longer match the model.
 */
#include "gui/app/views/values/ViewValue.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/app/document/Document.h"
#include "gui/app/document/UpdateHint.h"
#include "gui/grid/HierarchicalGridControl.h"
#include "gui/grid/model/HGItmSection.h"
#include "gui/grid/model/HGItmStatic.h"
#include "gui/core/Colors.h"
#include "gui/core/StringTable.h"
#include "gui/viewing/DataModel.h"
#include "gui/app/views/metadata/LayerCaption.h"
#include "gui/viewing/values/GraphEcho.h"
#include "gui/viewing/values/ValueRowText.h"
#include "gui/app/views/values/MeasureAdaptors.h"
#include "model/sensors/Sensor.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QResizeEvent>

#include <set>

namespace Application_Velmar {

using Metier_Velmar::CVlmDataFile;
using Metier_Velmar::CVlmObject;
using Metier_Velmar_DataModel::CVlmDataLayer;
using Metier_Velmar_DataModel::CVlmEnumDef;
using Metier_Velmar_DataModel::CVlmFieldDef;
using Metier_Velmar_DataModel::CVlmMeasureDef;
using Metier_Velmar_InstantValues::CVlmInstantValuesEnum;
using Metier_Velmar_InstantValues::CVlmInstantValuesMeasure;
using Outils_Controles_HierarchicalGrid::CHGItem;
using Outils_Controles_HierarchicalGrid::CHGItmSection;
using Outils_Controles_HierarchicalGrid::CHGItmStatic;
using Outils_Controles_HierarchicalGrid::CHierarchicalGridControl;
using Outils_Controles_HierarchicalGrid::GridRgb;
using Outils_Controles_HierarchicalGrid::TVI_LAST;
using Outils_Controles_HierarchicalGrid::TVI_ROOT;
using Outils_Temps::CDateTimeSpan;

namespace {

// String table ids for the time row's label and for the placeholder shown while a layer's value is
// read, and the label column width used without a configuration.
constexpr int kTimeText = 354;
constexpr int kLoadingText = 355;
constexpr int kDefaultLabelColumnWidth = 170;

// The sections from first to last, siblings in the grid.
std::vector<CHGItmSection*> SectionRun(CHGItmSection* first, const CHGItmSection* last)
{
    std::vector<CHGItmSection*> sections;
    // Walks the next siblings from first and stops after last; a null first gives an empty run,
    // and if last is never met the run goes on to the last sibling.
    for (CHGItem* item = first; item != nullptr; item = item->GetNextSibling()) {
        sections.push_back(static_cast<CHGItmSection*>(item));
        if (item == last)
            break;
    }
    return sections;
}

// Turns a row's stored user value back into an object pointer and checks its dynamic type, so a
// row holding a measure entry gives null when asked for an enum.
template <class T>
T* Entry(std::uintptr_t userValue)
{
    return dynamic_cast<T*>(reinterpret_cast<CVlmObject*>(userValue));
}

} // namespace

CVlmViewValue::CVlmViewValue(const SVlmViewValueServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_queries(std::make_unique<CVlmValueQueryLists>(services.queries))
{
    // The grid is made to fill the widget on each resize event; this geometry holds only until the
    // first one.
    m_grid = new CHierarchicalGridControl(this);
    m_grid->setGeometry(10, 10, 150, 300);
    m_grid->SetBackgroundColor(GridRgb(245, 250, 255));
    m_grid->SetHighlightColor(GridRgb(210, 230, 250));
    m_grid->SetTextColor(GridRgb(0, 0, 120));
    const auto* configuration = m_services.configuration;
    // Without a configuration the width is the default and echoing to the graph starts on.
    m_grid->SetLabelColumnWidth(configuration != nullptr ? configuration->m_viewValue->m_firstColumnWidth->GetLong()
                                                         : kDefaultLabelColumnWidth);
    // The time row exists from construction, before any project; Rebuild recreates it after
    // clearing the grid.
    AppendTimeRow();
    m_echoToGraph = configuration == nullptr || configuration->m_viewValue->m_echoToGraph->GetBool();
}

CVlmViewValue::~CVlmViewValue() = default;

void CVlmViewValue::DetachQueries()
{
    m_queries->WithdrawAll();
}

// True only when the document, its project and the project's data model all exist; Model() relies
// on this to return null instead of following a missing link.
bool CVlmViewValue::HasModel() const
{
    return m_services.document != nullptr && m_services.document->GetProject() != nullptr &&
           m_services.document->GetProject()->GetDataModel() != nullptr;
}

Metier_Velmar_DataModel::CVlmDataModel* CVlmViewValue::Model() const
{
    return HasModel() ? m_services.document->GetProject()->GetDataModel() : nullptr;
}

// Fills key from an instant values entry: file, channel, field index, and true for a measure or
// false for an enum. Any other object leaves key untouched and gives false, which callers use to
// skip it.
bool CVlmViewValue::EntryKey(const CVlmObject* entry, SEntryKey& key)
{
    if (const auto* measure = dynamic_cast<const CVlmInstantValuesMeasure*>(entry)) {
        key = {measure->m_dataFile, measure->m_channelId, measure->m_fieldIndex, true};
        return true;
    }
    if (const auto* enumEntry = dynamic_cast<const CVlmInstantValuesEnum*>(entry)) {
        key = {enumEntry->m_dataFile, enumEntry->m_channelId, enumEntry->m_fieldIndex, false};
        return true;
    }
    return false;
}

void CVlmViewValue::AppendTimeRow()
{
    // Appended at root level on an empty grid, so the time row is always the grid's first item and
    // sections follow it.
    m_timeRow = new CHGItmStatic(kTimeText);
    m_grid->InsertItem(TVI_ROOT, m_timeRow, TVI_LAST);
}

void CVlmViewValue::FormatTimeRow()
{
    // The text stays empty while no instant is set or no adaptor set exists, and a failed format
    // clears any partial output.
    const auto* project = m_services.document != nullptr ? m_services.document->GetProject() : nullptr;
    if (project == nullptr || m_timeRow == nullptr)
        return;
    std::string text;
    if (m_instantSet && m_services.adaptors != nullptr &&
        !m_services.adaptors->GetSimulationTimeAdaptor().Format(*project->GetParameters(), text, m_instant))
        text.clear();
    m_timeRow->SetValueText(text);
}

void CVlmViewValue::RepaintNow()
{
    // Repainting the viewport at once shows the new time before any query started by SetInstant
    // answers.
    m_grid->Invalidate();
    m_grid->viewport()->repaint();
}

void CVlmViewValue::OnInitialUpdate()
{
    const bool hasProject = m_services.document != nullptr && m_services.document->GetProject() != nullptr;
    // The view hides without a project; SetDocument comes through here as well.
    setVisible(hasProject);
    // Without a project too: the rows must not outlive the entries and layers they show, nor
    // anything asked or read for them.
    Rebuild();
}

void CVlmViewValue::SetDocument(CVlmDocument* document)
{
    m_services.document = document;
    OnInitialUpdate();
}

// Drops every item, map, cache record and query of this view, then rebuilds the rows from the
// settings, measures before enums, each row creating its layer's section when needed. The instant
// is forgotten too, so AddEntryRow requests nothing until SetInstant is called again.
void CVlmViewValue::Rebuild()
{
    // The maps point at grid items, so they are cleared together with the grid.
    m_sections.clear();
    m_rows.clear();
    m_firstSections.clear();
    m_lastSections.clear();
    m_grid->DeleteAllItems();
    m_timeRow = nullptr;
    m_instant = CDateTimeSpan(0);
    m_instantSet = false;
    // The layers may all be new: nothing read before may show under them.
    m_queries->Cancel([](const CVlmViewValueDataQuery&) { return true; });
    m_cache.Clear();
    AppendTimeRow();
    // With no model or no settings the view keeps only the empty time row.
    if (!HasModel())
        return;
    auto* settings = m_services.document->GetProject()->GetInstantValuesSettings();
    if (settings == nullptr)
        return;
    for (const auto& entry : settings->m_measures)
        AddEntryRow(entry.get());
    for (const auto& entry : settings->m_enums)
        AddEntryRow(entry.get());
}

// Dispatches document hints; the object is cast both to a data file and to an entry, and each case
// uses the cast it needs and does nothing when that cast gives null.
void CVlmViewValue::OnUpdate(Application::IDocumentView*, int hint, Persistance::CObject* object)
{
    auto* dataFile = dynamic_cast<CVlmDataFile*>(object);
    auto* entry = dynamic_cast<CVlmObject*>(object);
    switch (hint) {
    case kHintRefreshAll:
        Rebuild();
        break;
    case kHintDataFileRemoving:
        if (dataFile != nullptr)
            RemoveDataFileRows(dataFile);
        break;
    // A file's time offset moves every instant read from it, so each layer of this file that has
    // an entry is reset.
    case kHintDataFileTimeOffsetChanged: {
        if (dataFile == nullptr || !HasModel())
            break;
        auto* settings = m_services.document->GetProject()->GetInstantValuesSettings();
        if (settings == nullptr)
            break;
        std::vector<CVlmDataLayer*> layers;
        // Collects distinct layers, so a layer with several entries is reset only once.
        auto note = [&](std::uint16_t channelId) {
            CVlmDataLayer* layer = Model()->FindLayer(dataFile, channelId);
            if (layer != nullptr && std::find(layers.begin(), layers.end(), layer) == layers.end())
                layers.push_back(layer);
        };
        for (const auto& measure : settings->m_measures)
            if (measure->m_dataFile == dataFile)
                note(measure->m_channelId);
        for (const auto& enumEntry : settings->m_enums)
            if (enumEntry->m_dataFile == dataFile)
                note(enumEntry->m_channelId);
        for (CVlmDataLayer* layer : layers)
            ResetLayer(layer);
        break;
    }
    // A sensor's offset touches only its channel's layer, and only when that layer is present and
    // some entry shows it.
    case kHintSensorTimeOffsetChanged: {
        auto* sensor = dynamic_cast<Metier_Velmar::CVlmSensor*>(object);
        if (sensor == nullptr || sensor->m_channel == nullptr || !HasModel())
            break;
        CVlmDataFile* file = sensor->m_channel->m_owner;
        const std::uint16_t channelId = sensor->m_channel->m_channelId;
        CVlmDataLayer* layer = Model()->FindLayer(file, channelId);
        auto* settings = m_services.document->GetProject()->GetInstantValuesSettings();
        if (layer == nullptr || !layer->m_present || settings == nullptr)
            break;
        // The layer counts as shown when any measure or enum entry names both its file and its
        // channel.
        const bool shown =
            std::any_of(settings->m_measures.begin(), settings->m_measures.end(),
                        [&](const auto& e) { return e->m_dataFile == file && e->m_channelId == channelId; }) ||
            std::any_of(settings->m_enums.begin(), settings->m_enums.end(),
                        [&](const auto& e) { return e->m_dataFile == file && e->m_channelId == channelId; });
        if (shown)
            ResetLayer(layer);
        break;
    }
    case kHintChannelFound:
        if (dataFile != nullptr)
            AddMissingRows(dataFile);
        break;
    case kHintDataModelRebuilt:
        if (dataFile != nullptr)
            OnDataModelRebuilt(dataFile);
        break;
    case kHintInstantValuesMeasureAdded:
    case kHintInstantValuesEnumAdded:
        if (entry != nullptr)
            AddEntryRow(entry);
        break;
    case kHintInstantValuesMeasureRemoving:
    case kHintInstantValuesEnumRemoving:
        if (entry != nullptr)
            RemoveEntryRow(entry);
        break;
    // New content makes every query and cached record of the file stale; after dropping them, each
    // of the file's layers that has a section is read again.
    case kHintDataFileContentChanged: {
        if (dataFile == nullptr)
            break;
        CancelQueriesOf(dataFile, nullptr);
        ForgetLayersOf(dataFile, true);
        std::vector<CVlmDataLayer*> layers;
        // Only layers with a section are re-read; the model check keeps the layers of other files
        // out.
        for (const auto& [layer, section] : m_sections)
            if (Model() != nullptr && Model()->ContainsLayer(layer, dataFile))
                layers.push_back(const_cast<CVlmDataLayer*>(layer));
        for (CVlmDataLayer* layer : layers)
            RequestValue(layer);
        break;
    }
    default:
        break;
    }
}

// A time offset changed: what was read, or is being read, is at the wrong time.
void CVlmViewValue::ResetLayer(CVlmDataLayer* layer)
{
    // Cancel first and drop the record next: otherwise RequestValue would find a pending query or
    // a record for the same instant and read nothing new.
    CancelQueriesOf(layer->m_dataFile, &layer->m_channelId);
    m_cache.Drop(layer);
    RequestValue(layer);
}

void CVlmViewValue::CancelQueriesOf(const CVlmDataFile* dataFile, const std::uint16_t* channelId)
{
    // A null channel id matches every channel of the file.
    m_queries->Cancel([dataFile, channelId](const CVlmViewValueDataQuery& query) {
        return query.GetDataFile() == dataFile && (channelId == nullptr || query.GetChannelId() == *channelId);
    });
}

// Drops cache records of layers the model no longer holds, and with all set also those of
// dataFile's layers; without a model every record goes.
void CVlmViewValue::ForgetLayersOf(const CVlmDataFile* dataFile, bool all)
{
    const auto* model = Model();
    if (model == nullptr) {
        m_cache.Clear();
        return;
    }
    std::set<const CVlmDataLayer*> held;
    for (const auto& layer : model->m_layers)
        held.insert(layer.get());
    // Membership is tested by address in the set first, so the short circuit means ContainsLayer
    // is only asked about layers the model still holds.
    m_cache.DropIf([&](const CVlmDataLayer* layer) {
        return held.count(layer) == 0 || (all && model->ContainsLayer(layer, dataFile));
    });
}

// Translation defaults to on and display of the channel name to off without a configuration. Needs
// a document with a project, which AddEntryRow has checked through HasModel before calling.
std::string CVlmViewValue::SectionCaption(const CVlmDataLayer& layer) const
{
    const auto* configuration = m_services.configuration;
    const bool translate = configuration == nullptr || configuration->m_viewValue->m_translateChannelLabel->GetBool();
    const bool displayName = configuration != nullptr && configuration->m_viewValue->m_displayChannelLabel->GetBool();
    const auto* project = m_services.document->GetProject();
    return LayerCaption(layer, DataFileKind(project->GetParameters(), layer.m_dataFile), translate, displayName,
                        m_services.document);
}

// Picks the configured color for the layer's file kind (input, output or external), or a fixed
// ARGB hex text without a configuration, and converts it to the grid's color reference.
std::int32_t CVlmViewValue::SectionColor(const CVlmDataLayer& layer) const
{
    const auto* configuration = m_services.configuration;
    const auto* project = m_services.document->GetProject();
    Presentation::Argb argb = 0;
    const char* fallback = nullptr;
    const Application::CXmlConfigValue* value = nullptr;
    switch (DataFileKind(project->GetParameters(), layer.m_dataFile)) {
    case E_dataFileKind::Input:
        fallback = "FF33E566";
        value = configuration != nullptr ? configuration->m_viewValue->m_inputFileColor : nullptr;
        break;
    case E_dataFileKind::Output:
        fallback = "FFCC993F";
        value = configuration != nullptr ? configuration->m_viewValue->m_outputFileColor : nullptr;
        break;
    case E_dataFileKind::External:
        fallback = "FF3399D8";
        value = configuration != nullptr ? configuration->m_viewValue->m_externalFileColor : nullptr;
        break;
    }
    if (value != nullptr)
        argb = Application::GetColor(*value);
    else
        Presentation::ArgbFromHexText(fallback, argb);
    return static_cast<std::int32_t>(Presentation::ColorRefFromArgb(argb));
}

// Adds one row for an entry, but only with a model, for a real entry with no row yet, and when its
// layer exists and is present; an entry skipped for its layer gets its row later through
// AddMissingRows.
void CVlmViewValue::AddEntryRow(CVlmObject* entry)
{
    SEntryKey key;
    if (!HasModel() || !EntryKey(entry, key) || m_rows.count(entry) != 0)
        return;
    CVlmDataLayer* layer = Model()->FindLayer(key.dataFile, key.channelId);
    if (layer == nullptr || !layer->m_present)
        return;
    CHGItmSection* section = SectionOfLayer(layer);
    // A layer's first row creates its section, placed right after the file's last section to keep
    // the file's sections adjacent, or at the end when the file has none yet, where it also
    // becomes the file's first.
    if (section == nullptr) {
        section = new CHGItmSection(SectionCaption(*layer));
        section->m_textColor = SectionColor(*layer);
        // The section keeps its layer's address, so later passes can compare it with the model
        // even after the layer is deleted.
        section->m_userValue = reinterpret_cast<std::uintptr_t>(layer);
        if (CHGItmSection* last = LastSectionOfFile(key.dataFile)) {
            m_grid->InsertItem(TVI_ROOT, section, last);
        } else {
            m_grid->InsertItem(TVI_ROOT, section, TVI_LAST);
            m_firstSections[key.dataFile] = section;
        }
        // Either way the new section is now the file's last.
        m_lastSections[key.dataFile] = section;
        m_sections[layer] = section;
    }
    std::string name;
    // EntryKey has already checked the dynamic type, so the static cast agrees with key.measure.
    if (key.measure)
        name = static_cast<CVlmInstantValuesMeasure*>(entry)->m_name;
    else
        name = static_cast<CVlmInstantValuesEnum*>(entry)->m_name;
    auto* row = new CHGItmStatic(name);
    row->m_userValue = reinterpret_cast<std::uintptr_t>(entry);
    m_grid->InsertItem(section, row, TVI_LAST);
    m_rows[entry] = row;
    m_grid->Invalidate();
    // With an instant set, the new row is filled at once from the cache or by a new query.
    if (m_instantSet)
        RequestValue(layer);
}

// Only measures echo on the graph; hiding sends a cleared echo for the entry's file, channel and
// field.
void CVlmViewValue::HideEcho(const CVlmObject* entry)
{
    SEntryKey key;
    if (m_graphView != nullptr && EntryKey(entry, key) && key.measure)
        m_graphView->UpdateEcho(false, key.dataFile, key.channelId, key.fieldIndex, CDateTimeSpan(0), 0.0);
}

// Deletes the entry's row, and its section once no row is left; the echo is hidden first, while
// the entry can still be keyed.
void CVlmViewValue::RemoveEntryRow(CVlmObject* entry)
{
    const auto it = m_rows.find(entry);
    if (it == m_rows.end())
        return;
    HideEcho(entry);
    CHGItmStatic* row = it->second;
    // The parent is read before the row is deleted.
    auto* section = static_cast<CHGItmSection*>(row->GetParent());
    m_rows.erase(it);
    m_grid->DeleteItem(row);
    if (section != nullptr && !section->HasChildren())
        DeleteSection(section, false);
    m_grid->Invalidate();
}

// Keeps the first and last maps in step before deleting a section: a section that is both first
// and last of its file removes the file from both maps, a first gives way to its next sibling and
// a last to its previous one. Then the rows under it and its layer mapping are forgotten.
void CVlmViewValue::DeleteSection(CHGItmSection* section, bool hideEchoes)
{
    for (auto* map : {&m_firstSections, &m_lastSections}) {
        for (auto it = map->begin(); it != map->end(); ++it) {
            if (it->second != section)
                continue;
            const CVlmDataFile* file = it->first;
            const bool first = m_firstSections[file] == section;
            const bool last = m_lastSections[file] == section;
            if (first && last) {
                m_firstSections.erase(file);
                m_lastSections.erase(file);
            } else if (first) {
                m_firstSections[file] = static_cast<CHGItmSection*>(section->GetNextSibling());
            } else {
                m_lastSections[file] = static_cast<CHGItmSection*>(section->GetPreviousSibling());
            }
            // One match per map is enough, since the maps hold one section per file and the first
            // match has already updated both maps.
            break;
        }
    }
    // A row's user value is its entry's address, used here only as the key to erase from m_rows.
    for (CHGItem* row : section->GetChildren()) {
        const auto* entry = reinterpret_cast<const CVlmObject*>(row->m_userValue);
        if (hideEchoes)
            HideEcho(entry);
        m_rows.erase(entry);
    }
    std::erase_if(m_sections, [section](const auto& held) { return held.second == section; });
    m_grid->DeleteItem(section);
}

void CVlmViewValue::RemoveDataFileRows(CVlmDataFile* dataFile)
{
    // Runs while the file is still in the model, so the cancel filter and ContainsLayer can still
    // match its layers.
    CancelQueriesOf(dataFile, nullptr);
    ForgetLayersOf(dataFile, true);
    // The run is collected before the first and last entries are erased, since SectionRun needs
    // them; once they are erased, DeleteSection leaves them alone while the run is torn down.
    const std::vector<CHGItmSection*> doomed = SectionRun(FirstSectionOfFile(dataFile), LastSectionOfFile(dataFile));
    m_firstSections.erase(dataFile);
    m_lastSections.erase(dataFile);
    for (CHGItmSection* section : doomed)
        DeleteSection(section, false);
    m_grid->Invalidate();
}

// Splits the file's sections into those whose layer the rebuilt model still holds, which keep
// their items, and those gone, which are deleted with their echoes hidden. For example, with
// sections IMU, GPS_1 and GPS_2 and GPS_2 gone, IMU becomes first and GPS_1 last. Stale records
// are then dropped, and rows for entries whose layers are now present are added after the kept
// sections.
void CVlmViewValue::OnDataModelRebuilt(CVlmDataFile* dataFile)
{
    const auto* model = Model();
    if (model == nullptr)
        return;
    const std::vector<CHGItmSection*> sections = SectionRun(FirstSectionOfFile(dataFile), LastSectionOfFile(dataFile));
    CHGItmSection* newFirst = nullptr;
    CHGItmSection* newLast = nullptr;
    std::vector<CHGItmSection*> gone;
    for (CHGItmSection* section : sections) {
        // The layer may be deleted: only its address is compared.
        const auto* layer = reinterpret_cast<const CVlmDataLayer*>(section->m_userValue);
        if (model->ContainsLayer(layer, dataFile)) {
            if (newFirst == nullptr)
                newFirst = section;
            newLast = section;
        } else {
            gone.push_back(section);
        }
    }
    // Erased before the deletions so DeleteSection does not shift them; they are set again from
    // the kept run, or stay unset when nothing is kept.
    m_firstSections.erase(dataFile);
    m_lastSections.erase(dataFile);
    for (CHGItmSection* section : gone)
        DeleteSection(section, true);
    if (newFirst != nullptr) {
        m_firstSections[dataFile] = newFirst;
        m_lastSections[dataFile] = newLast;
    }
    ForgetLayersOf(dataFile, false);
    AddMissingRows(dataFile);
    m_grid->Invalidate();
}

// Adds rows for this file's entries that have none yet; AddEntryRow still skips those whose layer
// is absent or not present.
void CVlmViewValue::AddMissingRows(CVlmDataFile* dataFile)
{
    if (!HasModel())
        return;
    auto* settings = m_services.document->GetProject()->GetInstantValuesSettings();
    if (settings == nullptr)
        return;
    for (const auto& entry : settings->m_measures)
        if (entry->m_dataFile == dataFile && m_rows.count(entry.get()) == 0)
            AddEntryRow(entry.get());
    for (const auto& entry : settings->m_enums)
        if (entry->m_dataFile == dataFile && m_rows.count(entry.get()) == 0)
            AddEntryRow(entry.get());
}

void CVlmViewValue::SetInstant(const CDateTimeSpan& time)
{
    m_instant = time;
    m_instantSet = true;
    if (m_services.document != nullptr && m_services.document->GetProject() != nullptr) {
        FormatTimeRow();
        RepaintNow();
    }
    // Queries already running for this same instant are kept, so calling twice with one time
    // starts nothing new.
    m_queries->Cancel([&time](const CVlmViewValueDataQuery& query) { return !(query.GetInstant() == time); });
    std::vector<CVlmDataLayer*> layers;
    // Walks the root items in grid order, skipping the time row and any item whose user value is
    // not a layer in m_sections.
    for (CHGItem* item = m_grid->GetFirstItem(); item != nullptr; item = item->GetNextSibling()) {
        const auto* layer = reinterpret_cast<const CVlmDataLayer*>(item->m_userValue);
        if (item != m_timeRow && m_sections.count(layer) != 0)
            layers.push_back(const_cast<CVlmDataLayer*>(layer));
    }
    for (CVlmDataLayer* layer : layers)
        RequestValue(layer);
}

// Reuses a record already read for the current instant. Otherwise, with an instant set and a query
// source, it cancels this layer's queries for other instants and starts a new one unless one for
// the same instant is pending, putting the loading text on the layer's rows. RefreshRows runs on
// every path.
void CVlmViewValue::RequestValue(CVlmDataLayer* layer)
{
    if (HasModel()) {
        const CVlmValueCache::SRecord* record = m_cache.Find(layer);
        if (record != nullptr && record->time == m_instant) {
            RefreshRows();
            return;
        }
    }
    if (m_instantSet && m_services.queries != nullptr) {
        CVlmDataFile* file = layer->m_dataFile;
        const std::uint16_t channelId = layer->m_channelId;
        const CDateTimeSpan instant = m_instant;
        // Matches queries by file and channel only, since a query holds no layer.
        auto onLayer = [file, channelId](const CVlmViewValueDataQuery& query) {
            return query.GetDataFile() == file && query.GetChannelId() == channelId;
        };
        m_queries->Cancel([&](const CVlmViewValueDataQuery& query) {
            return onLayer(query) && !(query.GetInstant() == instant);
        });
        if (!m_queries->AnyPending(onLayer)) {
            m_queries->Start(std::make_unique<CVlmViewValueDataQuery>(this, m_services.cache, instant, file, channelId,
                                                                      m_services.source));
            const std::string loading = Outils_Application::LoadString(kLoadingText);
            for (const auto& [entry, row] : m_rows) {
                SEntryKey key;
                if (EntryKey(entry, key) && key.dataFile == file && key.channelId == channelId)
                    row->SetValueText(loading);
            }
            m_grid->Invalidate();
        }
    }
    RefreshRows();
}

void CVlmViewValue::OnValueQueryCompleted(CVlmViewValueDataQuery* query)
{
    bool wasPending = false;
    // Takes ownership of the finished query back from the lists; wasPending tells whether it was
    // still wanted.
    std::unique_ptr<CVlmViewValueDataQuery> owned = m_queries->TakeOut(query, wasPending);
    // A query taken back or superseded brings nothing: its file, time offsets or instant
    // are no longer those of the view.
    if (!owned || !wasPending)
        return;
    CVlmDataFile* file = owned->GetDataFile();
    const std::uint16_t channelId = owned->GetChannelId();
    // The layer is looked up again from the query's file and channel, so a layer replaced
    // meanwhile gets the packet under its new address.
    CVlmDataLayer* layer = HasModel() ? Model()->FindLayer(file, channelId) : nullptr;
    if (layer == nullptr)
        return;
    m_cache.Store(layer, owned->GetInstant(), owned->TakePacket());
    // Only measure rows of this layer echo, and only while echoing is on.
    if (m_graphView != nullptr && m_echoToGraph) {
        for (const auto& [entry, row] : m_rows) {
            SEntryKey key;
            if (EntryKey(entry, key) && key.measure && key.dataFile == file && key.channelId == channelId)
                EchoRow(entry, true);
        }
    }
    RefreshRows();
}

// An aborted query is only taken out of the lists; the rows keep whatever text they show.
void CVlmViewValue::OnValueQueryAborted(CVlmViewValueDataQuery* query)
{
    bool wasPending = false;
    m_queries->TakeOut(query, wasPending);
}

// Sends a measure's cached value to the graph together with the packet's first date field; without
// a record, a packet, a numeric field or a date, the echo is hidden instead, at the record's
// instant when there is one.
void CVlmViewValue::EchoRow(const CVlmObject* entry, bool show)
{
    SEntryKey key;
    if (m_graphView == nullptr || !EntryKey(entry, key) || !key.measure)
        return;
    const CVlmDataLayer* layer = Model() != nullptr ? Model()->FindLayer(key.dataFile, key.channelId) : nullptr;
    const CVlmValueCache::SRecord* record = layer != nullptr ? m_cache.Find(layer) : nullptr;
    double value = 0.0;
    CDateTimeSpan date;
    if (record != nullptr && record->packet != nullptr && record->packet->GetDoubleValue(key.fieldIndex, value) &&
        record->packet->GetDateValue(0, date)) {
        m_graphView->UpdateEcho(show, key.dataFile, key.channelId, key.fieldIndex, date, value);
    } else {
        m_graphView->UpdateEcho(false, key.dataFile, key.channelId, key.fieldIndex,
                                record != nullptr ? record->time : CDateTimeSpan(0), 0.0);
    }
}

// Measures are formatted by their kind, through the kind's adaptor when the adaptor set exists;
// whether raw IMU conversion applies is asked of RawImuConversionApplies with the configured flag
// and the project's IMU frequency. Enums turn the packet's value into a name from the literals of
// the layer's enum definition with that field index.
std::string CVlmViewValue::RowText(const CVlmObject* entry, const CVlmDataLayer& layer,
                                   const CVlmValueCache::SRecord& record) const
{
    if (const auto* measure = dynamic_cast<const CVlmInstantValuesMeasure*>(entry)) {
        const auto* project = m_services.document->GetProject();
        const bool rawImuData = m_services.configuration != nullptr &&
                                m_services.configuration->m_general->m_rawImuData->GetBool();
        const std::int32_t frequency = project->GetParameters()->m_imuDataFrequency;
        const SMeasureKindFormat format = MeasureKindFormat(
            measure->m_measureKind, RawImuConversionApplies(rawImuData, true, frequency), frequency);
        const auto* adaptor = m_services.adaptors != nullptr ? MeasureAdaptor(*m_services.adaptors, format.adaptor)
                                                             : nullptr;
        return MeasureValueText(record.packet.get(), measure->m_fieldIndex, format, adaptor);
    }
    const auto* enumEntry = dynamic_cast<const CVlmInstantValuesEnum*>(entry);
    if (enumEntry == nullptr || record.packet == nullptr)
        return {};
    std::vector<std::string> names;
    // Without a matching enum definition the list stays empty and EnumValueText gets no names.
    if (const CVlmEnumDef* definition = layer.FindEnumDef(static_cast<std::uint32_t>(enumEntry->m_fieldIndex)))
        for (const auto& literal : definition->m_literals)
            names.push_back(literal->m_name);
    return EnumValueText(record.packet.get(), enumEntry->m_fieldIndex, names);
}

// Rewrites each row's value text from the cached record of its section's layer, and invalidates
// the grid only when some text really changed.
void CVlmViewValue::RefreshRows()
{
    const auto* model = Model();
    if (model == nullptr)
        return;
    bool changed = false;
    for (const auto& [entry, row] : m_rows) {
        auto* section = row->GetParent();
        SEntryKey key;
        if (section == nullptr || !EntryKey(entry, key))
            continue;
        const auto* layer = reinterpret_cast<const CVlmDataLayer*>(section->m_userValue);
        const CVlmValueCache::SRecord* record = m_cache.Find(layer);
        // The model check comes before RowText reads the layer, since the section's address may
        // outlive the layer it was taken from.
        if (record == nullptr || !model->ContainsLayer(layer, key.dataFile))
            continue;
        const std::string text = RowText(entry, *layer, *record);
        if (text != row->GetValueText()) {
            row->SetValueText(text);
            changed = true;
        }
    }
    if (changed)
        m_grid->Invalidate();
}

// Reformats the time row and every row from what is cached; no query is started.
void CVlmViewValue::OnSettingsChanged()
{
    if (m_services.document != nullptr && m_services.document->GetProject() != nullptr) {
        FormatTimeRow();
        m_grid->Invalidate();
    }
    RefreshRows();
}

// Allows removal only when a project exists and the selected item is the registered row of its
// entry; the map lookup rules out section items, whose user value is a layer address.
bool CVlmViewValue::OnUpdateRemove() const
{
    if (m_services.document == nullptr || m_services.document->GetProject() == nullptr)
        return false;
    const CHGItem* selected = m_grid->GetSelectedItem();
    if (selected == nullptr || selected == m_timeRow)
        return false;
    const auto* entry = reinterpret_cast<const CVlmObject*>(selected->m_userValue);
    const auto it = m_rows.find(entry);
    return it != m_rows.end() && it->second == selected;
}

// The row is not deleted here; the document is asked to remove the entry, chosen by the entry's
// dynamic type.
void CVlmViewValue::OnRemove()
{
    if (!OnUpdateRemove())
        return;
    const CHGItem* selected = m_grid->GetSelectedItem();
    if (auto* measure = Entry<CVlmInstantValuesMeasure>(selected->m_userValue))
        m_services.document->RemoveInstantValuesMeasure(measure);
    else if (auto* enumEntry = Entry<CVlmInstantValuesEnum>(selected->m_userValue))
        m_services.document->RemoveInstantValuesEnum(enumEntry);
}

// Toggles echoing, saves the choice when there is a configuration, and shows or hides the echo of
// every row that has a parent section.
void CVlmViewValue::OnEchoInstantValues()
{
    m_echoToGraph = !m_echoToGraph;
    if (m_services.configuration != nullptr)
        Application::SetBool(*m_services.configuration->m_viewValue->m_echoToGraph, m_echoToGraph);
    if (m_graphView == nullptr)
        return;
    for (const auto& [entry, row] : m_rows)
        if (row->GetParent() != nullptr)
            EchoRow(entry, m_echoToGraph);
}

void CVlmViewValue::OnUpdateEchoInstantValues(bool& enabled, bool& checked) const
{
    enabled = m_services.document != nullptr && m_services.document->GetProject() != nullptr;
    checked = m_echoToGraph;
}

// The single action carries kRemoveCommand as its data and is enabled by the same check that
// OnRemove makes again when triggered.
QMenu* CVlmViewValue::CreateContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* remove = menu->addAction(QStringLiteral("&Remove"));
    remove->setData(kRemoveCommand);
    remove->setEnabled(OnUpdateRemove());
    connect(remove, &QAction::triggered, this, [this] { OnRemove(); });
    return menu;
}

void CVlmViewValue::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu opened from the keyboard appears near the widget's top-left corner; otherwise it
    // opens at the mouse position.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : event->globalPos();
    // The menu is parented to the window and deleted when exec returns.
    std::unique_ptr<QMenu> menu(CreateContextMenu(window()));
    menu->exec(at);
    event->accept();
}

// A measure or enum definition can be dropped only when the settings do not hold it yet; the drop
// position is ignored.
bool CVlmViewValue::CanDrop(const QPoint&, CVlmFieldDef* definition)
{
    const auto* project = m_services.document != nullptr ? m_services.document->GetProject() : nullptr;
    const auto* settings = project != nullptr ? project->GetInstantValuesSettings() : nullptr;
    if (settings == nullptr)
        return false;
    if (const auto* measure = dynamic_cast<const CVlmMeasureDef*>(definition))
        return !settings->HasMeasure(*measure);
    if (const auto* enumDef = dynamic_cast<const CVlmEnumDef*>(definition))
        return !settings->HasEnum(*enumDef);
    return false;
}

// Only the definition's type decides which entry the document adds; the duplicate test belongs to
// CanDrop.
bool CVlmViewValue::Drop(const QPoint&, CVlmFieldDef* definition)
{
    const auto* project = m_services.document != nullptr ? m_services.document->GetProject() : nullptr;
    if (project == nullptr || project->GetInstantValuesSettings() == nullptr)
        return false;
    if (const auto* measure = dynamic_cast<const CVlmMeasureDef*>(definition)) {
        m_services.document->AddInstantValuesMeasure(measure);
        return true;
    }
    if (const auto* enumDef = dynamic_cast<const CVlmEnumDef*>(definition)) {
        m_services.document->AddInstantValuesEnum(enumDef);
        return true;
    }
    return false;
}

CHGItmSection* CVlmViewValue::SectionOfLayer(const CVlmDataLayer* layer) const
{
    const auto it = m_sections.find(layer);
    return it == m_sections.end() ? nullptr : it->second;
}

CHGItmStatic* CVlmViewValue::RowOfEntry(const CVlmObject* entry) const
{
    const auto it = m_rows.find(entry);
    return it == m_rows.end() ? nullptr : it->second;
}

// Null when the file has no section; AddEntryRow and the removal paths use these to keep a file's
// sections adjacent.
CHGItmSection* CVlmViewValue::FirstSectionOfFile(const CVlmDataFile* file) const
{
    const auto it = m_firstSections.find(file);
    return it == m_firstSections.end() ? nullptr : it->second;
}

CHGItmSection* CVlmViewValue::LastSectionOfFile(const CVlmDataFile* file) const
{
    const auto it = m_lastSections.find(file);
    return it == m_lastSections.end() ? nullptr : it->second;
}

void CVlmViewValue::resizeEvent(QResizeEvent* event)
{
    // The grid always covers the whole widget.
    m_grid->setGeometry(0, 0, event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

void CVlmViewValue::StoreLabelColumnWidth()
{
    // Saves the grid's current label column width, which the constructor reads back.
    if (m_services.configuration != nullptr)
        Application::SetInt(*m_services.configuration->m_viewValue->m_firstColumnWidth, m_grid->GetLabelColumnWidth());
}

} // namespace Application_Velmar
