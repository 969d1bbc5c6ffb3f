#pragma once

#include <cstdint>
#include <vector>

namespace Persistance_Kvf {
class CKvfPacket;
}

namespace Application_Velmar {

// Folds a packet into the minimum and maximum packets of its sample, field by field after the
// date (field 0): integers compared as their type (unsigned for the unsigned types, signed for
// char and the signed types), except coded statuses, whose bits are ANDed into the minimum and
// ORed into the maximum; floating values compared, a NaN never taking the place of a number;
// dates compared when both are valid. A field that any of the three packets cannot give is
// left alone.
void UpdateExtremes(const Persistance_Kvf::CKvfPacket& packet, Persistance_Kvf::CKvfPacket& minimum,
                    Persistance_Kvf::CKvfPacket& maximum);

// UpdateExtremes for the packets of one class, worked out once: packets whose accessors read
// their fields at the offsets of a fixed layout are folded straight on their bytes, with the
// same result; any other packet goes through UpdateExtremes.
class CExtremesFolder {
public:
    explicit CExtremesFolder(const Persistance_Kvf::CKvfPacket& prototype);
    void Fold(const Persistance_Kvf::CKvfPacket& packet, Persistance_Kvf::CKvfPacket& minimum,
              Persistance_Kvf::CKvfPacket& maximum) const;

private:
    // Offsets of the fields of one type, folded as statuses or as values; grouped so that the
    // folds of a packet run without a branch per field.
    struct SGroup {
        std::uint8_t type;
        bool status;
        std::vector<std::uint32_t> offsets;
    };
    template <class T>
    static void FoldGroup(const SGroup& group, const std::uint8_t* p, std::uint8_t* low, std::uint8_t* high);

    bool m_direct = false;
    std::uint32_t m_size = 0;
    std::vector<SGroup> m_groups;
};

} // namespace Application_Velmar
