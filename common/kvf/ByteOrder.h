/*
 * Little-endian reads and writes of 8- to 64-bit integers and of float and double bit patterns,
 * done byte by byte so that neither the host's byte order nor the pointer's alignment matters.
 * Each Get has a matching Put of the same width, so a value written by PutX reads back unchanged
 * through GetX. The functions check no bounds: p must point at as many bytes as the width.
 */
#pragma once

#include <cstdint>
#include <cstring>

// Little-endian field access, byte by byte, independent of the host's order and alignment.
namespace Persistance_Kvf::LittleEndian
{

inline std::uint8_t GetU8(const std::uint8_t* p) { return p[0]; }
// The second byte is the high one, so bytes 34 12 give 0x1234.
inline std::uint16_t GetU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t GetU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t GetU64(const std::uint8_t* p)
{
    // The low word comes from the first four bytes, so 01 00 00 00 02 00 00 00 gives
    // 0x0000000200000001.
    return static_cast<std::uint64_t>(GetU32(p)) | (static_cast<std::uint64_t>(GetU32(p + 4)) << 32);
}
// The signed readers take the same bits as the unsigned ones, so bytes FF FF read as -1.
inline std::int16_t GetI16(const std::uint8_t* p) { return static_cast<std::int16_t>(GetU16(p)); }
inline std::int32_t GetI32(const std::uint8_t* p) { return static_cast<std::int32_t>(GetU32(p)); }
inline std::int64_t GetI64(const std::uint8_t* p) { return static_cast<std::int64_t>(GetU64(p)); }
inline float GetF32(const std::uint8_t* p)
{
    const std::uint32_t bits = GetU32(p);
    float value;
    // Copying the bits reinterprets them as a float without breaking aliasing rules or needing an
    // aligned pointer.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline double GetF64(const std::uint8_t* p)
{
    const std::uint64_t bits = GetU64(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void PutU8(std::uint8_t* p, std::uint8_t v) { p[0] = v; }
inline void PutU16(std::uint8_t* p, std::uint16_t v)
{
    // The low byte goes first: 0x1234 is stored as 34 12.
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void PutU64(std::uint8_t* p, std::uint64_t v)
{
    PutU32(p, static_cast<std::uint32_t>(v));
    PutU32(p + 4, static_cast<std::uint32_t>(v >> 32));
}
inline void PutI16(std::uint8_t* p, std::int16_t v) { PutU16(p, static_cast<std::uint16_t>(v)); }
inline void PutI32(std::uint8_t* p, std::int32_t v) { PutU32(p, static_cast<std::uint32_t>(v)); }
inline void PutI64(std::uint8_t* p, std::int64_t v) { PutU64(p, static_cast<std::uint64_t>(v)); }
inline void PutF32(std::uint8_t* p, float v)
{
    std::uint32_t bits;
    // The value's bit pattern is stored unchanged, so GetF32 returns the same float, NaNs
    // included.
    std::memcpy(&bits, &v, sizeof bits);
    PutU32(p, bits);
}
inline void PutF64(std::uint8_t* p, double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutU64(p, bits);
}

}  // namespace Persistance_Kvf::LittleEndian
