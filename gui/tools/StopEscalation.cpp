/*
 * Supplies the clock reading in whole seconds and the fixed pause after each stop, both used by
 * Request.
 */
#include "gui/tools/StopEscalation.h"

#include <thread>

namespace Application_Velmar {

long long CStopEscalation::WholeSecondsNow() const
{
    return std::chrono::duration_cast<std::chrono::seconds>(m_clock.Now().time_since_epoch()).count();
}

void CStopEscalation::Wait()
{
    std::this_thread::sleep_for(kStopWait);
}

} // namespace Application_Velmar
