/*
 * Serializes a data-layer description. A layer is tied to a data file and a channel id, owns
 * measure and enum field definitions, and each enum owns its literals. Every Serialize handles its
 * base class version first, then its fields in one fixed order that storing and loading share.
 * Loading reads into locals and assigns only after the last read, so a read that throws leaves the
 * members unchanged. SameDescription compares two layers position by position.
 */
#include "gui/viewing/DataLayer.h"

namespace Metier_Velmar_DataModel {

using Metier_Velmar::ReadObjectList;
using Metier_Velmar::SerializeVersion;
using Metier_Velmar::WriteObjectList;

// Measure and enum definitions are registered over CVlmFieldDef, matching their
// SerializeVersion<CVlmFieldDef> calls.
IMPLEMENT_SERIAL_CLASS(CVlmEnumDefLiteral, CVlmObject, 1)
IMPLEMENT_SERIAL_CLASS(CVlmFieldDef, CVlmObject, 1)
IMPLEMENT_SERIAL_CLASS(CVlmMeasureDef, CVlmFieldDef, 1)
IMPLEMENT_SERIAL_CLASS(CVlmEnumDef, CVlmFieldDef, 1)
IMPLEMENT_SERIAL_CLASS(CVlmDataLayer, CVlmObject, 1)

void CVlmEnumDefLiteral::Serialize(CArchive& ar) {
    SerializeVersion<CVlmObject>(ar, *this, 1, 1);
    if (ar.IsStoring()) {
        ar.WriteString(m_name);
        ar.WriteString(m_description);
    } else {
        std::string name = ar.ReadString();
        std::string description = ar.ReadString();
        m_name = std::move(name);
        m_description = std::move(description);
    }
}

void CVlmFieldDef::Serialize(CArchive& ar) {
    SerializeVersion<CVlmObject>(ar, *this, 1, 1);
    if (ar.IsStoring()) {
        ar.WriteObject(m_layer);
        ar.WriteString(m_name);
        ar.WriteString(m_description);
        ar.WriteDWord(m_fieldIndex);
    } else {
        CVlmDataLayer* layer = ar.ReadReference<CVlmDataLayer>();
        std::string name = ar.ReadString();
        std::string description = ar.ReadString();
        const std::uint32_t index = ar.ReadDWord();
        m_layer = layer;
        m_name = std::move(name);
        m_description = std::move(description);
        m_fieldIndex = index;
    }
}

void CVlmMeasureDef::Serialize(CArchive& ar) {
    SerializeVersion<CVlmFieldDef>(ar, *this, 1, 1);
    if (ar.IsStoring())
        ar.WriteInt(m_measureKind);
    else
        m_measureKind = ar.ReadInt();
}

void CVlmEnumDef::Serialize(CArchive& ar) {
    SerializeVersion<CVlmFieldDef>(ar, *this, 1, 1);
    // Loading replaces the whole list and drops any literals added before.
    if (ar.IsStoring())
        WriteObjectList(ar, m_literals);
    else
        m_literals = ReadObjectList<CVlmEnumDefLiteral>(ar);
}

CVlmEnumDefLiteral* CVlmEnumDef::AddLiteral(const std::string& name, const std::string& description) {
    // The enum owns the literal, and the returned pointer stays valid across later additions
    // because each literal lives on the heap.
    m_literals.push_back(std::make_unique<CVlmEnumDefLiteral>(name, description));
    return m_literals.back().get();
}

void CVlmDataLayer::Serialize(CArchive& ar) {
    SerializeVersion<CVlmObject>(ar, *this, 1, 1);
    if (ar.IsStoring()) {
        ar.WriteString(m_name);
        ar.WriteString(m_description);
        ar.WriteObject(m_dataFile);
        ar.WriteWord(m_channelId);
        // Measures go before enums, and loading reads the two lists in this same order.
        WriteObjectList(ar, m_measureDefs);
        WriteObjectList(ar, m_enumDefs);
        return;
    }
    std::string name = ar.ReadString();
    std::string description = ar.ReadString();
    CVlmDataFile* dataFile = ar.ReadReference<CVlmDataFile>();
    const std::uint16_t channelId = ar.ReadWord();
    auto measures = ReadObjectList<CVlmMeasureDef>(ar);
    auto enums = ReadObjectList<CVlmEnumDef>(ar);
    m_name = std::move(name);
    m_description = std::move(description);
    m_dataFile = dataFile;
    m_channelId = channelId;
    m_measureDefs = std::move(measures);
    m_enumDefs = std::move(enums);
}

CVlmMeasureDef* CVlmDataLayer::AddMeasureDef(const std::string& name, const std::string& description,
                                             std::uint32_t fieldIndex, std::int32_t measureKind) {
    // The new definition gets this layer as its back pointer, the link its Serialize writes first.
    m_measureDefs.push_back(std::make_unique<CVlmMeasureDef>(this, name, description, fieldIndex, measureKind));
    return m_measureDefs.back().get();
}

CVlmEnumDef* CVlmDataLayer::AddEnumDef(const std::string& name, const std::string& description,
                                       std::uint32_t fieldIndex) {
    m_enumDefs.push_back(std::make_unique<CVlmEnumDef>(this, name, description, fieldIndex));
    return m_enumDefs.back().get();
}

// Returns the first definition with the index, or null if there is none. AddMeasureDef accepts
// duplicates, so a later duplicate is never found here.
CVlmMeasureDef* CVlmDataLayer::FindMeasureDef(std::uint32_t fieldIndex) const {
    for (const auto& def : m_measureDefs)
        if (def->m_fieldIndex == fieldIndex)
            return def.get();
    return nullptr;
}

// Follows the same first-match rule as FindMeasureDef.
CVlmEnumDef* CVlmDataLayer::FindEnumDef(std::uint32_t fieldIndex) const {
    for (const auto& def : m_enumDefs)
        if (def->m_fieldIndex == fieldIndex)
            return def.get();
    return nullptr;
}

namespace {
// The layer pointer is left out, so fields of different layers can match.
bool SameField(const CVlmFieldDef& a, const CVlmFieldDef& b) {
    return a.m_name == b.m_name && a.m_description == b.m_description && a.m_fieldIndex == b.m_fieldIndex;
}
} // namespace

// The layer's own description and data file are not compared. Order counts, so measures with
// indexes 1,2 differ from 2,1.
bool CVlmDataLayer::SameDescription(const CVlmDataLayer& other) const {
    if (m_name != other.m_name || m_channelId != other.m_channelId ||
        m_measureDefs.size() != other.m_measureDefs.size() || m_enumDefs.size() != other.m_enumDefs.size())
        return false;
    for (std::size_t i = 0; i < m_measureDefs.size(); ++i) {
        const CVlmMeasureDef& a = *m_measureDefs[i];
        const CVlmMeasureDef& b = *other.m_measureDefs[i];
        if (!SameField(a, b) || a.m_measureKind != b.m_measureKind)
            return false;
    }
    for (std::size_t i = 0; i < m_enumDefs.size(); ++i) {
        const CVlmEnumDef& a = *m_enumDefs[i];
        const CVlmEnumDef& b = *other.m_enumDefs[i];
        if (!SameField(a, b) || a.m_literals.size() != b.m_literals.size())
            return false;
        // Literals match by name and description, position by position.
        for (std::size_t k = 0; k < a.m_literals.size(); ++k)
            if (a.m_literals[k]->m_name != b.m_literals[k]->m_name ||
                a.m_literals[k]->m_description != b.m_literals[k]->m_description)
                return false;
    }
    return true;
}

} // namespace Metier_Velmar_DataModel
