#pragma once

#include "model/base/VlmObject.h"
#include "model/files/DataFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Metier_Velmar_DataModel {

using Metier_Velmar::CArchive;
using Metier_Velmar::CVlmDataFile;
using Metier_Velmar::CVlmObject;

class CVlmDataLayer;

// One labelled value of an enum definition: literal i labels status value i.
class CVlmEnumDefLiteral : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmEnumDefLiteral)
public:
    CVlmEnumDefLiteral() = default;
    CVlmEnumDefLiteral(std::string name, std::string description)
        : m_name(std::move(name)), m_description(std::move(description)) {}
    void Serialize(CArchive& ar) override;

    std::string m_name;        // short label
    std::string m_description; // long label, shown as a tip
};

// What measure and enum definitions share: their layer, texts and field index.
class CVlmFieldDef : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmFieldDef)
public:
    CVlmFieldDef() = default;
    CVlmFieldDef(CVlmDataLayer* layer, std::string name, std::string description, std::uint32_t fieldIndex)
        : m_layer(layer), m_name(std::move(name)), m_description(std::move(description)), m_fieldIndex(fieldIndex) {}
    void Serialize(CArchive& ar) override;

    CVlmDataLayer* m_layer = nullptr;
    std::string m_name;
    std::string m_description;
    // Measure: position of the field in its packet definition (0 is the date). Enum: index
    // of the status item of the packet class.
    std::uint32_t m_fieldIndex = 0;
};

// A numeric field that the viewers may plot or show.
class CVlmMeasureDef : public CVlmFieldDef {
    DECLARE_SERIAL_CLASS(CVlmMeasureDef)
public:
    CVlmMeasureDef() = default;
    CVlmMeasureDef(CVlmDataLayer* layer, std::string name, std::string description, std::uint32_t fieldIndex,
                   std::int32_t measureKind)
        : CVlmFieldDef(layer, std::move(name), std::move(description), fieldIndex), m_measureKind(measureKind) {}
    void Serialize(CArchive& ar) override;

    std::int32_t m_measureKind = 0; // E_kvfMeasureKind
};

// A coded status item with its labelled values.
class CVlmEnumDef : public CVlmFieldDef {
    DECLARE_SERIAL_CLASS(CVlmEnumDef)
public:
    using CVlmFieldDef::CVlmFieldDef;
    void Serialize(CArchive& ar) override;

    CVlmEnumDefLiteral* AddLiteral(const std::string& name, const std::string& description);

    std::vector<std::unique_ptr<CVlmEnumDefLiteral>> m_literals;
};

// One channel of one data file, with the definitions the viewers offer for it.
class CVlmDataLayer : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmDataLayer)
public:
    CVlmDataLayer() = default;
    CVlmDataLayer(std::string name, std::string description, CVlmDataFile* dataFile, std::uint16_t channelId)
        : m_name(std::move(name)), m_description(std::move(description)), m_dataFile(dataFile),
          m_channelId(channelId) {}
    void Serialize(CArchive& ar) override;

    CVlmMeasureDef* AddMeasureDef(const std::string& name, const std::string& description, std::uint32_t fieldIndex,
                                  std::int32_t measureKind);
    CVlmEnumDef* AddEnumDef(const std::string& name, const std::string& description, std::uint32_t fieldIndex);
    // The first definition with that field index, or null.
    CVlmMeasureDef* FindMeasureDef(std::uint32_t fieldIndex) const;
    CVlmEnumDef* FindEnumDef(std::uint32_t fieldIndex) const;
    // Same name, channel id and definitions (texts, indexes, kinds, literals).
    bool SameDescription(const CVlmDataLayer& other) const;

    std::string m_name;        // channel name of the file's channel table
    std::string m_description; // channel description
    CVlmDataFile* m_dataFile = nullptr; // not owned
    std::uint16_t m_channelId = 0;
    std::vector<std::unique_ptr<CVlmMeasureDef>> m_measureDefs;
    std::vector<std::unique_ptr<CVlmEnumDef>> m_enumDefs;
    // Set once the analyzer has seen a packet of this channel; never stored.
    bool m_present = false;
};

} // namespace Metier_Velmar_DataModel
