#pragma once

#include "common/time/DateTimeSpan.h"

namespace Application_Velmar {

// What the sampling of the graph view's queries depends on.
struct SSampleWidthInput {
    bool hasGraph = false;
    int contentWidth = 0;        // of the first graph, legend included, in pixels
    bool legendShown = true;     // the legend takes 150 pixels of the content width
    double subSamplingRatio = 1.0;
    Outils_Temps::CDateTimeSpan visibleStart;
    Outils_Temps::CDateTimeSpan visibleEnd;
};

// The time one sample of the graphs stands for: about one sample per pixel column of the
// first graph's plot (divided by the sub-sampling ratio); one second without a graph. Never
// below one tick, the pixel count never below one.
Outils_Temps::CDateTimeSpan ComputeSampleWidth(const SSampleWidthInput& input);

} // namespace Application_Velmar
