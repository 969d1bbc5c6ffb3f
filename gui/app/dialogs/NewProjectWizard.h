#pragma once

#include "gui/app/dialogs/model/NewProjectWizardForm.h"

#include <QDialog>

#include <map>
#include <memory>
#include <string>

class QLineEdit;
class QPushButton;

namespace Dialogue_Velmar {

// "Create a new project": the operator names the INS recording, optionally the INS
// configuration file, the project's name and its folder. OK checks them and builds the
// project (CNewProjectWizardForm); a refusal keeps the dialog open with the focus on the
// edit to correct.
class CNewProjectWizard : public QDialog {
    Q_OBJECT
public:
    // `gpsAltitudeMode`: the configuration's default GPS altitude reference (1 ellipsoid).
    CNewProjectWizard(Outils_Application::UiServices& services,
                      const Outils_Application::IDataFileTypeDetection& detection, int gpsAltitudeMode,
                      QWidget* parent = nullptr);
    ~CNewProjectWizard() override;

    // After OK: the project built, handed over once, and folder/name.vlprj.
    std::unique_ptr<Metier_Velmar::CVlmProject> TakeProject();
    std::string GetProjectPath() const { return m_form.GetProjectPath(); }

    CNewProjectWizardForm& GetForm() { return m_form; }
    // Edits 1002 to 1005 and the browse buttons 1006 to 1008.
    QLineEdit* Edit(E_newProjectEdit id) const;
    QPushButton* BrowseButton(int id) const;

public slots:
    void accept() override;

private:
    // Edits to the form, and back after the form changed them.
    void ExchangeToForm();
    void ShowForm();
    void Browse(bool (CNewProjectWizardForm::*browse)());

    CNewProjectWizardForm m_form;
    int m_gpsAltitudeMode;
    std::map<int, QLineEdit*> m_edits;
    std::map<int, QPushButton*> m_browseButtons;
};

} // namespace Dialogue_Velmar
