#pragma once

#include "gui/app/tooldialogs/ConverterDialog.h"
#include "gui/app/tooldialogs/model/SimpleImporterForm.h"

namespace Application_Velmar {

// "Import data": converts one recording into an input packet file with the importer of its
// kind, and ends by itself when the importer ends (IDOK, or IDCANCEL after a cancel or a
// failure, with no target left).
class CVlmSimpleImporterDlg : public CConverterDialog {
    Q_OBJECT
public:
    CVlmSimpleImporterDlg(const std::string& source, int importerKind, const SToolDialogContext& context,
                          QWidget* parent = nullptr);
    // Writes the settings back.
    ~CVlmSimpleImporterDlg() override;

    std::string GetTargetFile() const { return m_form.GetTargetFile(); }
    CSimpleImporterForm& Form() { return m_form; }

protected:
    void OnStartButton() override { m_form.OnStartButton(); }
    void OnTimer() override { m_form.OnTimer(); }
    bool CanClose() override { return m_form.CanClose(); }

private:
    CSimpleImporterForm m_form;
};

} // namespace Application_Velmar
