#pragma once

#include <QIcon>

namespace Application_Velmar {

// The 20 x 20 pictures of the toolbar buttons, drawn for the palette's text colour; a null
// icon for a command without one.
QIcon CommandIcon(int commandId, const QColor& ink);

} // namespace Application_Velmar
