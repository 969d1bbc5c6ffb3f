/*
 * Folds a packet's field values into a pair of running minimum and maximum packets. UpdateExtremes
 * does this field by field through the packet's typed accessors. CExtremesFolder is built once
 * from a prototype packet: it precomputes the byte offsets of the foldable fields, grouped by type
 * and status. It then folds packets of the prototype's size directly on their payload bytes and
 * falls back to UpdateExtremes otherwise. Status fields combine bits instead of comparing, and a
 * NaN value never replaces a bound while a NaN bound is always replaced.
 */
#include "gui/viewing/graphs/PacketExtremes.h"

#include "common/kvf/KvfPacketLayout.h"
#include "common/kvf/KvfRecords.h"

#include <algorithm>
#include <bit>
#include <type_traits>
#include <cmath>
#include <cstring>

namespace Application_Velmar {

using namespace Persistance_Kvf;

namespace {

// The field read from the three packets, folded, and written back with the setter of its type.
template <class T, class Get, class Set>
void FoldInteger(const CKvfPacket& packet, CKvfPacket& minimum, CKvfPacket& maximum, int i, bool status, Get get,
                 Set set) {
    T value{}, low{}, high{};
    // All three reads must succeed, so a field missing from the minimum or maximum packet is left
    // alone.
    if (!(packet.*get)(i, value) || !(minimum.*get)(i, low) || !(maximum.*get)(i, high))
        return;
    // For a status field, the minimum keeps the bits set in every packet and the maximum the bits
    // set in any: bounds 0b1100 and value 0b1010 give 0b1000 and 0b1110.
    if (status) {
        (minimum.*set)(i, static_cast<T>(low & value));
        (maximum.*set)(i, static_cast<T>(high | value));
        return;
    }
    if (value < low)
        (minimum.*set)(i, value);
    if (value > high)
        (maximum.*set)(i, value);
}

template <class T, class Get, class Set>
void FoldReal(const CKvfPacket& packet, CKvfPacket& minimum, CKvfPacket& maximum, int i, Get get, Set set) {
    T value{}, low{}, high{};
    // A NaN value is dropped, and a NaN bound is replaced by the next real value.
    if (!(packet.*get)(i, value) || !(minimum.*get)(i, low) || !(maximum.*get)(i, high) || std::isnan(value))
        return;
    if (value < low || std::isnan(low))
        (minimum.*set)(i, value);
    if (value > high || std::isnan(high))
        (maximum.*set)(i, value);
}

void FoldChar(const CKvfPacket& packet, CKvfPacket& minimum, CKvfPacket& maximum, int i, bool status) {
    // Same folding as FoldInteger, written out for the char accessors.
    char value = 0, low = 0, high = 0;
    if (!packet.GetCharValue(i, value) || !minimum.GetCharValue(i, low) || !maximum.GetCharValue(i, high))
        return;
    if (status) {
        minimum.SetCharValue(i, static_cast<char>(low & value));
        maximum.SetCharValue(i, static_cast<char>(high | value));
        return;
    }
    // Characters compare signed, whatever the platform's char.
    if (static_cast<signed char>(value) < static_cast<signed char>(low))
        minimum.SetCharValue(i, value);
    if (static_cast<signed char>(value) > static_cast<signed char>(high))
        maximum.SetCharValue(i, value);
}

void FoldDate(const CKvfPacket& packet, CKvfPacket& minimum, CKvfPacket& maximum, int i) {
    Outils_Temps::CDateTimeSpan value, low, high;
    // Invalid dates are skipped, and an invalid bound is never replaced, so only valid bounds
    // move.
    if (!packet.GetDateValue(i, value) || !minimum.GetDateValue(i, low) || !maximum.GetDateValue(i, high) ||
        !value.IsValid())
        return;
    if (low.IsValid() && value < low)
        minimum.SetDateValue(i, value);
    if (high.IsValid() && value > high)
        maximum.SetDateValue(i, value);
}

// The same folds on the bytes of the three payloads at one offset.
template <class T>
T Load(const std::uint8_t* p) {
    // Copying through memcpy reads a field at any alignment without breaking aliasing rules.
    T value;
    std::memcpy(&value, p, sizeof value); // the payloads are little-endian, as this machine
    return value;
}

template <class T>
void Store(std::uint8_t* p, T value) {
    std::memcpy(p, &value, sizeof value);
}

// In the status case the bits only accumulate: the minimum can only lose bits and the maximum only
// gain them.
template <class T>
void FoldIntegerBytes(const std::uint8_t* p, std::uint8_t* low, std::uint8_t* high, bool status) {
    const T value = Load<T>(p);
    if (status) {
        Store<T>(low, static_cast<T>(Load<T>(low) & value));
        Store<T>(high, static_cast<T>(Load<T>(high) | value));
        return;
    }
    // Stored whether they change or not: no branch to mispredict on noisy data.
    Store<T>(low, std::min(Load<T>(low), value));
    Store<T>(high, std::max(Load<T>(high), value));
}

template <class T>
void FoldRealBytes(const std::uint8_t* p, std::uint8_t* low, std::uint8_t* high) {
    const T value = Load<T>(p);
    // Same NaN rules as FoldReal, applied to the raw bytes.
    if (std::isnan(value))
        return;
    const T l = Load<T>(low);
    const T h = Load<T>(high);
    if (value < l || std::isnan(l))
        Store<T>(low, value);
    if (value > h || std::isnan(h))
        Store<T>(high, value);
}

} // namespace

template <class T>
void CExtremesFolder::FoldGroup(const SGroup& group, const std::uint8_t* p, std::uint8_t* low, std::uint8_t* high) {
    // Floats never carry status, because the constructor clears it for them. The status test is
    // made once per group rather than once per field.
    if constexpr (std::is_floating_point_v<T>) {
        for (const std::uint32_t at : group.offsets)
            FoldRealBytes<T>(p + at, low + at, high + at);
    } else if (group.status) {
        for (const std::uint32_t at : group.offsets)
            FoldIntegerBytes<T>(p + at, low + at, high + at, true);
    } else {
        for (const std::uint32_t at : group.offsets)
            FoldIntegerBytes<T>(p + at, low + at, high + at, false);
    }
}

CExtremesFolder::CExtremesFolder(const CKvfPacket& prototype) {
    // Load and Store copy bytes in native order, so the build is refused on big-endian machines.
    static_assert(std::endian::native == std::endian::little, "payload bytes are read in place");
    const auto* layoutPacket = dynamic_cast<const CKvfLayoutPacket*>(&prototype);
    // Without a layout or a fixed size, m_direct stays false and every Fold goes through
    // UpdateExtremes.
    if (layoutPacket == nullptr || !prototype.IsFixedSize())
        return;
    const CKvfPacketLayout& layout = layoutPacket->GetLayout();
    m_size = prototype.GetSize();
    // Starts at 1, as UpdateExtremes does, so field 0 is never folded.
    for (int i = 1; i < layout.GetFieldCount(); ++i) {
        const SKvfFieldDescriptor& field = layout.GetField(i);
        // Dates after field 0 are not given by the accessors, nor arrays as one value.
        if (field.count != 1 || field.type == E_kvfFieldDate || field.type > E_kvfFieldF64 ||
            layout.GetOffset(i) + FieldTypeWidth(field.type) > m_size)
            continue;
        // Bitwise status folding applies only to integer and char fields.
        const bool status = field.kind == E_kvfMeasureStatus && field.type != E_kvfFieldF32 && field.type != E_kvfFieldF64;
        // Fields with the same type and status share one group, so Fold switches once per group.
        // There are at most two groups per field type, so a linear search is enough.
        auto group = std::find_if(m_groups.begin(), m_groups.end(),
                                  [&](const SGroup& g) { return g.type == field.type && g.status == status; });
        if (group == m_groups.end())
            group = m_groups.insert(m_groups.end(), SGroup{field.type, status, {}});
        group->offsets.push_back(layout.GetOffset(i));
    }
    m_direct = true;
}

void CExtremesFolder::Fold(const CKvfPacket& packet, CKvfPacket& minimum, CKvfPacket& maximum) const {
    // Any size difference between the three packets and the prototype sends them down the accessor
    // path.
    if (!m_direct || packet.GetSize() != m_size || minimum.GetSize() != m_size || maximum.GetSize() != m_size) {
        UpdateExtremes(packet, minimum, maximum);
        return;
    }
    const std::uint8_t* p = packet.GetData();
    std::uint8_t* low = minimum.GetData();
    std::uint8_t* high = maximum.GetData();
    for (const SGroup& group : m_groups) {
        switch (group.type) {
        case E_kvfFieldU8: FoldGroup<std::uint8_t>(group, p, low, high); break;
        case E_kvfFieldU16: FoldGroup<std::uint16_t>(group, p, low, high); break;
        case E_kvfFieldU32: FoldGroup<std::uint32_t>(group, p, low, high); break;
        // Char fields are folded as signed bytes, which matches FoldChar.
        case E_kvfFieldChar: FoldGroup<std::int8_t>(group, p, low, high); break;
        case E_kvfFieldI16: FoldGroup<std::int16_t>(group, p, low, high); break;
        case E_kvfFieldI32: FoldGroup<std::int32_t>(group, p, low, high); break;
        case E_kvfFieldF32: FoldGroup<float>(group, p, low, high); break;
        case E_kvfFieldF64: FoldGroup<double>(group, p, low, high); break;
        default: break;
        }
    }
}

void UpdateExtremes(const CKvfPacket& packet, CKvfPacket& minimum, CKvfPacket& maximum) {
    // Unlike Fold, this works on any packet, reading each field's type, count and kind from the
    // packet itself.
    const int count = packet.GetFieldCount();
    for (int i = 1; i < count; ++i) {
        int type = 0, elements = 0, kind = 0;
        if (!packet.GetFieldInfo(i, type, elements, kind))
            continue;
        // Here the status flag also reaches float fields, but FoldReal takes no status.
        const bool status = kind == E_kvfMeasureStatus;
        switch (type) {
        case E_kvfFieldU8:
            FoldInteger<std::uint8_t>(packet, minimum, maximum, i, status, &CKvfPacket::GetUCharValue,
                                      &CKvfPacket::SetUCharValue);
            break;
        case E_kvfFieldU16:
            FoldInteger<std::uint16_t>(packet, minimum, maximum, i, status, &CKvfPacket::GetUShortValue,
                                       &CKvfPacket::SetUShortValue);
            break;
        case E_kvfFieldU32:
            FoldInteger<std::uint32_t>(packet, minimum, maximum, i, status, &CKvfPacket::GetULongValue,
                                       &CKvfPacket::SetULongValue);
            break;
        case E_kvfFieldChar:
            FoldChar(packet, minimum, maximum, i, status);
            break;
        case E_kvfFieldI16:
            FoldInteger<std::int16_t>(packet, minimum, maximum, i, status, &CKvfPacket::GetShortValue,
                                      &CKvfPacket::SetShortValue);
            break;
        case E_kvfFieldI32:
            FoldInteger<std::int32_t>(packet, minimum, maximum, i, status, &CKvfPacket::GetLongValue,
                                      &CKvfPacket::SetLongValue);
            break;
        case E_kvfFieldF32:
            FoldReal<float>(packet, minimum, maximum, i, &CKvfPacket::GetFloatValue, &CKvfPacket::SetFloatValue);
            break;
        case E_kvfFieldF64:
            FoldReal<double>(packet, minimum, maximum, i, &CKvfPacket::GetDoubleValue, &CKvfPacket::SetDoubleValue);
            break;
        // Dates are folded only on this path; the constructor leaves them out of the direct
        // groups.
        case E_kvfFieldDate:
            FoldDate(packet, minimum, maximum, i);
            break;
        default:
            break;
        }
    }
}

} // namespace Application_Velmar
