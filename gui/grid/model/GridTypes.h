#pragma once

#include "gui/core/PixelRect.h"

#include <cstdint>

namespace Outils_Controles_HierarchicalGrid {

// A colour as the grid stores it: 0x00BBGGRR (red in the low byte).
using GridColor = std::uint32_t;

constexpr GridColor GridRgb(unsigned red, unsigned green, unsigned blue)
{
    return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
constexpr unsigned GridRed(GridColor c) { return c & 0xFFu; }
constexpr unsigned GridGreen(GridColor c) { return (c >> 8) & 0xFFu; }
constexpr unsigned GridBlue(GridColor c) { return (c >> 16) & 0xFFu; }

// A row's text colour that defers to the grid's.
constexpr std::int32_t kGridTextColor = -1;

// Rectangle in client pixels; right and bottom are exclusive.
using CGridRect = Presentation::SPixelRect;

// How a text is placed in its rectangle (the usual single-line drawing bits).
enum GridTextFlags : unsigned {
    kTextLeft = 0x0,
    kTextCenter = 0x1,
    kTextRight = 0x2,
    kTextVCenter = 0x4,
    kTextSingleLine = 0x20,
    kTextNoPrefix = 0x800,
    kTextPathEllipsis = 0x4000, // a path too long loses the middle of its folders, never its file name
    kTextEndEllipsis = 0x8000,
};

} // namespace Outils_Controles_HierarchicalGrid
