/*
 * Lets the user pick which of six sides carries the logo and which carries the connector, and
 * turns that pair into a code. m_choice holds the state, and the dialog only mirrors it. Two radio
 * groups use ids 0 to 5, and each click passes its side to m_choice. ShowChoice then refreshes the
 * labels, enabled states and checks, and Redraw draws the housing picture over a background. The
 * first show calls Initialise with the code from SetCode. accept closes only when GetCode is
 * non-negative, and RunRoughMisalignmentChooser passes the INS type and code in and the new code
 * back.
 */
#include "gui/app/dialogs/RoughMisalignmentChooser.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Dialogue_Velmar {

namespace {

QPixmap LoadPicture(int id)
{
    // Pictures are resources named by numeric id, and a missing one yields a null pixmap, which
    // the callers test with isNull().
    return QPixmap(QString(":/rough/%1.png").arg(id));
}

} // namespace

CRoughMisalignmentChooser::CRoughMisalignmentChooser(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Define rough misalignment");
    m_logoGroup = new QButtonGroup(this);
    m_connectorGroup = new QButtonGroup(this);
    auto* logoBox = new QGroupBox("Logo side", this);
    auto* connectorBox = new QGroupBox("Connector side", this);
    auto* logoLayout = new QVBoxLayout(logoBox);
    auto* connectorLayout = new QVBoxLayout(connectorBox);
    // Each button's id equals its side index, so idClicked delivers the side number directly.
    for (int side = 0; side < 6; ++side) {
        m_logo[static_cast<std::size_t>(side)] = new QRadioButton(logoBox);
        m_connector[static_cast<std::size_t>(side)] = new QRadioButton(connectorBox);
        // Each group holds one box's six radios, keeping logo and connector choices exclusive
        // within their own box.
        m_logoGroup->addButton(LogoRadio(side), side);
        m_connectorGroup->addButton(ConnectorRadio(side), side);
        logoLayout->addWidget(LogoRadio(side));
        connectorLayout->addWidget(ConnectorRadio(side));
    }
    connect(m_logoGroup, &QButtonGroup::idClicked, this, &CRoughMisalignmentChooser::LogoClicked);
    connect(m_connectorGroup, &QButtonGroup::idClicked, this, &CRoughMisalignmentChooser::ConnectorClicked);

    m_picture = new QLabel(this);
    m_picture->setObjectName("picture");
    m_picture->setFrameShape(QFrame::StyledPanel);
    m_picture->setAlignment(Qt::AlignCenter);
    // The label is sized once from the background so it does not change size as housings are drawn
    // over it.
    const QPixmap background = LoadPicture(m_choice.GetPictureSet().backgroundId);
    // Four pixels are added for the frame: a 260 x 200 background gives 264 x 204, which is also
    // the size used when no background loads.
    m_picture->setFixedSize(background.isNull() ? QSize(264, 204) : background.size() + QSize(4, 4));
    m_picture->setPixmap(background);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRoughMisalignmentChooser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRoughMisalignmentChooser::reject);

    auto* sides = new QVBoxLayout;
    sides->addWidget(logoBox);
    sides->addWidget(connectorBox);
    auto* top = new QHBoxLayout;
    top->addLayout(sides);
    top->addWidget(m_picture, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

void CRoughMisalignmentChooser::SetInsType(const Metier_Velmar::CVlmTavixType* insType)
{
    // This is forwarded to m_choice ahead of the Initialise call that the first show makes.
    m_choice.SetInsType(insType);
}

void CRoughMisalignmentChooser::showEvent(QShowEvent* event)
{
    // Deferred to the first show so that the INS type and code set before exec are used; a later
    // show keeps the current choice.
    if (!m_initialised)
        InitDialog();
    QDialog::showEvent(event);
}

void CRoughMisalignmentChooser::InitDialog()
{
    m_initialised = true;
    m_choice.Initialise(m_code);
    ShowChoice();
    Redraw();
}

void CRoughMisalignmentChooser::ShowChoice()
{
    for (int side = 0; side < 6; ++side) {
        const QString text = QString::fromStdString(m_choice.SideText(side));
        LogoRadio(side)->setText(text);
        ConnectorRadio(side)->setText(text);
        // Only connector radios are enabled or disabled per side, as m_choice reports; logo radios
        // stay enabled.
        ConnectorRadio(side)->setEnabled(m_choice.IsConnectorSideEnabled(side));
    }
    // The checks are taken from m_choice, which may have changed the other side after a click.
    LogoRadio(m_choice.GetLogoSide())->setChecked(true);
    ConnectorRadio(m_choice.GetConnectorSide())->setChecked(true);
}

void CRoughMisalignmentChooser::LogoClicked(int side)
{
    // The click goes to m_choice first, which may move the connector side too, so both groups are
    // refreshed afterwards.
    m_choice.ClickLogoSide(side);
    ShowChoice();
    Redraw();
}

void CRoughMisalignmentChooser::ConnectorClicked(int side)
{
    m_choice.ClickConnectorSide(side);
    ShowChoice();
    Redraw();
}

void CRoughMisalignmentChooser::Redraw()
{
    const int pictureId = m_choice.GetPictureId();
    // A negative picture id means there is no housing picture for the current sides, so the label
    // is cleared.
    if (pictureId < 0) {
        m_picture->clear();
        return;
    }
    // The background, then the housing over it, each at the origin in its own size.
    QPixmap background = LoadPicture(m_choice.GetPictureSet().backgroundId);
    const QPixmap housing = LoadPicture(pictureId);
    if (background.isNull() && housing.isNull()) {
        m_picture->clear();
        return;
    }
    // When only the housing loads, a white canvas of its size stands in for the background.
    if (background.isNull()) {
        background = QPixmap(housing.size());
        background.fill(Qt::white);
    }
    // The background is freshly loaded each time, so the housing is drawn over a new copy and
    // earlier drawings never pile up.
    QPainter painter(&background);
    if (!housing.isNull())
        painter.drawPixmap(0, 0, housing);
    // The painter is ended before the pixmap is handed to the label, so painting on it is
    // finished.
    painter.end();
    m_picture->setPixmap(background);
}

void CRoughMisalignmentChooser::accept()
{
    const int code = m_choice.GetCode();
    if (code < 0)
        return; // the sides make no mounting: the dialog stays
    // m_code changes only when a valid code is accepted.
    m_code = code;
    QDialog::accept();
}

bool RunRoughMisalignmentChooser(QWidget* parent, CRoughMisalignmentChooserArguments& arguments)
{
    CRoughMisalignmentChooser chooser(parent);
    chooser.SetInsType(arguments.insType);
    chooser.SetCode(arguments.code);
    // On cancel, arguments.code keeps its incoming value.
    if (chooser.exec() != QDialog::Accepted)
        return false;
    arguments.code = chooser.GetCode();
    return true;
}

} // namespace Dialogue_Velmar
