#pragma once

#include "gui/app/dialogs/model/SettingsForm.h"

#include <QDialog>

class QPushButton;

namespace Outils_Controles_HierarchicalGrid {
class CHierarchicalGridControl;
}

namespace Application_Velmar_Settings {

// "Settings": start mode, theme, standard or expert mode, default GPS altitude reference, the
// notation of every value and, in expert mode, the tools' programs, in a property grid. OK
// applies and writes them (CVlmSettingsForm); OK or not, the dialog's size and label column
// are kept for the next time.
class CVlmSettingsDlg : public QDialog {
    Q_OBJECT
public:
    CVlmSettingsDlg(Application_Velmar_Configuration::CVlmCnfConfigFile& configuration,
                    Application_Velmar::CVlmAdaptorSet& adaptors, bool expertMode,
                    Outils_Application::UiServices& services, std::string executableFolder,
                    QWidget* parent = nullptr);
    ~CVlmSettingsDlg() override;

    CVlmSettingsForm& GetForm() { return m_form; }
    Outils_Controles_HierarchicalGrid::CHierarchicalGridControl* GetGrid() const { return m_grid; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    // Pixels of a length in dialog units of the dialog's font (horizontal, vertical).
    int DialogUnitsX(int units) const;
    int DialogUnitsY(int units) const;

public slots:
    void accept() override;
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CVlmSettingsForm m_form;
    Outils_Controles_HierarchicalGrid::CHierarchicalGridControl* m_grid = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_stored = false;
};

} // namespace Application_Velmar_Settings
