#pragma once

#include "gui/core/Colors.h"

#include <array>
#include <cstddef>

namespace Outils_Plot2D {

using Presentation::Argb;

// Colours given in turn to the curve series, opaque.
inline constexpr std::array<Argb, 11> kCurveSeriePalette = {
    Presentation::MakeArgb(255, 70, 130, 180), Presentation::MakeArgb(255, 178, 34, 34),
    Presentation::MakeArgb(255, 107, 142, 35), Presentation::MakeArgb(255, 128, 0, 128),
    Presentation::MakeArgb(255, 65, 105, 225), Presentation::MakeArgb(255, 255, 140, 0),
    Presentation::MakeArgb(255, 100, 149, 237), Presentation::MakeArgb(255, 205, 92, 92),
    Presentation::MakeArgb(255, 46, 139, 87),   Presentation::MakeArgb(255, 144, 238, 144),
    Presentation::MakeArgb(255, 186, 85, 211),
};

// The colour of the next curve series built in the process; the counter starts at the first
// colour and wraps after the last. User-interface thread only.
Argb NextCurveSerieColor();

} // namespace Outils_Plot2D
