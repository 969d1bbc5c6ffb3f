#pragma once

#include "gui/core/Colors.h"

#include <cstdint>

namespace Outils_Plot2D {

// Process-wide drawing settings of the plot library, set once by the graph view from its
// configuration. User-interface thread only.
std::uint8_t GetEnvelopeAlpha(); // 200 until set
void SetEnvelopeAlpha(std::uint8_t alpha);
bool GetSmoothCurves(); // true until set: curves as cardinal splines rather than polylines
void SetSmoothCurves(bool smooth);

// The envelope's fill: the series colour's red, green and blue with the envelope alpha.
Presentation::Argb EnvelopeColor(Presentation::Argb serieColor);

} // namespace Outils_Plot2D
