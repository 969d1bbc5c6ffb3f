/*
 * Sets up the settings dialog around a CVlmSettingsForm, which fills the hierarchical grid. The
 * dialog sizes itself in dialog units derived from its font, and each resize places the grid and
 * the OK and Cancel buttons from LayoutSettingsDialog. OK makes the form apply its values first.
 * Every close, accepted or not, passes through done, which stores the size and the grid's label
 * column width.
 */
#include "gui/app/dialogs/SettingsDlg.h"

#include "gui/grid/HierarchicalGridControl.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QResizeEvent>

namespace Application_Velmar_Settings {

namespace {

// Size of the dialog in dialog units, and of its buttons.
constexpr int kDialogWidthUnits = 223;
constexpr int kDialogHeightUnits = 190;
constexpr int kButtonWidthUnits = 50;
constexpr int kButtonHeightUnits = 14;
constexpr int kMarginUnits = 7;

QRect ToQRect(const Presentation::SPixelRect& rect)
{
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

} // namespace

CVlmSettingsDlg::CVlmSettingsDlg(Application_Velmar_Configuration::CVlmCnfConfigFile& configuration,
                                 Application_Velmar::CVlmAdaptorSet& adaptors, bool expertMode,
                                 Outils_Application::UiServices& services, std::string executableFolder,
                                 QWidget* parent)
    : QDialog(parent), m_form(configuration, adaptors, expertMode, services, std::move(executableFolder))
{
    setWindowTitle("Settings");
    setObjectName("settingsDialog");
    setSizeGripEnabled(true);
    m_grid = new Outils_Controles_HierarchicalGrid::CHierarchicalGridControl(this);
    m_grid->setObjectName("grid");
    m_ok = new QPushButton("OK", this);
    m_ok->setObjectName("ok");
    m_ok->setDefault(true);
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("cancel");
    // With a base of 7 pixels, 50 units give (350 + 2) / 4 = 88 pixels wide; Cancel copies that
    // size.
    m_ok->setFixedSize(DialogUnitsX(kButtonWidthUnits), DialogUnitsY(kButtonHeightUnits));
    m_cancel->setFixedSize(m_ok->size());
    connect(m_ok, &QPushButton::clicked, this, &CVlmSettingsDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CVlmSettingsDlg::reject);
    setTabOrder(m_grid, m_ok);
    setTabOrder(m_ok, m_cancel);

    // The grid is filled, and the buttons are created and sized, before the first resize, since
    // resizeEvent reads m_ok's size and places all three.
    m_form.InitGrid(*m_grid);
    resize(DialogUnitsX(kDialogWidthUnits), DialogUnitsY(kDialogHeightUnits));
    const QSize stored(m_form.GetStoredWidth(), m_form.GetStoredHeight());
    // A stored size with a zero or negative side keeps the default computed from dialog units.
    if (stored != size() && stored.width() > 0 && stored.height() > 0)
        resize(stored);
    m_grid->setFocus();
}

CVlmSettingsDlg::~CVlmSettingsDlg() = default;

int CVlmSettingsDlg::DialogUnitsX(int units) const
{
    // The base unit is the average width of the Latin letters of the font.
    const QFontMetrics metrics(font());
    const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The string holds 52 letters, so letters / 26 is twice the average width and (x + 1) / 2
    // rounds it to the average: 364 pixels give 14, then 7.
    const int base = (letters / 26 + 1) / 2;
    return (units * base + 2) / 4;
}

int CVlmSettingsDlg::DialogUnitsY(int units) const
{
    const int base = QFontMetrics(font()).height();
    // A unit is an eighth of the font height, rounded: 14 units at a 16-pixel height give (224 +
    // 4) / 8 = 28 pixels.
    return (units * base + 4) / 8;
}

void CVlmSettingsDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const SSettingsDialogLayout layout =
        LayoutSettingsDialog(width(), height(), DialogUnitsX(kMarginUnits), m_ok->width(), m_ok->height());
    m_grid->setGeometry(ToQRect(layout.grid));
    m_ok->setGeometry(ToQRect(layout.ok));
    m_cancel->setGeometry(ToQRect(layout.cancel));
}

void CVlmSettingsDlg::accept()
{
    m_form.OnOK();
    QDialog::accept();
}

void CVlmSettingsDlg::done(int result)
{
    // QDialog::accept ends in done, so after OK the form's values are applied before the window
    // state is stored; the flag keeps any later call from storing again.
    if (!m_stored) {
        m_stored = true;
        m_form.StoreWindowState(width(), height(), m_grid->GetLabelColumnWidth());
    }
    QDialog::done(result);
}

} // namespace Application_Velmar_Settings
