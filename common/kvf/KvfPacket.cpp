/*
 * Gives every packet kind a default that refuses typed field access. Gives the dated packet kind
 * its one real field: a signed 64-bit tick count stored little-endian in the first 8 payload
 * bytes. Subclasses override only the accessors their fields support, and the others keep these
 * defaults, which return false and leave the output untouched.
 */
#include "common/kvf/KvfPacket.h"

#include "common/kvf/ByteOrder.h"

namespace Persistance_Kvf
{
using Outils_Temps::CDateTimeSpan;

// Each default ignores its indexes and value and returns false, so a caller can try any field with
// any type and read false as "does not apply".
bool CKvfPacket::GetDateValue(int, CDateTimeSpan&) const { return false; }
bool CKvfPacket::GetDoubleValue(int, double&) const { return false; }
bool CKvfPacket::GetFloatValue(int, float&) const { return false; }
bool CKvfPacket::GetLongValue(int, std::int32_t&) const { return false; }
bool CKvfPacket::GetShortValue(int, std::int16_t&) const { return false; }
bool CKvfPacket::GetCharValue(int, char&) const { return false; }
bool CKvfPacket::GetULongValue(int, std::uint32_t&) const { return false; }
bool CKvfPacket::GetUShortValue(int, std::uint16_t&) const { return false; }
bool CKvfPacket::GetUCharValue(int, std::uint8_t&) const { return false; }
bool CKvfPacket::SetDateValue(int, const CDateTimeSpan&) { return false; }
bool CKvfPacket::SetDoubleValue(int, double) { return false; }
bool CKvfPacket::SetFloatValue(int, float) { return false; }
bool CKvfPacket::SetLongValue(int, std::int32_t) { return false; }
bool CKvfPacket::SetShortValue(int, std::int16_t) { return false; }
bool CKvfPacket::SetCharValue(int, char) { return false; }
bool CKvfPacket::SetULongValue(int, std::uint32_t) { return false; }
bool CKvfPacket::SetUShortValue(int, std::uint16_t) { return false; }
bool CKvfPacket::SetUCharValue(int, std::uint8_t) { return false; }
bool CKvfPacket::GetDateElement(int, int, CDateTimeSpan&) const { return false; }
bool CKvfPacket::GetDoubleElement(int, int, double&) const { return false; }
bool CKvfPacket::GetFloatElement(int, int, float&) const { return false; }
bool CKvfPacket::GetLongElement(int, int, std::int32_t&) const { return false; }
bool CKvfPacket::GetShortElement(int, int, std::int16_t&) const { return false; }
bool CKvfPacket::GetCharElement(int, int, char&) const { return false; }
bool CKvfPacket::GetULongElement(int, int, std::uint32_t&) const { return false; }
bool CKvfPacket::GetUShortElement(int, int, std::uint16_t&) const { return false; }
bool CKvfPacket::GetUCharElement(int, int, std::uint8_t&) const { return false; }
bool CKvfPacket::GetStatusValue(int, int&) const { return false; }

CDateTimeSpan CKvfDatedPacket::GetDate() const
{
    // A payload too short to hold the date yields 0 ticks rather than a read past its end.
    if (GetSize() < 8)
        return CDateTimeSpan(0);
    return CDateTimeSpan(LittleEndian::GetI64(GetData()));
}

bool CKvfDatedPacket::GetDateValue(int i, CDateTimeSpan& value) const
{
    // Only field 0 is the date. Any other index, or a payload under 8 bytes, is refused and the
    // output stays as it was.
    if (i != 0 || GetSize() < 8)
        return false;
    value = GetDate();
    return true;
}

bool CKvfDatedPacket::SetDateValue(int i, const CDateTimeSpan& value)
{
    if (i != 0 || GetSize() < 8)
        return false;
    // Writes the ticks in place over the payload's first 8 bytes, which the base GetDate reads
    // back directly.
    LittleEndian::PutI64(GetData(), value.GetTicks());
    return true;
}

std::string CKvfDatedPacket::DateToString(const CDateTimeSpan& span)
{
    return Outils_Temps::SpanTicksToString(span.GetTicks());
}

}  // namespace Persistance_Kvf
