#pragma once

#include "model/base/VlmObject.h"
#include "model/files/DataFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Metier_Velmar {
class CVlmProject;
}

namespace Metier_Velmar_DataModel {
class CVlmEnumDef;
class CVlmMeasureDef;
} // namespace Metier_Velmar_DataModel

namespace Metier_Velmar_InstantValues {

using Metier_Velmar::CArchive;
using Metier_Velmar::CVlmDataFile;
using Metier_Velmar::CVlmObject;

class CVlmInstantValuesSettings;

// One numeric field shown by the value view. An entry is the field of a definition when its
// data file, channel id and field index are those of the definition; the name plays no part.
class CVlmInstantValuesMeasure : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmInstantValuesMeasure)
public:
    CVlmInstantValuesMeasure() = default;
    // Version 2: the settings, name, data file, channel id (16 bits), field index and measure
    // kind (32 bits each). Version 1 has no measure kind (read as 0).
    void Serialize(CArchive& ar) override;

    CVlmInstantValuesSettings* m_settings = nullptr; // owner, stored as a reference
    std::string m_name;                              // the definition's name when the entry was made
    CVlmDataFile* m_dataFile = nullptr;              // not owned
    std::uint16_t m_channelId = 0;
    std::int32_t m_fieldIndex = 0;  // index of the field in its packet definition
    std::int32_t m_measureKind = 0; // E_kvfMeasureKind
};

// One enumeration field shown by the value view.
class CVlmInstantValuesEnum : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmInstantValuesEnum)
public:
    CVlmInstantValuesEnum() = default;
    // Version 1: the settings, name, data file, channel id (16 bits), field index (32 bits).
    void Serialize(CArchive& ar) override;

    CVlmInstantValuesSettings* m_settings = nullptr;
    std::string m_name;
    CVlmDataFile* m_dataFile = nullptr;
    std::uint16_t m_channelId = 0;
    std::int32_t m_fieldIndex = 0; // index of the status item of the packet class
};

// The fields the value view shows, in the order they were added; stored in the project
// file. At most one measure entry and one enum entry per field.
class CVlmInstantValuesSettings : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmInstantValuesSettings)
public:
    CVlmInstantValuesSettings() = default; // read from a file
    explicit CVlmInstantValuesSettings(Metier_Velmar::CVlmProject* project) : m_project(project) {}
    ~CVlmInstantValuesSettings() override;
    CVlmInstantValuesSettings(const CVlmInstantValuesSettings&) = delete;
    CVlmInstantValuesSettings& operator=(const CVlmInstantValuesSettings&) = delete;

    // Version 1: the project (reference), the counted measures, the counted enums. Reading
    // replaces the entries only once all of them have read.
    void Serialize(CArchive& ar) override;

    bool HasMeasure(const Metier_Velmar_DataModel::CVlmMeasureDef& definition) const;
    bool HasEnum(const Metier_Velmar_DataModel::CVlmEnumDef& definition) const;
    // The new entry appended, or null when the field is already there (or the definition has
    // no layer).
    CVlmInstantValuesMeasure* AddMeasure(const Metier_Velmar_DataModel::CVlmMeasureDef& definition);
    CVlmInstantValuesEnum* AddEnum(const Metier_Velmar_DataModel::CVlmEnumDef& definition);
    // Deletes an entry of the list; false when it is not in it.
    bool RemoveMeasure(CVlmInstantValuesMeasure* entry);
    bool RemoveEnum(CVlmInstantValuesEnum* entry);
    // Deletes every entry of the data file (compared by identity).
    void RemoveDataFile(const CVlmDataFile* dataFile);

    Metier_Velmar::CVlmProject* m_project = nullptr; // owner, stored as a reference
    std::vector<std::unique_ptr<CVlmInstantValuesMeasure>> m_measures;
    std::vector<std::unique_ptr<CVlmInstantValuesEnum>> m_enums;
};

} // namespace Metier_Velmar_InstantValues
