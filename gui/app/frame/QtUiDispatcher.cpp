#include "gui/app/frame/QtUiDispatcher.h"

#include <QMetaObject>

namespace Application_Velmar {

void CQtUiDispatcher::Post(std::function<void()> call)
{
    // A queued call on this object: Qt keeps one object's posted events in order and drops
    // them with the object.
    QMetaObject::invokeMethod(this, [call = std::move(call)]() { call(); }, Qt::QueuedConnection);
}

} // namespace Application_Velmar
