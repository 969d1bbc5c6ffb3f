/*
 * Builds the version-update dialog like the other converter dialogs: its form binds the grid and
 * gives the saved size, and the destructor stores the final size before detaching the form from
 * the grid.
 */
#include "gui/app/tooldialogs/VlmVelinRenewDlg.h"

#include "gui/grid/HierarchicalGridControl.h"
#include "gui/core/StringTable.h"

#include <QPushButton>

namespace Application_Velmar {

CVlmVelinRenewDlg::CVlmVelinRenewDlg(const std::string& dataFile, const SToolDialogContext& context, QWidget* parent)
    : CConverterDialog(parent), m_form(dataFile, context, *this, Dispatcher())
{
    setWindowTitle("Update data file version");
    StartButton()->setText(QString::fromStdString(Outils_Application::LoadString(1210)));
    m_form.Init(*Grid());
    resize(m_form.GetConfiguredWidth(), m_form.GetConfiguredHeight());
}

CVlmVelinRenewDlg::~CVlmVelinRenewDlg()
{
    m_form.SaveSettings(width(), height());
    m_form.DetachGrid();
}

} // namespace Application_Velmar
