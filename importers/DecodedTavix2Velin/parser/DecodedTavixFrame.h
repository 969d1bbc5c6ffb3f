#pragma once

#include <array>
#include <cstdint>

namespace Communication_Protocole_DecodedTavix
{

// The converted values of one frame, by position: Value 1 is the first value after the
// keyword (the format number for the versioned keywords). Each slot holds the type that the
// frame's table gives for it.
struct SDecodedFrame
{
    static constexpr int kMaxValues = 32;

    union UValue
    {
        std::int32_t i;
        double d;
        std::uint32_t h;
    };

    int count = 0;
    std::array<UValue, kMaxValues + 1> values{};

    std::int32_t I(int n) const { return values[static_cast<std::size_t>(n)].i; }
    double D(int n) const { return values[static_cast<std::size_t>(n)].d; }
    std::uint32_t H(int n) const { return values[static_cast<std::size_t>(n)].h; }
};

}  // namespace Communication_Protocole_DecodedTavix
