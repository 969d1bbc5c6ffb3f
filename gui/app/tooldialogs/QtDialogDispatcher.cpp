/*
 * Queues each posted call on the window's event loop, so it runs later on that window's thread.
 */
#include "gui/app/tooldialogs/QtDialogDispatcher.h"

#include <QMetaObject>
#include <QObject>

namespace Application_Velmar {

void CQtDialogDispatcher::Post(std::function<void()> call)
{
    QMetaObject::invokeMethod(m_window, [call = std::move(call)]() { call(); }, Qt::QueuedConnection);
}

} // namespace Application_Velmar
