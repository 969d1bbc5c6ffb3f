/*
 * Provides a dialog front end over a CNewProjectWizardForm, which holds four texts (recording, INS
 * configuration, name and folder) and does the checking and building. The constructor makes each
 * edit and its optional browse button with addLine and stores them by id in m_edits and
 * m_browseButtons. Every action follows the same order: ExchangeToForm copies the edits into the
 * form, the form acts (a browse or OnOk), and ShowForm copies the form's texts back and focuses
 * the edit the form names. The dialog closes only when OnOk reports the project built; TakeProject
 * then hands the project over.
 */
#include "gui/app/dialogs/NewProjectWizard.h"

#include "gui/app/model/Project.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dialogue_Velmar {

namespace {

QString FromUtf8(const std::string& text)
{
    // Together with ToUtf8 below, this converts explicitly in both directions, so texts pass
    // unchanged between the edits and the form's std::string fields.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

CNewProjectWizard::CNewProjectWizard(Outils_Application::UiServices& services,
                                     const Outils_Application::IDataFileTypeDetection& detection,
                                     int gpsAltitudeMode, QWidget* parent)
    : QDialog(parent), m_form(services, detection), m_gpsAltitudeMode(gpsAltitudeMode)
{
    setWindowTitle("Create a new project");
    setObjectName("newProjectWizard");

    // One line per edit: label, edit and, but for the name, a browse button.
    const auto addLine = [this](QGridLayout* grid, int row, const char* label, E_newProjectEdit id, int buttonId) {
        auto* edit = new QLineEdit(this);
        // The object name comes from the edit id, which gives each edit a distinct, predictable
        // name.
        edit->setObjectName(QString("edit%1").arg(id));
        auto* text = new QLabel(label, this);
        // The label becomes the buddy, so the label's mnemonic moves focus to its edit.
        text->setBuddy(edit);
        grid->addWidget(text, row, 0);
        grid->addWidget(edit, row, 1);
        // The edit is stored by id so Edit() can find it later.
        m_edits[id] = edit;
        // A button id of 0 means the line has no browse button, as for the name line.
        if (buttonId != 0) {
            auto* button = new QPushButton("...", this);
            button->setObjectName(QString("browse%1").arg(buttonId));
            // With autoDefault off, a browse button that gets focus does not become the default
            // button and take the Enter key from OK.
            button->setAutoDefault(false);
            // The button is sized to the "..." text plus 16 pixels of margin.
            button->setFixedWidth(button->fontMetrics().horizontalAdvance("...") + 16);
            grid->addWidget(button, row, 2);
            m_browseButtons[buttonId] = button;
        }
    };

    auto* files = new QGroupBox("INS files", this);
    auto* filesGrid = new QGridLayout(files);
    addLine(filesGrid, 0, "Post-processing data file:", kEditRecording, 1006);
    addLine(filesGrid, 1, "INS configuration file:", kEditInsConfiguration, 1007);
    // Column 1 holds the edits, so they take any extra width.
    filesGrid->setColumnStretch(1, 1);

    auto* project = new QGroupBox("MARVO INS project", this);
    auto* projectGrid = new QGridLayout(project);
    addLine(projectGrid, 0, "Name:", kEditName, 0);
    addLine(projectGrid, 1, "Folder:", kEditFolder, 1008);
    projectGrid->setColumnStretch(1, 1);
    // Labels of both groups in one column width.
    const int labelWidth = fontMetrics().horizontalAdvance("Post-processing data file:") + 8;
    // The same minimum is applied to both grids so their edits start at the same x position.
    filesGrid->setColumnMinimumWidth(0, labelWidth);
    projectGrid->setColumnMinimumWidth(0, labelWidth);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNewProjectWizard::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNewProjectWizard::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(files);
    layout->addWidget(project);
    layout->addStretch(1);
    layout->addWidget(buttons);
    // The minimum width is about 80 average characters of the dialog font.
    setMinimumWidth(fontMetrics().averageCharWidth() * 80);

    // These map lookups rely on the addLine calls above having registered buttons 1006, 1007 and
    // 1008.
    connect(m_browseButtons[1006], &QPushButton::clicked, this,
            [this] { Browse(&CNewProjectWizardForm::BrowseRecording); });
    connect(m_browseButtons[1007], &QPushButton::clicked, this,
            [this] { Browse(&CNewProjectWizardForm::BrowseInsConfiguration); });
    connect(m_browseButtons[1008], &QPushButton::clicked, this,
            [this] { Browse(&CNewProjectWizardForm::BrowseFolder); });
}

CNewProjectWizard::~CNewProjectWizard() = default;

std::unique_ptr<Metier_Velmar::CVlmProject> CNewProjectWizard::TakeProject()
{
    return m_form.TakeProject();
}

QLineEdit* CNewProjectWizard::Edit(E_newProjectEdit id) const
{
    // find is used instead of operator[] so an unknown id returns null without adding an entry.
    const auto it = m_edits.find(id);
    return it == m_edits.end() ? nullptr : it->second;
}

QPushButton* CNewProjectWizard::BrowseButton(int id) const
{
    const auto it = m_browseButtons.find(id);
    return it == m_browseButtons.end() ? nullptr : it->second;
}

void CNewProjectWizard::ExchangeToForm()
{
    // Edit() is dereferenced without a check, because the constructor created all four edits.
    m_form.m_recording = ToUtf8(Edit(kEditRecording)->text());
    m_form.m_insConfiguration = ToUtf8(Edit(kEditInsConfiguration)->text());
    m_form.m_name = ToUtf8(Edit(kEditName)->text());
    m_form.m_folder = ToUtf8(Edit(kEditFolder)->text());
}

void CNewProjectWizard::ShowForm()
{
    // Each edit is paired with the form field it displays, so the loop below handles all four the
    // same way.
    const std::pair<E_newProjectEdit, const std::string*> texts[] = {
        {kEditRecording, &m_form.m_recording},
        {kEditInsConfiguration, &m_form.m_insConfiguration},
        {kEditName, &m_form.m_name},
        {kEditFolder, &m_form.m_folder},
    };
    for (const auto& [id, text] : texts) {
        const QString shown = FromUtf8(*text);
        // Only texts that differ are set, because setText clears the edit's selection and undo
        // history.
        if (Edit(id)->text() != shown)
            Edit(id)->setText(shown);
    }
    // If GetFocus names an id with no edit, Edit returns null and the focus stays where it is.
    if (QLineEdit* focus = Edit(m_form.GetFocus())) {
        focus->setFocus();
        // Selecting all means the user's typing replaces the value the form pointed at.
        focus->selectAll();
    }
}

void CNewProjectWizard::Browse(bool (CNewProjectWizardForm::*browse)())
{
    // The form first receives what was typed, so the browse starts from the current texts.
    ExchangeToForm();
    // When the browse returns false, the edits are left as typed.
    if ((m_form.*browse)())
        ShowForm();
}

void CNewProjectWizard::accept()
{
    ExchangeToForm();
    // OnOk checks the texts and builds the project using the GPS altitude mode given at
    // construction.
    const bool built = m_form.OnOk(m_gpsAltitudeMode);
    // The form is shown even on refusal, so its changes and its focus on the edit to correct reach
    // the user.
    ShowForm();
    // On refusal the dialog stays open.
    if (built)
        QDialog::accept();
}

} // namespace Dialogue_Velmar
