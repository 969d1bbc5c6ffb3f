#pragma once

#include <cstdint>
#include <string>

// Colour words of the windowed program. The configuration writes colours as eight hex
// digits AARRGGBB; in memory and for drawing a colour is the 32-bit ARGB word 0xAARRGGBB
// (as QRgb); the curve colours of projects are Windows colour references 0x00BBGGRR,
// without alpha and with red and blue swapped.
namespace Presentation {

using Argb = std::uint32_t;
using ColorRef = std::uint32_t;

constexpr Argb MakeArgb(std::uint8_t alpha, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return (Argb(alpha) << 24) | (Argb(red) << 16) | (Argb(green) << 8) | Argb(blue);
}
constexpr std::uint8_t AlphaOf(Argb argb) { return std::uint8_t(argb >> 24); }
constexpr std::uint8_t RedOf(Argb argb) { return std::uint8_t(argb >> 16); }
constexpr std::uint8_t GreenOf(Argb argb) { return std::uint8_t(argb >> 8); }
constexpr std::uint8_t BlueOf(Argb argb) { return std::uint8_t(argb); }

// 0x00BBGGRR from ARGB: alpha dropped, red and blue swapped.
constexpr ColorRef ColorRefFromArgb(Argb argb)
{
    return ColorRef(RedOf(argb)) | (ColorRef(GreenOf(argb)) << 8) | (ColorRef(BlueOf(argb)) << 16);
}
// ARGB from 0x00BBGGRR with the given alpha (the reference's top byte is ignored).
constexpr Argb ArgbFromColorRef(ColorRef colorRef, std::uint8_t alpha = 0xFF)
{
    return MakeArgb(alpha, std::uint8_t(colorRef), std::uint8_t(colorRef >> 8), std::uint8_t(colorRef >> 16));
}

// ARGB from the eight hexadecimal digits AARRGGBB (either case, nothing else); false and
// `argb` unchanged for any other text.
bool ArgbFromHexText(const std::string& text, Argb& argb);
// Eight upper-case hexadecimal digits AARRGGBB.
std::string HexTextFromArgb(Argb argb);

} // namespace Presentation
