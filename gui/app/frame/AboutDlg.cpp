/*
 * Builds the About dialog: a logo on a white framed panel, a group of read-only fields filled from
 * the version information, a support group and an OK button. Each field gets an object name and an
 * accessor so that it can be found. The fixed size constraint keeps the dialog at the size of its
 * contents.
 */
#include "gui/app/frame/AboutDlg.h"

#include "common/console/VersionInfo.h"
#include "gui/app/core/HelpLinks.h"
#include "gui/app/frame/ProductArtwork.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Application_Velmar {

namespace {

// Read-only rather than a label, so the text can still be selected and copied; cursor position 0
// shows the start of a long text.
QLineEdit* ReadOnlyEdit(const std::string& text, QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(QString::fromStdString(text), parent);
    edit->setReadOnly(true);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCursorPosition(0);
    return edit;
}

} // namespace

CAboutDlg::CAboutDlg(const Application::CVersionInfo& version, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About..."));
    setObjectName(QStringLiteral("about"));
    auto* layout = new QVBoxLayout(this);

    auto* logo = new QLabel(this);
    // The logo is drawn at 400 by 84 pixels.
    logo->setPixmap(ProductLogo(400, 84));
    // Without autoFillBackground the label does not paint its Window colour, and the white palette
    // set below would not show.
    logo->setAutoFillBackground(true);
    QPalette white = logo->palette();
    white.setColor(QPalette::Window, Qt::white);
    logo->setPalette(white);
    logo->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(logo);

    auto* versionGroup = new QGroupBox(QStringLiteral("Version information"), this);
    auto* form = new QFormLayout(versionGroup);
    m_productName = ReadOnlyEdit(version.GetProductName(), versionGroup, "productName");
    m_productVersion = ReadOnlyEdit(version.GetProductVersion(), versionGroup, "productVersion");
    m_buildNumber = ReadOnlyEdit(version.GetBuildNumber(), versionGroup, "buildNumber");
    m_releaseDate = ReadOnlyEdit(version.GetBuildReleaseDate(), versionGroup, "releaseDate");
    m_legalNotice = ReadOnlyEdit(version.GetLegalCopyright(), versionGroup, "legalNotice");
    form->addRow(QStringLiteral("Product name:"), m_productName);
    form->addRow(QStringLiteral("Product version:"), m_productVersion);
    form->addRow(QStringLiteral("Build number:"), m_buildNumber);
    form->addRow(QStringLiteral("Released:"), m_releaseDate);
    form->addRow(QStringLiteral("Copyright:"), m_legalNotice);
    layout->addWidget(versionGroup);

    auto* supportGroup = new QGroupBox(QStringLiteral("Support"), this);
    auto* supportLayout = new QVBoxLayout(supportGroup);
    supportLayout->addWidget(new QLabel(
        QStringLiteral("Questions and problem reports: %1").arg(QString::fromLatin1(kSupportAddress)), supportGroup));
    supportLayout->addWidget(new QLabel(
        QStringLiteral("\"Contact support\" in the ? menu prepares the e-mail with the version above."),
        supportGroup));
    layout->addWidget(supportGroup);

    // OK is the only button; it accepts, and so closes, the dialog.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // SetFixedSize fixes the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace Application_Velmar
