/*
 * Records a compact digest of each feature written to an output layer, then checks a layer read
 * back against it. Begin fixes the fields, the height flag and the reference system and clears the
 * record. Add stores, per feature, one 64-bit hash of its field values and point, and a 16-bit
 * mask of what it left empty. Compare reads the layer from its start and returns the first
 * mismatch as a sentence, or an empty string. Begin must come before Add, and Compare hashes with
 * the same Digest as Add, only with the read layer's field indexes found by name.
 */
#include "exporters/Velin2Geo/WrittenFeatures.h"

#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cstring>

namespace Application_Velin2Geo
{
namespace
{
// The bit of a feature without a point.
constexpr std::uint16_t kNoPoint = 1u << 15;

// Spreads every input bit over the whole result with shifts, xors and odd multiplications, so
// close inputs such as consecutive indexes give very different values.
std::uint64_t Mix(std::uint64_t value)
{
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

// Order matters: the same values appended in another order give another digest, so a value moved
// to another field or feature is seen.
void Append(std::uint64_t& digest, std::uint64_t value) { digest = Mix(digest ^ Mix(value)); }

void AppendReal(std::uint64_t& digest, double value)
{
    std::uint64_t bits = 0;
    // Hashes the exact bit pattern: any change of a double, even in its last bit or 0.0 against
    // -0.0, changes the digest.
    std::memcpy(&bits, &value, sizeof bits);
    Append(digest, bits);
}

void AppendText(std::uint64_t& digest, const char* text)
{
    const std::size_t length = std::strlen(text);
    // The length goes in first, then the text in 8-byte pieces, the last one padded with zeros; 11
    // bytes give the length, bytes 0 to 7, then bytes 8 to 10 followed by five zeros.
    Append(digest, length);
    for (std::size_t at = 0; at < length; at += sizeof(std::uint64_t))
    {
        std::uint64_t piece = 0;
        std::memcpy(&piece, text + at, std::min(sizeof piece, length - at));
        Append(digest, piece);
    }
}
}  // namespace

CWrittenFeatures::CWrittenFeatures() = default;

CWrittenFeatures::~CWrittenFeatures() = default;

void CWrittenFeatures::Begin(const OGRFeatureDefn& definition, const std::vector<int>& fields, bool height,
                             const OGRSpatialReference* reference)
{
    m_fields.clear();
    // Kept to digest written features; Compare finds its own indexes by name in the layer read
    // back.
    m_indexes = fields;
    for (const int index : fields)
    {
        const OGRFieldDefn* field = definition.GetFieldDefn(index);
        m_fields.push_back({field->GetNameRef(), field->GetType()});
    }
    m_height = height;
    // A copy, so the caller's reference system may be gone by the time Compare runs.
    m_reference.reset(reference ? reference->Clone() : nullptr);
    m_values.clear();
    m_empty.clear();
}

void CWrittenFeatures::Add(const OGRFeature& feature)
{
    const SDigest digest = Digest(feature, m_indexes);
    m_values.push_back(digest.value);
    m_empty.push_back(digest.empty);
}

CWrittenFeatures::SDigest CWrittenFeatures::Digest(const OGRFeature& feature, const std::vector<int>& indexes) const
{
    SDigest digest;
    for (std::size_t i = 0; i < m_fields.size(); ++i)
    {
        const int index = indexes[i];
        // Marks each field's place, since an empty field adds nothing more to the value.
        Append(digest.value, i);
        // An empty text is no number.
        if (!feature.IsFieldSetAndNotNull(index) ||
            (m_fields[i].type != OFTString && feature.GetFieldDefnRef(index)->GetType() == OFTString &&
             *feature.GetFieldAsString(index) == '\0'))
        {
            // Bit i for field i, which is why at most 15 fields fit: bit 15 is kept for a missing
            // point. Fields 0 and 2 empty give 0b101.
            digest.empty |= static_cast<std::uint16_t>(1u << i);
            continue;
        }
        // Read as the field was written, whatever type the reader gives it.
        switch (m_fields[i].type)
        {
        case OFTInteger:
        case OFTInteger64:
            // An integer written and read back as text or as a real is still compared as an
            // integer: "7" and 7.0 both give 7.
            Append(digest.value, static_cast<std::uint64_t>(feature.GetFieldAsInteger64(index)));
            break;
        case OFTReal:
            AppendReal(digest.value, feature.GetFieldAsDouble(index));
            break;
        default:
            // Strings, and any other type, are compared as the reader's text for them.
            AppendText(digest.value, feature.GetFieldAsString(index));
            break;
        }
    }
    // No geometry, or one that is not a point, counts as no point and adds nothing to the value.
    const auto* point = dynamic_cast<const OGRPoint*>(feature.GetGeometryRef());
    if (!point)
        digest.empty |= kNoPoint;
    else
    {
        AppendReal(digest.value, point->getX());
        AppendReal(digest.value, point->getY());
        // The height counts only for layers written with one, so a reader's Z on a 2D layer is
        // ignored.
        if (m_height)
            AppendReal(digest.value, point->getZ());
    }
    return digest;
}

std::string CWrittenFeatures::Compare(OGRLayer& layer) const
{
    if (m_reference)
    {
        // Compares the two systems whatever axis order each side maps its data to.
        const char* const options[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES", nullptr};
        const OGRSpatialReference* read = layer.GetSpatialRef();
        if (!read || !m_reference->IsSame(read, options))
            return "read back, the output's reference system is not the one written";
    }
    OGRFeatureDefn* definition = layer.GetLayerDefn();
    std::vector<int> indexes;
    for (const SField& field : m_fields)
    {
        // Fields are matched by name, as a reader may order them otherwise; a missing one fails at
        // once, before any feature is read.
        const int index = definition->GetFieldIndex(field.name.c_str());
        if (index < 0)
            return "read back, the output has no field " + field.name;
        indexes.push_back(index);
    }
    layer.ResetReading();
    std::size_t count = 0;
    std::string difference;
    while (OGRFeature* feature = layer.GetNextFeature())
    {
        // Only the first mismatch is described, but reading goes on so every feature is counted
        // and destroyed.
        if (count < m_values.size() && difference.empty())
        {
            const SDigest read = Digest(*feature, indexes);
            if (read.value != m_values[count] || read.empty != m_empty[count])
                difference = Difference(count, {m_values[count], m_empty[count]}, read);
        }
        ++count;
        OGRFeature::DestroyFeature(feature);
    }
    // A wrong count is reported before any mismatch: with 3 written and 2 read it says "2 of the
    // 3".
    if (count != m_values.size())
        return "read back, the output holds " + std::to_string(count) + " of the " + std::to_string(m_values.size()) +
               " points written";
    return difference;
}

std::string CWrittenFeatures::Difference(std::size_t index, const SDigest& written, const SDigest& read) const
{
    const std::string point = "read back, point " + std::to_string(index + 1) + " of the output";
    // Bits set where only one side left something empty. Written 0b1 against read 0 gives 0b1:
    // field 0 gained a value. The lowest such field is named, then the point.
    const unsigned changed = static_cast<unsigned>(written.empty ^ read.empty);
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if ((changed & (1u << i)) != 0)
            return point + ((written.empty & (1u << i)) != 0
                                ? " has a " + m_fields[i].name +
                                      " where the one written had none: the format keeps no empty value"
                                : " has no " + m_fields[i].name + " where the one written had one");
    if ((changed & kNoPoint) != 0)
        return point + ((written.empty & kNoPoint) != 0 ? " has a position where the one written had none"
                                                        : " has no position where the one written had one");
    // The same things are empty on both sides, so some value or the position differs.
    return point + " is not the one written";
}

}  // namespace Application_Velin2Geo
