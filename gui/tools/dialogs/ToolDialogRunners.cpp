/*
 * Runs each tool dialog modally on the stack and turns its result into a plain value: the
 * importer's target file or nothing, a bool for the updater, and IDOK or IDCANCEL for the
 * exporter.
 */
#include "gui/tools/dialogs/ToolDialogRunners.h"

#include "gui/tools/dialogs/VlmSimpleExporterDlg.h"
#include "gui/tools/dialogs/VlmSimpleImporterDlg.h"
#include "gui/tools/dialogs/VlmVelinRenewDlg.h"

namespace Application_Velmar {

std::optional<std::string> RunImportDialog(QWidget* parent, const SToolDialogContext& context,
                                           const std::string& sourcePath, int importerKind)
{
    CVlmSimpleImporterDlg dialog(sourcePath, importerKind, context, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The target is read only after an accepted dialog; a cancelled one gives nullopt whatever
    // file was chosen.
    return dialog.GetTargetFile();
}

bool RunVelinRenewDialog(QWidget* parent, const SToolDialogContext& context, const std::string& dataFilePath)
{
    CVlmVelinRenewDlg dialog(dataFilePath, context, parent);
    return dialog.exec() == QDialog::Accepted;
}

int RunExportDialog(QWidget* parent, const SToolDialogContext& context,
                    const Metier_Velmar::CVlmSimulationParameters& parameters)
{
    CVlmSimpleExporterDlg dialog(parameters, context, parent);
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

} // namespace Application_Velmar
