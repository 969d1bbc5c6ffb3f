/*
 * Builds the grid section of one sensor and the read-only rows that show its data file and
 * channel. The section appends fixed rows, one row per rejection group, and builders that derived
 * kinds use to record their rows as own rows or standard-deviation rows. OnChildChanging accepts
 * edits to these rows. OnChildChanged then turns each edit into one document call or the kind's
 * ApplyOwnRows, but only while a project is open. Refresh and ShowViolations walk the same
 * recorded rows.
 */
#include "gui/app/rows/ItmSensor.h"

#include "gui/app/core/AdaptorSet.h"
#include "gui/app/dialogs/model/DataFileChannelChooserArguments.h"
#include "gui/app/document/Document.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/app/rows/ItmDateTimeSpanEdit.h"
#include "gui/app/rows/ItmRejectionGroup.h"
#include "gui/app/rows/ItmStdDevInstructions.h"
#include "gui/app/rows/ItmVectorSections.h"
#include "model/files/DataFile.h"
#include "model/rules/Rules.h"
#include "model/sensors/Sensor.h"

#include <algorithm>

namespace Application_Velmar {

using namespace Metier_Velmar;
using Outils_Controles_HierarchicalGrid::kTextPathEllipsis;
using Outils_Controles_HierarchicalGrid::kTextSingleLine;

CItmSensorDataFile::CItmSensorDataFile(CVlmSensor* sensor, CVlmDataFileChannel* channel, Kind kind,
                                       const SVlmProjectRowContext& context)
    : CHGItmEdit(kind == kDataFile ? 192 : 193, {}, true, false), m_sensor(sensor), m_channel(channel), m_kind(kind),
      m_context(context)
{
    // The value is only set through the chooser, never typed. A data-file row shows a path, so it
    // is cut with an ellipsis on a single line.
    m_textEditable = false;
    if (kind == kDataFile)
        m_valueFlags = kTextPathEllipsis | kTextSingleLine;
    SetChannel(channel);
}

std::string CItmSensorDataFile::TextOf(const CVlmDataFileChannel* channel, Kind kind)
{
    // No channel gives an empty text for both kinds. A channel with no owning file still shows its
    // name but gives an empty path.
    if (channel == nullptr)
        return {};
    if (kind == kChannel)
        return channel->m_name;
    return channel->m_owner != nullptr ? channel->m_owner->m_path : std::string();
}

void CItmSensorDataFile::SetChannel(CVlmDataFileChannel* channel)
{
    m_channel = channel;
    SetValueText(TextOf(channel, m_kind));
}

bool CItmSensorDataFile::OnBrowse(std::string& text)
{
    CHierarchicalGrid* grid = GetGrid();
    if (grid == nullptr || grid->GetUiServices() == nullptr)
        return false;
    Dialogue_Velmar::CDataFileChannelChooserArguments arguments;
    // A stored sensor may have no channel: the project's parameters are listed all the same.
    arguments.parameters = m_context.Parameters();
    // The parameters come from the first source that has them: the context, then the data file
    // owning the current channel, then the sensor itself.
    if (arguments.parameters == nullptr && m_channel != nullptr && m_channel->m_owner != nullptr)
        arguments.parameters = m_channel->m_owner->m_owner;
    if (arguments.parameters == nullptr)
        arguments.parameters = m_sensor->m_parameters;
    arguments.sensor = m_sensor;
    arguments.channel = m_channel;
    // Cancel, or OK with no channel chosen, leaves the row as it was.
    if (!grid->GetUiServices()->RunDialog(Dialogue_Velmar::IDD_DATA_FILE_CHANNEL_CHOOSER, arguments) ||
        arguments.channel == nullptr)
        return false;
    // The parent is asked with the text shown now, before the row changes. A refusal keeps the old
    // channel.
    std::string current = TextOf(m_channel, m_kind);
    if (!OnValueChanging(false, current))
        return false;
    SetChannel(arguments.channel);
    text = GetValueText();
    return true;
}

CItmSensor::CItmSensor(CHierarchicalGrid* grid, CVlmSensor* sensor, const SVlmProjectRowContext& context,
                       int captionId)
    : CItmProjectSection(captionId, context), m_grid(grid), m_sensor(sensor)
{
    // Entry 0 of the shared list stands for true: a synchronized sensor selects 0, otherwise 1,
    // and OnChildChanged reads it back the same way.
    CHGItmComboCtrl* yesNo = ProvideChoiceList(grid, "yesNo", {987, 986});
    // Both channel rows start from the sensor's channel and differ only in kind: one shows the
    // file path, the other the channel name.
    m_dataFile = AppendRow(this, new CItmSensorDataFile(sensor, sensor->m_channel, CItmSensorDataFile::kDataFile, context));
    m_channel = AppendRow(this, new CItmSensorDataFile(sensor, sensor->m_channel, CItmSensorDataFile::kChannel, context));
    m_timeOffset = AppendRow(this, new CItmDateTimeSpanEdit(sensor->m_timeOffset, &context.adaptors->GetDateTimeSpanAdaptor()));
    m_synchronizedOutput = AppendRow(this, new CHGItmCombo(yesNo, 988, sensor->m_synchronizedOutput ? 0 : 1));
    for (const auto& group : sensor->m_rejectionGroups)
        if (group)
            AddGroupRow(group.get());
}

CItmSensor::~CItmSensor() = default;

const Persistance::CObject* CItmSensor::GetModelObject() const
{
    return m_sensor;
}

CItmRejectionGroup* CItmSensor::AddGroupRow(CVlmRejectionGroup* group)
{
    // Only appended group rows enter the map, so FindGroupRow gives null for a failed one and
    // AddRejectionInstruction may try again.
    CItmRejectionGroup* row = AppendRow(this, new CItmRejectionGroup(group, m_grid, m_context));
    if (row != nullptr)
        m_groups[group] = row;
    return row;
}

CItmRejectionGroup* CItmSensor::FindGroupRow(const CVlmRejectionGroup* group) const
{
    const auto it = m_groups.find(group);
    return it != m_groups.end() ? it->second : nullptr;
}

CItmLeverArm* CItmSensor::AddLeverArm(int captionId, Metier_Positioning::CLeverArm* leverArm, CHGItem* parent)
{
    auto* section = new CItmLeverArm(leverArm, captionId, m_context.adaptors->GetLeverArmAdaptor());
    AddOwnSection(section, parent);
    return section;
}

CItmMisalignment* CItmSensor::AddMisalignment(int captionId, Metier_Positioning::CMisalignment* misalignment,
                                              CHGItem* parent)
{
    auto* section = new CItmMisalignment(misalignment, captionId, m_context.adaptors->GetMisalignmentAdaptor());
    AddOwnSection(section, parent);
    return section;
}

void CItmSensor::AddOwnSection(CItmVectorSection* section, CHGItem* parent)
{
    // Collapsed before being appended. Only an appended section is recorded, and IsOwnRow then
    // counts its direct children as own rows.
    CollapseRow(section);
    if (AppendRow(parent != nullptr ? parent : this, section) != nullptr)
        m_ownSections.push_back(section);
}

CHGItmSection* CItmSensor::AddStdDevSection(int captionId, std::initializer_list<CHGItem*> rows)
{
    auto* section = new CHGItmSection(captionId);
    for (CHGItem* row : rows) {
        // Null rows and rows that fail to append are neither kept nor tracked.
        if (row == nullptr || AppendRow(section, row) == nullptr)
            continue;
        // Instruction rows are tested first. Other project sections in the list are refreshed with
        // them but get no violations.
        if (auto* instruction = dynamic_cast<CItmStdDevInstruction*>(row))
            m_stdDevRows.push_back(instruction);
        else if (auto* other = dynamic_cast<CItmProjectSection*>(row))
            m_stdDevExtraRows.push_back(other);
    }
    CollapseRow(section);
    return AppendRow(this, section);
}

void CItmSensor::Refresh()
{
    // The kind's rows come first, then the standard-deviation rows, the fixed rows and every
    // rejection group. The two channel rows are left to RefreshChannelRows.
    RefreshOwnRows();
    for (CItmStdDevInstruction* row : m_stdDevRows)
        row->Refresh();
    for (CItmProjectSection* row : m_stdDevExtraRows)
        row->Refresh();
    m_timeOffset->SetValue(m_sensor->m_timeOffset);
    m_synchronizedOutput->SetCurSel(m_sensor->m_synchronizedOutput ? 0 : 1);
    for (const auto& [group, row] : m_groups)
        row->RefreshAll();
}

void CItmSensor::RefreshChannelRows()
{
    m_dataFile->SetChannel(m_sensor->m_channel);
    m_channel->SetChannel(m_sensor->m_channel);
}

void CItmSensor::ShowViolations(const RuleViolations& violations)
{
    // One rule tied to this sensor colours the data-file and channel rows together. Group and
    // standard-deviation rows colour themselves.
    ColourRows(Violates(violations, RUNTIME_CLASS(Metier_Velmar_Regles::CVlmRuleSensorDataFileChannel), m_sensor),
               {m_dataFile, m_channel});
    for (const auto& [group, row] : m_groups)
        row->ShowViolations(violations);
    for (CItmStdDevInstruction* row : m_stdDevRows)
        row->ShowViolations(violations);
}

void CItmSensor::RefreshStdDevInstruction(const Persistance::CObject* instruction)
{
    for (CItmStdDevInstruction* row : m_stdDevRows)
        if (row->GetInstruction() == instruction)
            row->Refresh();
}

void CItmSensor::AddRejectionInstruction(CVlmRejectionInstruction* instruction)
{
    // An instruction with no group cannot be placed and is ignored.
    if (instruction == nullptr || instruction->m_group == nullptr)
        return;
    CItmRejectionGroup* row = FindGroupRow(instruction->m_group);
    // A group seen for the first time gets its row here, appended after the existing ones.
    if (row == nullptr)
        row = AddGroupRow(instruction->m_group);
    if (row != nullptr)
        row->AddInstruction(instruction, true);
}

void CItmSensor::UpdateRejectionInstruction(const CVlmRejectionInstruction* instruction)
{
    if (instruction == nullptr)
        return;
    // An instruction whose group has no row is ignored, here and on removal.
    if (CItmRejectionGroup* row = FindGroupRow(instruction->m_group))
        row->RefreshInstruction(instruction);
}

void CItmSensor::RemoveRejectionInstruction(const CVlmRejectionInstruction* instruction)
{
    if (instruction == nullptr)
        return;
    if (CItmRejectionGroup* row = FindGroupRow(instruction->m_group))
        row->RemoveInstruction(instruction);
}

// True for a row given to AddOwnRow, or for a direct child of a section given to AddOwnSection.
// The section itself and deeper rows do not count.
bool CItmSensor::IsOwnRow(const CHGItem* item) const
{
    if (item == nullptr)
        return false;
    if (std::find(m_ownRows.begin(), m_ownRows.end(), item) != m_ownRows.end())
        return true;
    for (const CItmVectorSection* section : m_ownSections)
        if (item->GetParent() == section)
            return true;
    return false;
}

bool CItmSensor::OnChildChanging(CHGItem* item, bool cancel, std::string& text)
{
    // The section's rows are accepted without further checks; OnChildChanged then carries out the
    // change.
    if (item != nullptr && (item == m_dataFile || item == m_channel || item == m_timeOffset ||
                            item == m_synchronizedOutput || IsOwnRow(item)))
        return true;
    return CItmProjectSection::OnChildChanging(item, cancel, text);
}

void CItmSensor::OnChildChanged(CHGItem* item)
{
    const bool own = IsOwnRow(item);
    if (!own && item != m_timeOffset && item != m_synchronizedOutput && item != m_dataFile && item != m_channel) {
        CItmProjectSection::OnChildChanged(item);
        return;
    }
    // Without a project the edit stays on the row and reaches no document.
    if (!m_context.HasProject())
        return;
    CVlmDocument* document = m_context.document;
    // A change to any own row sends all of the kind's rows at once through ApplyOwnRows.
    if (own)
        ApplyOwnRows();
    else if (item == m_timeOffset)
        document->ChangeSensorTimeOffset(m_sensor, m_timeOffset->GetValue());
    else if (item == m_synchronizedOutput)
        document->ChangeSensorSynchronizedOutput(m_sensor, m_synchronizedOutput->GetCurSel() == 0);
    else
        document->ChangeSensorDataFileChannel(m_sensor, static_cast<CItmSensorDataFile*>(item)->GetChannel());
}

} // namespace Application_Velmar
