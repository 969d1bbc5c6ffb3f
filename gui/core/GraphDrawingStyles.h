#pragma once

#include "gui/core/Colors.h"

namespace Presentation {

// Pens of the graph portlets' time cursor and value echo: set once at start-up from the
// configuration, read by the drawing code.
struct SGraphDrawingStyles {
    Argb cursorColor = 0xFFFF0000u;
    float cursorWidth = 1.0F;
    Argb echoColor = 0xFFFF0000u;
    float echoWidth = 1.0F;
    float echoMarkerSize = 5.0F;
};

// The process-wide styles (user-interface thread only).
const SGraphDrawingStyles& GetGraphDrawingStyles();
void SetGraphDrawingStyles(const SGraphDrawingStyles& styles);

} // namespace Presentation
