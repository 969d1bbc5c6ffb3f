#pragma once

#include "gui/app/tooldialogs/ConverterDialog.h"
#include "gui/app/tooldialogs/model/VelinRenewForm.h"

namespace Application_Velmar {

// "Update data file version": upgrades one packet file in place with the outside updater,
// keeping a backup when asked; ends by itself when the updater ends.
class CVlmVelinRenewDlg : public CConverterDialog {
    Q_OBJECT
public:
    CVlmVelinRenewDlg(const std::string& dataFile, const SToolDialogContext& context, QWidget* parent = nullptr);
    // Writes the settings back.
    ~CVlmVelinRenewDlg() override;

    CVelinRenewForm& Form() { return m_form; }

protected:
    void OnStartButton() override { m_form.OnStartButton(); }
    void OnTimer() override { m_form.OnTimer(); }
    bool CanClose() override { return m_form.CanClose(); }

private:
    CVelinRenewForm m_form;
};

} // namespace Application_Velmar
