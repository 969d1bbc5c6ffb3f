/*
 * Builds the window shared by the converter dialogs and routes its events to the subclass hooks.
 * The constructor lays out the grid, the button row with a stretching progress bar, and a hidden
 * status line. A button click calls OnStartButton and each 500 ms timer tick calls OnTimer. The
 * IConverterDialogWindow methods let the rules drive these widgets, and reject consults CanClose,
 * so Esc or the close box end the dialog only when the rules allow.
 */
#include "gui/app/tooldialogs/ConverterDialog.h"

#include "gui/grid/HierarchicalGridControl.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace Application_Velmar {

CConverterDialog::CConverterDialog(QWidget* parent) : QDialog(parent)
{
    m_grid = new Outils_Controles_HierarchicalGrid::CHierarchicalGridControl(this);
    m_grid->setObjectName("grid");
    m_button = new QPushButton(this);
    m_button->setObjectName("start");
    // The button is never pressed by Enter.
    m_button->setAutoDefault(false);
    m_button->setDefault(false);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("progress");
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_status = new QLabel(this);
    m_status->setObjectName("status");
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stays hidden until SetStatusText receives non-empty text.
    m_status->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_button);
    buttons->addWidget(m_progress, 1);
    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_grid, 1);
    m_layout->addLayout(buttons);
    m_layout->addWidget(m_status);

    connect(m_button, &QPushButton::clicked, this, [this] { OnStartButton(); });
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CConverterDialog::~CConverterDialog() = default;

void CConverterDialog::SetButtonText(const std::string& text)
{
    m_button->setText(QString::fromStdString(text));
}

void CConverterDialog::SetProgressPosition(int position)
{
    m_progress->setValue(position);
}

void CConverterDialog::SetStatusText(const std::string& text, bool error)
{
    // Starts from the dialog's own palette on every call, so a normal text after an error one goes
    // back to the normal colour.
    QPalette colours = palette();
    if (error)
        colours.setColor(QPalette::WindowText, QColor(0xC8, 0x28, 0x28));
    m_status->setPalette(colours);
    m_status->setText(QString::fromStdString(text));
    m_status->setVisible(!text.empty());
}

void CConverterDialog::StartTimer()
{
    m_timer.start();
}

void CConverterDialog::KillTimer()
{
    m_timer.stop();
}

void CConverterDialog::EndDialog(int result)
{
    // Any value other than IDOK ends the dialog as rejected; GetResult maps it back.
    done(result == IDOK ? QDialog::Accepted : QDialog::Rejected);
}

bool CConverterDialog::OpenFile(const std::string& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

// Empty: a call to accept never ends the dialog, which ends only through EndDialog or an allowed
// reject.
void CConverterDialog::accept()
{
}

void CConverterDialog::reject()
{
    if (CanClose())
        done(QDialog::Rejected);
}

} // namespace Application_Velmar
