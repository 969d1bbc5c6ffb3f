#pragma once

#include "gui/viewing/graphs/VisibleSpan.h"

namespace Application_Velmar {

// The horizontal zoom is offered while the span is longer than one second.
bool CanZoomHorizontal(const SVisibleSpan& span);

// About the centre, to `factor` times the span but not below one second; nothing when the
// span is one second or shorter. True when the span was recomputed.
bool ZoomHorizontal(SVisibleSpan& span, double factor);
// About the centre, to `factor` times the span, without the one-second rules.
bool UnzoomHorizontal(SVisibleSpan& span, double factor);
// Moves the span by `factor` times its length, earlier or later.
bool ScrollHorizontal(SVisibleSpan& span, double factor, bool later);
// The processing period when it is at least one second long.
bool ViewAllHorizontal(SVisibleSpan& span, const CDateTimeSpan& begin, const CDateTimeSpan& end);

// Every operation leaves the span unchanged, and answers false, when a result would not be a
// whole number of ticks in the 64-bit range.

} // namespace Application_Velmar
