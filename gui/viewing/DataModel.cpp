/*
 * Builds and keeps the viewers' layers. Each data file's description is read through a reader
 * source, and each channel whose packet type has a definition becomes a layer holding measure and
 * enum definitions; all layers sit in one owning vector. AddDataFile replaces a file's layers
 * outright, while the two Update methods reread the file and go through MergeLayers so that
 * unchanged layers keep their object identity. Lookups match on the data file pointer and channel
 * id.
 */
#include "gui/viewing/DataModel.h"

#include "common/kvf/KvfReader.h"
#include "common/kvf/KvfRecords.h"
#include "gui/viewing/FieldVisibility.h"
#include "gui/viewing/FileDescription.h"
#include "gui/viewing/StatusEnumDefs.h"

#include <algorithm>

namespace Metier_Velmar_DataModel {

using Metier_Velmar::ReadObjectList;
using Metier_Velmar::SerializeVersion;
using Metier_Velmar::WriteObjectList;
using namespace Persistance_Kvf;

IMPLEMENT_SERIAL_CLASS(CVlmDataModel, CVlmObject, 1)

namespace {

// Files written before the raw increment kinds existed mark their IMU increments 0.
std::uint8_t MeasureKind(const CVlmDataLayer& layer, const SFileDescription::SField& field) {
    // Only 32-bit integer IMU fields marked with no kind are given a kind: IMU field "Fog 2" with
    // kind none and type I32 becomes a raw gyro, "Acc 1" a raw accelerometer, and any other name
    // keeps none.
    if (layer.m_name != "IMU" || field.measureKind != E_kvfMeasureNone || field.type != E_kvfFieldI32)
        return field.measureKind;
    if (field.name == "Fog 1" || field.name == "Fog 2" || field.name == "Fog 3")
        return E_kvfMeasureRawGyro;
    if (field.name == "Acc 1" || field.name == "Acc 2" || field.name == "Acc 3")
        return E_kvfMeasureRawAcc;
    return field.measureKind;
}

// Returns null when no definition has the channel's packet type, so the caller skips that channel;
// every definition with that packet type, several versions for instance, adds to the same layer.
std::unique_ptr<CVlmDataLayer> BuildLayer(const SFileDescription& description,
                                          const SFileDescription::SChannel& channel, CVlmDataFile* dataFile,
                                          bool output) {
    auto layer = std::make_unique<CVlmDataLayer>(channel.name, channel.description, dataFile, channel.id);
    bool matched = false;
    for (const SFileDescription::SDefinition& definition : description.definitions) {
        if (definition.packetType != channel.packetType)
            continue;
        matched = true;
        // n is the field's position within its definition and becomes the measure's field index:
        // the third entry of a definition gives index 2.
        for (std::uint16_t n = 0; n < definition.fieldCount; ++n) {
            const SFileDescription::SField& field = description.fields[definition.firstField + n];
            // The lookups leave shown untouched for fields absent from their tables, so unlisted
            // fields are shown.
            bool shown = true;
            if (output)
                FindVeloutFieldVisibility(definition.packetType, definition.version, field.name, shown);
            else
                FindVelinFieldVisibility(definition.packetType, definition.version, field.name, shown);
            // Only single-element fields become measures; array fields are never offered.
            if (shown && field.elementCount == 1)
                layer->AddMeasureDef(field.name, field.description, n, MeasureKind(*layer, field));
        }
        // Output files get navigation status enums for the standard Kalfus packet only; input
        // files get whatever enums the input tables give for each packet type.
        if (output) {
            if (definition.packetType == E_kvfPacketKalfusStd)
                AddNavigationStatusEnumDefs(*layer);
        } else {
            AddVelinEnumDefs(definition.packetType, *layer);
        }
    }
    if (!matched)
        return nullptr;
    return layer;
}

} // namespace

// Layers are written and read back as one object list; loading replaces every held layer.
void CVlmDataModel::Serialize(CArchive& ar) {
    SerializeVersion<CVlmObject>(ar, *this, 1, 1);
    if (ar.IsStoring())
        WriteObjectList(ar, m_layers);
    else
        m_layers = ReadObjectList<CVlmDataLayer>(ar);
}

bool CVlmDataModel::ReadLayers(CVlmDataFile* dataFile, std::vector<std::unique_ptr<CVlmDataLayer>>& layers) const {
    layers.clear();
    if (dataFile == nullptr)
        return false;
    // A model with no source set reads the file system.
    IKvfReaderSource& source = m_source != nullptr ? *m_source : CKvfFileReaderSource::Instance();
    const std::unique_ptr<IKvfReader> reader = source.Open(dataFile->m_path);
    SFileDescription description;
    // A null reader or a description that comes short gives false with the layers left empty.
    if (!reader || !ReadFileDescription(*reader, description))
        return false;
    // A readable file without definitions is a success with no layers.
    if (description.definitions.empty())
        return true;
    const bool output = dataFile->IsOutputDataFile();
    for (const SFileDescription::SChannel& channel : description.channels)
        if (auto layer = BuildLayer(description, channel, dataFile, output))
            layers.push_back(std::move(layer));
    return true;
}

bool CVlmDataModel::AddDataFile(CVlmDataFile* dataFile) {
    // Removing first means a file that fails to read ends with no layers rather than stale ones.
    RemoveDataFile(dataFile);
    std::vector<std::unique_ptr<CVlmDataLayer>> layers;
    if (!ReadLayers(dataFile, layers))
        return false;
    for (auto& layer : layers)
        m_layers.push_back(std::move(layer));
    return true;
}

bool CVlmDataModel::UpdateDataFile(CVlmDataFile* dataFile) {
    std::vector<std::unique_ptr<CVlmDataLayer>> fresh;
    // The result is ignored: an unreadable file gives no fresh layers, so the merge removes all of
    // that file's layers.
    ReadLayers(dataFile, fresh);
    return MergeLayers(dataFile, std::move(fresh));
}

bool CVlmDataModel::UpdateGrownDataFile(CVlmDataFile* dataFile) {
    std::vector<std::unique_ptr<CVlmDataLayer>> fresh;
    // A failed read returns before merging, so the file keeps its old layers.
    if (!ReadLayers(dataFile, fresh))
        return false;
    return MergeLayers(dataFile, std::move(fresh));
}

bool CVlmDataModel::MergeLayers(CVlmDataFile* dataFile, std::vector<std::unique_ptr<CVlmDataLayer>> fresh) {
    // These raw pointers stay valid while fresh layers are appended, because each layer lives on
    // the heap and only the unique_ptrs move.
    std::vector<CVlmDataLayer*> old;
    for (const auto& layer : m_layers)
        if (layer->m_dataFile == dataFile)
            old.push_back(layer.get());
    bool changed = false;
    for (auto& layer : fresh) {
        // Each match is erased from old, so two identical fresh layers cannot both claim one kept
        // layer. Example: old A, B and fresh A2 (same as A), C: A stays, C is appended, B is
        // removed, and the result is true. Fresh layers that matched are destroyed with the
        // vector.
        const auto same = std::find_if(old.begin(), old.end(),
                                       [&](const CVlmDataLayer* kept) { return kept->SameDescription(*layer); });
        if (same != old.end()) {
            old.erase(same);
            continue;
        }
        m_layers.push_back(std::move(layer));
        changed = true;
    }
    // Any old layer that matched nothing has vanished or changed and goes.
    for (CVlmDataLayer* vanished : old) {
        RemoveLayer(vanished);
        changed = true;
    }
    return changed;
}

bool CVlmDataModel::RemoveDataFile(CVlmDataFile* dataFile) {
    // Returns true even when the file had no layers.
    std::erase_if(m_layers, [&](const std::unique_ptr<CVlmDataLayer>& layer) { return layer->m_dataFile == dataFile; });
    return true;
}

bool CVlmDataModel::RemoveLayer(CVlmDataLayer* layer) {
    const auto it = std::find_if(m_layers.begin(), m_layers.end(),
                                 [&](const std::unique_ptr<CVlmDataLayer>& held) { return held.get() == layer; });
    if (it == m_layers.end())
        return false;
    m_layers.erase(it);
    return true;
}

void CVlmDataModel::SetChannelPresent(CVlmDataFile* dataFile, std::uint16_t channelId) {
    // Does nothing when no layer has that file and channel.
    if (CVlmDataLayer* layer = FindLayer(dataFile, channelId))
        layer->m_present = true;
}

CVlmDataLayer* CVlmDataModel::FindLayer(CVlmDataFile* dataFile, std::uint16_t channelId) const {
    // Returns the first match in m_layers order.
    for (const auto& layer : m_layers)
        if (layer->m_dataFile == dataFile && layer->m_channelId == channelId)
            return layer.get();
    return nullptr;
}

bool CVlmDataModel::ContainsLayer(const CVlmDataLayer* layer, const CVlmDataFile* dataFile) const {
    // The given pointer is only compared with held ones and never dereferenced.
    return std::any_of(m_layers.begin(), m_layers.end(), [&](const std::unique_ptr<CVlmDataLayer>& held) {
        return held.get() == layer && held->m_dataFile == dataFile;
    });
}

} // namespace Metier_Velmar_DataModel
