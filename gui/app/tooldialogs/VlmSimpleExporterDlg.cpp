/*
 * Builds the export dialog on the shared converter window. The form holds the rules and binds the
 * grid, while two check boxes below the button row mirror its open-at-end and close-at-end
 * options. The window size comes from the form's settings, and the destructor hands the final size
 * back before detaching the grid.
 */
#include "gui/app/tooldialogs/VlmSimpleExporterDlg.h"

#include "gui/grid/HierarchicalGridControl.h"
#include "gui/core/StringTable.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace Application_Velmar {

CVlmSimpleExporterDlg::CVlmSimpleExporterDlg(const Metier_Velmar::CVlmSimulationParameters& parameters,
                                             const SToolDialogContext& context, QWidget* parent)
    : CConverterDialog(parent), m_form(parameters, context, *this, Dispatcher())
{
    setWindowTitle("Export data");
    StartButton()->setText(QString::fromStdString(Outils_Application::LoadString(548)));
    m_openAtEnd = new QCheckBox("Open the target file at the end of process", this);
    m_openAtEnd->setObjectName("openAtEnd");
    m_closeAtEnd = new QCheckBox("Close window at the end of process", this);
    m_closeAtEnd->setObjectName("closeAtEnd");
    Layout()->addWidget(m_openAtEnd);
    Layout()->addWidget(m_closeAtEnd);
    m_form.Init(*Grid());
    // Set before the toggled connections exist, so loading the saved options does not write them
    // back into the form.
    m_openAtEnd->setChecked(m_form.GetOpenAtEnd());
    m_closeAtEnd->setChecked(m_form.GetCloseAtEnd());
    connect(m_openAtEnd, &QCheckBox::toggled, this, [this](bool on) { m_form.SetOpenAtEnd(on); });
    connect(m_closeAtEnd, &QCheckBox::toggled, this, [this](bool on) { m_form.SetCloseAtEnd(on); });
    resize(m_form.GetConfiguredWidth(), m_form.GetConfiguredHeight());
}

CVlmSimpleExporterDlg::~CVlmSimpleExporterDlg()
{
    m_form.SaveSettings(width(), height());
    m_form.DetachGrid();
}

} // namespace Application_Velmar
