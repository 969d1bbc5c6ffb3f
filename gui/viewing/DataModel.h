#pragma once

#include "gui/viewing/DataLayer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Persistance_Kvf {
class IKvfReaderSource;
}

namespace Metier_Velmar_DataModel {

// What the project's packet files contain, for the viewers: one layer per channel of each data
// file, built from the file's own description filtered by the visibility tables. Never stored
// by the program (the classes can be serialised); rebuilt from the files. Used on the
// user-interface thread only.
class CVlmDataModel : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmDataModel)
public:
    CVlmDataModel() = default;
    void Serialize(CArchive& ar) override;

    // Where the files' bytes come from (the file system by default); not owned.
    void SetReaderSource(Persistance_Kvf::IKvfReaderSource* source) { m_source = source; }

    // Replaces the file's layers by those read from it. False when the file cannot be opened
    // or its description read whole; it then has no layers.
    bool AddDataFile(CVlmDataFile* dataFile);
    // Rereads the file and merges: a layer whose name, channel id and definitions are
    // unchanged stays the same object (views may hold it); any other old layer goes and the
    // new one is appended. True when a layer was added or removed.
    bool UpdateDataFile(CVlmDataFile* dataFile);
    // The same for a file that grew, which may have been emptied and written anew in place: a
    // description that cannot be read whole (a file still being written) leaves the file's
    // layers as they are.
    bool UpdateGrownDataFile(CVlmDataFile* dataFile);
    bool RemoveDataFile(CVlmDataFile* dataFile);
    // False when the model does not hold that layer.
    bool RemoveLayer(CVlmDataLayer* layer);
    void SetChannelPresent(CVlmDataFile* dataFile, std::uint16_t channelId);
    CVlmDataLayer* FindLayer(CVlmDataFile* dataFile, std::uint16_t channelId) const;
    // True when the model still holds that very layer and it belongs to dataFile.
    bool ContainsLayer(const CVlmDataLayer* layer, const CVlmDataFile* dataFile) const;

    std::vector<std::unique_ptr<CVlmDataLayer>> m_layers;

private:
    // The layers of the file in channel-table order; false when it cannot be read.
    bool ReadLayers(CVlmDataFile* dataFile, std::vector<std::unique_ptr<CVlmDataLayer>>& layers) const;
    // The file's layers become `fresh`, keeping the old objects of unchanged layers; true when a
    // layer was added or removed.
    bool MergeLayers(CVlmDataFile* dataFile, std::vector<std::unique_ptr<CVlmDataLayer>> fresh);

    Persistance_Kvf::IKvfReaderSource* m_source = nullptr;
};

} // namespace Metier_Velmar_DataModel
