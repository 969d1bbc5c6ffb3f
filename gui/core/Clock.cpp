/*
 * Hands out one steady clock, built on first use and shared.
 */
#include "gui/core/Clock.h"

namespace Outils_Application {

const IClock& CSteadyClock::Instance()
{
    static const CSteadyClock clock;
    return clock;
}

} // namespace Outils_Application
