/*
 * Builds the import dialog on the shared converter window: the form, given the base window's
 * dispatcher for its posts, binds the grid and supplies the saved size. On destruction it saves
 * the final size and detaches from the grid.
 */
#include "gui/app/tooldialogs/VlmSimpleImporterDlg.h"

#include "gui/grid/HierarchicalGridControl.h"
#include "gui/core/StringTable.h"

#include <QPushButton>

namespace Application_Velmar {

CVlmSimpleImporterDlg::CVlmSimpleImporterDlg(const std::string& source, int importerKind,
                                             const SToolDialogContext& context, QWidget* parent)
    : CConverterDialog(parent), m_form(source, importerKind, context, *this, Dispatcher())
{
    setWindowTitle("Import data");
    StartButton()->setText(QString::fromStdString(Outils_Application::LoadString(734)));
    m_form.Init(*Grid());
    resize(m_form.GetConfiguredWidth(), m_form.GetConfiguredHeight());
}

CVlmSimpleImporterDlg::~CVlmSimpleImporterDlg()
{
    m_form.SaveSettings(width(), height());
    m_form.DetachGrid();
}

} // namespace Application_Velmar
