/*
 * Encodes and decodes the fixed records of a packet file byte by byte, at explicit offsets and in
 * little-endian order, so neither struct padding nor the host's byte order reaches the file. Each
 * Decode reads the same offsets its Encode writes. Also gives the byte width of each field type
 * and converts between fixed char arrays and std::string.
 */
#include "common/kvf/KvfRecords.h"

#include "common/kvf/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace Persistance_Kvf
{
using namespace LittleEndian;

// A caller can treat 0 as an unknown type code. Example: E_kvfFieldF64 gives 8, so a field of 3
// doubles takes 24 bytes.
std::uint32_t FieldTypeWidth(std::uint8_t type)
{
    switch (type)
    {
    case E_kvfFieldU8:
    case E_kvfFieldChar:
        return 1;
    case E_kvfFieldU16:
    case E_kvfFieldI16:
        return 2;
    case E_kvfFieldU32:
    case E_kvfFieldI32:
    case E_kvfFieldF32:
        return 4;
    case E_kvfFieldF64:
    case E_kvfFieldDate:
        return 8;
    default:
        return 0;
    }
}

// The last count ends at byte 123, which is kSize, so out must hold that many bytes. Texts are
// copied as raw arrays, including any bytes after their NUL.
void S_kvfFileHeader::Encode(std::uint8_t* out) const
{
    std::memcpy(out, magic, 3);
    std::memcpy(out + 3, producer, 32);
    std::memcpy(out + 35, version, 10);
    std::memcpy(out + 45, fileName, 65);
    PutU16(out + 109, year);
    PutU8(out + 111, month);
    PutU8(out + 112, day);
    PutU8(out + 113, hour);
    PutU8(out + 114, minute);
    PutF32(out + 115, seconds);
    PutU16(out + 119, channelCount);
    PutU16(out + 121, definitionCount);
}

void S_kvfFileHeader::Decode(const std::uint8_t* in)
{
    // The magic is copied without any check; a caller must compare it itself.
    std::memcpy(magic, in, 3);
    std::memcpy(producer, in + 3, 32);
    std::memcpy(version, in + 35, 10);
    std::memcpy(fileName, in + 45, 65);
    year = GetU16(in + 109);
    month = GetU8(in + 111);
    day = GetU8(in + 112);
    hour = GetU8(in + 113);
    minute = GetU8(in + 114);
    seconds = GetF32(in + 115);
    channelCount = GetU16(in + 119);
    definitionCount = GetU16(in + 121);
}

void S_kvfFileHeader::SetUnknownDate()
{
    year = 0xFFFF;
    month = day = hour = minute = 0xFF;
    seconds = -1.0F;
}

// 2 + 16 + 64 + 2 = 84 bytes, which is kSize.
void S_kvfChannelEntry::Encode(std::uint8_t* out) const
{
    PutU16(out, channelId);
    std::memcpy(out + 2, name, 16);
    std::memcpy(out + 18, description, 64);
    PutU16(out + 82, packetType);
}

void S_kvfChannelEntry::Decode(const std::uint8_t* in)
{
    channelId = GetU16(in);
    std::memcpy(name, in + 2, 16);
    std::memcpy(description, in + 18, 64);
    packetType = GetU16(in + 82);
}

// 2 + 4 + 2 = 8 bytes, which is kSize.
void S_kvfDefinitionHead::Encode(std::uint8_t* out) const
{
    PutU16(out, packetType);
    PutU32(out + 2, version);
    PutU16(out + 6, fieldCount);
}

void S_kvfDefinitionHead::Decode(const std::uint8_t* in)
{
    packetType = GetU16(in);
    version = GetU32(in + 2);
    fieldCount = GetU16(in + 6);
}

// 30 + 1 + 4 + 64 + 1 = 100 bytes, which is kSize. elementCount starts at the odd offset 31.
void S_kvfFieldEntry::Encode(std::uint8_t* out) const
{
    std::memcpy(out, name, 30);
    PutU8(out + 30, fieldType);
    PutU32(out + 31, elementCount);
    std::memcpy(out + 35, description, 64);
    PutU8(out + 99, measureKind);
}

void S_kvfFieldEntry::Decode(const std::uint8_t* in)
{
    std::memcpy(name, in, 30);
    fieldType = GetU8(in + 30);
    elementCount = GetU32(in + 31);
    std::memcpy(description, in + 35, 64);
    measureKind = GetU8(in + 99);
}

// Five fields fill 20 bytes: the mark, the channel, then four 32-bit values. Together with the
// 8-byte trail that makes kPacketOverhead, 28.
void S_kvfPacketHead::Encode(std::uint8_t* out) const
{
    out[0] = static_cast<std::uint8_t>(mark[0]);
    out[1] = static_cast<std::uint8_t>(mark[1]);
    PutU16(out + 2, channelId);
    PutU32(out + 4, totalLength);
    PutU32(out + 8, index);
    PutU32(out + 12, backOffset);
    PutU32(out + 16, forwardOffset);
}

void S_kvfPacketHead::Decode(const std::uint8_t* in)
{
    // The mark is stored as it was read; HasMark is what checks it.
    mark[0] = static_cast<char>(in[0]);
    mark[1] = static_cast<char>(in[1]);
    channelId = GetU16(in + 2);
    totalLength = GetU32(in + 4);
    index = GetU32(in + 8);
    backOffset = GetU32(in + 12);
    forwardOffset = GetU32(in + 16);
}

void S_kvfPacketTrail::Encode(std::uint8_t* out) const
{
    // The trail repeats the channel and total length of the head, behind the payload.
    out[0] = static_cast<std::uint8_t>(mark[0]);
    out[1] = static_cast<std::uint8_t>(mark[1]);
    PutU16(out + 2, channelId);
    PutU32(out + 4, totalLength);
}

void S_kvfPacketTrail::Decode(const std::uint8_t* in)
{
    mark[0] = static_cast<char>(in[0]);
    mark[1] = static_cast<char>(in[1]);
    channelId = GetU16(in + 2);
    totalLength = GetU32(in + 4);
}

void CopyFixedText(char* dest, std::size_t capacity, const std::string& text, bool keepNul)
{
    // Zeroing the whole array first leaves every byte after the text at zero, so a shorter text
    // always ends with a NUL.
    std::memset(dest, 0, capacity);
    // Example with capacity 16 and a 20-character text: keepNul true copies 15 bytes and byte 15
    // stays 0, while false copies 16 bytes and leaves no terminator. The capacity > 0 test keeps
    // capacity 0 from wrapping around to a huge limit.
    const std::size_t limit = keepNul && capacity > 0 ? capacity - 1 : capacity;
    std::memcpy(dest, text.data(), std::min(limit, text.size()));
}

std::string FixedText(const char* source, std::size_t capacity)
{
    // memchr is bounded by capacity, so an array with no NUL is read only up to its end. Example:
    // "GPS" followed by zeros in 16 bytes gives "GPS"; 16 non-NUL bytes give all 16.
    const void* nul = std::memchr(source, 0, capacity);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - source) : capacity;
    return std::string(source, length);
}

}  // namespace Persistance_Kvf
