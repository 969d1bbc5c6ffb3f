#pragma once

#include "gui/app/tooldialogs/ConverterDialog.h"
#include "gui/app/tooldialogs/model/SimpleExporterForm.h"

class QCheckBox;

namespace Application_Velmar {

// "Export data": exports one data file of the project with the exporter of the chosen format;
// at the end it may open the target with its program and close itself.
class CVlmSimpleExporterDlg : public CConverterDialog {
    Q_OBJECT
public:
    CVlmSimpleExporterDlg(const Metier_Velmar::CVlmSimulationParameters& parameters,
                          const SToolDialogContext& context, QWidget* parent = nullptr);
    // Writes the settings back.
    ~CVlmSimpleExporterDlg() override;

    CSimpleExporterForm& Form() { return m_form; }
    QCheckBox* OpenAtEndBox() const { return m_openAtEnd; }
    QCheckBox* CloseAtEndBox() const { return m_closeAtEnd; }

protected:
    void OnStartButton() override { m_form.OnStartButton(); }
    void OnTimer() override { m_form.OnTimer(); }
    bool CanClose() override { return m_form.CanClose(); }

private:
    CSimpleExporterForm m_form;
    QCheckBox* m_openAtEnd = nullptr;
    QCheckBox* m_closeAtEnd = nullptr;
};

} // namespace Application_Velmar
