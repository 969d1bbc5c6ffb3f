/*
 * Opens the standard Qt colour dialog, modal, on the arguments' colour. A cancelled dialog gives
 * an invalid colour, so the function returns false and leaves the arguments as they were.
 */
#include "gui/grid/HGColorDialogRunner.h"

#include "gui/grid/QtGridPainter.h"

#include <QColorDialog>

namespace Outils_Controles_HierarchicalGrid {

bool RunColorDialog(QWidget* parent, CHGColorDialogArguments& arguments)
{
    const QColor chosen = QColorDialog::getColor(ToQColor(arguments.color), parent);
    if (!chosen.isValid())
        return false;
    arguments.color = FromQColor(chosen);
    return true;
}

} // namespace Outils_Controles_HierarchicalGrid
