/*
 * Helpers for tests that build expected byte strings by chaining calls, each appending
 * little-endian fields to one std::string, and that print bytes as hex when a comparison fails.
 * Wider integers are built from narrower ones, so every multi-byte value goes through u8 in
 * low-to-high byte order.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace archivetest {

// Builds expected byte streams field by field, little-endian.
class Bytes {
public:
    Bytes& u8(std::uint8_t v) {
        m_data += static_cast<char>(v);
        return *this;
    }
    // The low byte goes first, so 0x1234 appends 34 then 12; u32 and i64 split the same way down
    // to u8.
    Bytes& u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    Bytes& i64(std::int64_t v) {
        const auto u = static_cast<std::uint64_t>(v);
        return u32(static_cast<std::uint32_t>(u)).u32(static_cast<std::uint32_t>(u >> 32));
    }
    Bytes& f64(double v) {
        std::int64_t bits;
        // Copies the double's bit pattern into an integer without converting the value, so the
        // eight IEEE bytes are written low byte first.
        std::memcpy(&bits, &v, 8);
        return i64(bits);
    }
    Bytes& raw(std::string_view s) {
        m_data += s;
        return *this;
    }
    // New class tag: 0xFFFF, schema, name length, name.
    Bytes& newClass(std::string_view name, std::uint16_t schema = 1) {
        return u16(0xFFFF).u16(schema).u16(static_cast<std::uint16_t>(name.size())).raw(name);
    }
    // UTF-16 string with the Unicode marker (ASCII text only).
    Bytes& str16(std::string_view ascii) {
        u8(0xFF).u16(0xFFFE);
        length(ascii.size());
        for (char c : ascii)
            u16(static_cast<unsigned char>(c));
        return *this;
    }
    Bytes& length(std::size_t n) {
        // Short lengths take one byte; 0xFF escapes to a 16-bit length, and 0xFF FFFF escapes to a
        // 32-bit one. For example, 300 gives FF 2C 01, and "ab" through str16 gives FF FE FF 02 61
        // 00 62 00.
        if (n < 0xFF)
            return u8(static_cast<std::uint8_t>(n));
        if (n < 0xFFFE)
            return u8(0xFF).u16(static_cast<std::uint16_t>(n));
        return u8(0xFF).u16(0xFFFF).u32(static_cast<std::uint32_t>(n));
    }

    const std::string& str() const { return m_data; }
    operator const std::string&() const { return m_data; }

private:
    std::string m_data;
};

// Hex dump for failure messages.
inline std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        // Each byte becomes two uppercase digits and a space, so 0xA5 prints as "A5 ".
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

} // namespace archivetest
