/*
 * Reads and writes a query's life state under its own mutex, so the loader thread and the
 * user-interface thread can both look at it.
 */
#include "gui/viewing/AsyncQuery.h"

namespace Application_Velmar {

AsyncQueryState CAsyncQuery::GetState() const {
    std::lock_guard lock(m_lock);
    return m_state;
}

bool CAsyncQuery::IsUnderway() const {
    const AsyncQueryState state = GetState();
    return state == AsyncQueryQueued || state == AsyncQueryRunning;
}

void CAsyncQuery::SetState(AsyncQueryState state) {
    std::lock_guard lock(m_lock);
    m_state = state;
}

} // namespace Application_Velmar
