/*
 * Process-wide envelope alpha and curve-smoothing flag behind plain getters and setters, and the
 * envelope fill colour built from that alpha.
 */
#include "gui/viewing/plot/Plot2DDrawingSettings.h"

namespace Outils_Plot2D {

namespace {
std::uint8_t g_envelopeAlpha = 200;
bool g_smoothCurves = true;
} // namespace

std::uint8_t GetEnvelopeAlpha() { return g_envelopeAlpha; }
void SetEnvelopeAlpha(std::uint8_t alpha) { g_envelopeAlpha = alpha; }
bool GetSmoothCurves() { return g_smoothCurves; }
void SetSmoothCurves(bool smooth) { g_smoothCurves = smooth; }

Presentation::Argb EnvelopeColor(Presentation::Argb serieColor)
{
    // Keeps the low 24 bits of the series colour and puts the alpha in the top byte: alpha 200 on
    // 0xFF4682B4 gives 0xC84682B4.
    return (serieColor & 0x00FFFFFFu) | (Presentation::Argb(g_envelopeAlpha) << 24);
}

} // namespace Outils_Plot2D
