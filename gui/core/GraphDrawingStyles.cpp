/*
 * Keeps the graph pens in one function-local static that the setter and the drawing code share.
 */
#include "gui/core/GraphDrawingStyles.h"

namespace Presentation {

namespace {

// Built on first call, so the defaults hold until SetGraphDrawingStyles copies over them.
SGraphDrawingStyles& Styles()
{
    static SGraphDrawingStyles styles;
    return styles;
}

} // namespace

const SGraphDrawingStyles& GetGraphDrawingStyles() { return Styles(); }

void SetGraphDrawingStyles(const SGraphDrawingStyles& styles) { Styles() = styles; }

} // namespace Presentation
