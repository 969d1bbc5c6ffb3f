#pragma once

#include <ogr_core.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OGRFeature;
class OGRFeatureDefn;
class OGRLayer;
class OGRSpatialReference;

namespace Application_Velin2Geo
{

// What was written to a layer, feature by feature: a digest of each feature's fields and point,
// and which of them it left empty (10 bytes a feature). The layer read back from the output is
// compared with it: its reference system, and every feature in order, every field and the point,
// exactly as the driver was given them.
class CWrittenFeatures
{
public:
    CWrittenFeatures();
    ~CWrittenFeatures();
    CWrittenFeatures(const CWrittenFeatures&) = delete;
    CWrittenFeatures& operator=(const CWrittenFeatures&) = delete;

    // Starts again for a layer of `definition` whose fields `fields` (indexes there, at most 15) are
    // written, and points with a height when `height`, in `reference` (null for none).
    void Begin(const OGRFeatureDefn& definition, const std::vector<int>& fields, bool height,
               const OGRSpatialReference* reference);
    // A feature written.
    void Add(const OGRFeature& feature);
    // Empty when `layer` holds what was written; else why not ("read back, ...").
    std::string Compare(OGRLayer& layer) const;

private:
    struct SField
    {
        std::string name;
        OGRFieldType type;
    };
    struct SDigest
    {
        std::uint64_t value = 0;
        std::uint16_t empty = 0;  // a bit per field left empty; the last for no point
    };
    SDigest Digest(const OGRFeature& feature, const std::vector<int>& indexes) const;
    std::string Difference(std::size_t index, const SDigest& written, const SDigest& read) const;

    std::vector<SField> m_fields;
    std::vector<int> m_indexes;  // of the fields in the layer written
    bool m_height = false;
    std::unique_ptr<OGRSpatialReference> m_reference;
    std::vector<std::uint64_t> m_values;
    std::vector<std::uint16_t> m_empty;
};

}  // namespace Application_Velin2Geo
