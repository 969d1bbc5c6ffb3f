/*
 * Keeps the lists of numeric and enumeration fields the value view shows, and reads and writes
 * them in the project archive. Both entry types share file-local templates that identify a field
 * by data file, channel id and field index, so finding, adding and removing work the same for
 * measures and enums. The settings own each entry through a unique_ptr and hand out raw pointers,
 * which stay valid until that entry is removed or a read replaces the lists. Each Serialize reads
 * every value into locals first and assigns members only after the last read.
 */
#include "gui/app/model/InstantValuesSettings.h"

#include "gui/app/model/Project.h"
#include "gui/viewing/DataLayer.h"

#include <algorithm>

namespace Metier_Velmar_InstantValues {

using Metier_Velmar::SerializeVersion;
using Metier_Velmar_DataModel::CVlmFieldDef;
using Persistance::CArchiveException;

IMPLEMENT_SERIAL_CLASS(CVlmInstantValuesMeasure, CVlmObject, 1)
IMPLEMENT_SERIAL_CLASS(CVlmInstantValuesEnum, CVlmObject, 1)
IMPLEMENT_SERIAL_CLASS(CVlmInstantValuesSettings, CVlmObject, 1)

namespace {

// The data file an entry reads; the program never writes an entry without one.
CVlmDataFile* ReadDataFile(CArchive& ar) {
    // A null reference is reported to the archive as badIndex. The pointer is then returned as it
    // was read.
    CVlmDataFile* dataFile = ar.ReadReference<CVlmDataFile>();
    if (dataFile == nullptr)
        ar.Fail(CArchiveException::badIndex, "an instant value without its data file");
    return dataFile;
}

// A definition without a layer matches no entry. The field index is cast to int32 so that it
// compares with the stored 32-bit value.
template <class Entry>
bool SameField(const Entry& entry, const CVlmFieldDef& definition) {
    return definition.m_layer != nullptr && entry.m_dataFile == definition.m_layer->m_dataFile &&
           entry.m_channelId == definition.m_layer->m_channelId &&
           entry.m_fieldIndex == static_cast<std::int32_t>(definition.m_fieldIndex);
}

template <class Entry>
bool HasField(const std::vector<std::unique_ptr<Entry>>& entries, const CVlmFieldDef& definition) {
    return std::any_of(entries.begin(), entries.end(),
                       [&definition](const auto& entry) { return SameField(*entry, definition); });
}

// Refusing a layerless definition or a field already listed keeps each field at most once per
// list. The name is copied once here and is not refreshed by this code afterwards.
template <class Entry>
Entry* AddField(std::vector<std::unique_ptr<Entry>>& entries, CVlmInstantValuesSettings* settings,
                const CVlmFieldDef& definition) {
    if (definition.m_layer == nullptr || HasField(entries, definition))
        return nullptr;
    auto entry = std::make_unique<Entry>();
    // The owner pointer is set here because Serialize writes it as the entry's first value.
    entry->m_settings = settings;
    entry->m_name = definition.m_name;
    entry->m_dataFile = definition.m_layer->m_dataFile;
    entry->m_channelId = definition.m_layer->m_channelId;
    entry->m_fieldIndex = static_cast<std::int32_t>(definition.m_fieldIndex);
    entries.push_back(std::move(entry));
    // The pointer is to the heap object, not the vector slot, so it stays valid when later
    // additions grow the vector.
    return entries.back().get();
}

template <class Entry>
bool RemoveEntry(std::vector<std::unique_ptr<Entry>>& entries, const Entry* entry) {
    // Entries are matched by address only. Erasing the unique_ptr deletes the entry, so the
    // caller's pointer dangles after a true return.
    const auto it = std::find_if(entries.begin(), entries.end(), [entry](const auto& owned) { return owned.get() == entry; });
    if (it == entries.end())
        return false;
    entries.erase(it);
    return true;
}

template <class Entry>
void RemoveFile(std::vector<std::unique_ptr<Entry>>& entries, const CVlmDataFile* dataFile) {
    // Entries are compared by pointer identity, not by path, and every matching entry is deleted.
    std::erase_if(entries, [dataFile](const auto& entry) { return entry->m_dataFile == dataFile; });
}

} // namespace

void CVlmInstantValuesMeasure::Serialize(CArchive& ar) {
    const std::int32_t version = SerializeVersion<CVlmObject>(ar, *this, 2, 1);
    if (ar.IsStoring()) {
        // The storing order here must match the reading order below: settings, name, data file,
        // channel, field index, then kind.
        ar.WriteObject(m_settings);
        ar.WriteString(m_name);
        ar.WriteObject(m_dataFile);
        ar.WriteWord(m_channelId);
        ar.WriteInt(m_fieldIndex);
        ar.WriteInt(m_measureKind);
        return;
    }
    // The settings come back as a reference, not owned, because the settings object owns this
    // entry through its list.
    CVlmInstantValuesSettings* settings = ar.ReadReference<CVlmInstantValuesSettings>();
    std::string name = ar.ReadString();
    CVlmDataFile* dataFile = ReadDataFile(ar);
    const std::uint16_t channelId = ar.ReadWord();
    const std::int32_t fieldIndex = ar.ReadInt();
    // Older archives hold no kind, so nothing is read for it. Reading an int here would consume
    // the bytes of whatever follows.
    const std::int32_t measureKind = version >= 2 ? ar.ReadInt() : 0;
    m_settings = settings;
    m_name = std::move(name);
    m_dataFile = dataFile;
    m_channelId = channelId;
    m_fieldIndex = fieldIndex;
    m_measureKind = measureKind;
}

void CVlmInstantValuesEnum::Serialize(CArchive& ar) {
    SerializeVersion<CVlmObject>(ar, *this, 1, 1);
    if (ar.IsStoring()) {
        // This is the same field order as the measure entry, without the measure kind.
        ar.WriteObject(m_settings);
        ar.WriteString(m_name);
        ar.WriteObject(m_dataFile);
        ar.WriteWord(m_channelId);
        ar.WriteInt(m_fieldIndex);
        return;
    }
    CVlmInstantValuesSettings* settings = ar.ReadReference<CVlmInstantValuesSettings>();
    std::string name = ar.ReadString();
    CVlmDataFile* dataFile = ReadDataFile(ar);
    const std::uint16_t channelId = ar.ReadWord();
    const std::int32_t fieldIndex = ar.ReadInt();
    m_settings = settings;
    m_name = std::move(name);
    m_dataFile = dataFile;
    m_channelId = channelId;
    m_fieldIndex = fieldIndex;
}

CVlmInstantValuesSettings::~CVlmInstantValuesSettings() = default;

void CVlmInstantValuesSettings::Serialize(CArchive& ar) {
    SerializeVersion<CVlmObject>(ar, *this, 1, 1);
    if (ar.IsStoring()) {
        // The project is written as a reference because the project owns these settings through a
        // unique_ptr.
        ar.WriteObject(m_project);
        Metier_Velmar::WriteObjectList(ar, m_measures);
        Metier_Velmar::WriteObjectList(ar, m_enums);
        return;
    }
    Metier_Velmar::CVlmProject* project = ar.ReadReference<Metier_Velmar::CVlmProject>();
    // If the enum list fails to read, the measures read so far are freed with the local, and the
    // current lists stay untouched.
    auto measures = Metier_Velmar::ReadObjectList<CVlmInstantValuesMeasure>(ar);
    auto enums = Metier_Velmar::ReadObjectList<CVlmInstantValuesEnum>(ar);
    m_project = project;
    m_measures = std::move(measures);
    m_enums = std::move(enums);
}

bool CVlmInstantValuesSettings::HasMeasure(const Metier_Velmar_DataModel::CVlmMeasureDef& definition) const {
    return HasField(m_measures, definition);
}

bool CVlmInstantValuesSettings::HasEnum(const Metier_Velmar_DataModel::CVlmEnumDef& definition) const {
    return HasField(m_enums, definition);
}

CVlmInstantValuesMeasure* CVlmInstantValuesSettings::AddMeasure(const Metier_Velmar_DataModel::CVlmMeasureDef& definition) {
    CVlmInstantValuesMeasure* entry = AddField(m_measures, this, definition);
    // AddField does not know the kind, so it is copied only when an entry was actually added. A
    // null return leaves an existing entry's kind as it was.
    if (entry != nullptr)
        entry->m_measureKind = definition.m_measureKind;
    return entry;
}

CVlmInstantValuesEnum* CVlmInstantValuesSettings::AddEnum(const Metier_Velmar_DataModel::CVlmEnumDef& definition) {
    return AddField(m_enums, this, definition);
}

bool CVlmInstantValuesSettings::RemoveMeasure(CVlmInstantValuesMeasure* entry) { return RemoveEntry(m_measures, entry); }

bool CVlmInstantValuesSettings::RemoveEnum(CVlmInstantValuesEnum* entry) { return RemoveEntry(m_enums, entry); }

// The project calls this before it deletes the file, so no entry of either list keeps a pointer to
// a freed data file.
void CVlmInstantValuesSettings::RemoveDataFile(const CVlmDataFile* dataFile) {
    RemoveFile(m_measures, dataFile);
    RemoveFile(m_enums, dataFile);
}

} // namespace Metier_Velmar_InstantValues
