/*
 * Runs each tool dialog modally on the stack and turns the way it ended into the caller's result:
 * the target path, a flag, or IDOK/IDCANCEL.
 */
#include "gui/app/tooldialogs/ToolDialogRunners.h"

#include "gui/app/tooldialogs/VlmSimpleExporterDlg.h"
#include "gui/app/tooldialogs/VlmSimpleImporterDlg.h"
#include "gui/app/tooldialogs/VlmVelinRenewDlg.h"

namespace Application_Velmar {

std::optional<std::string> RunImportDialog(QWidget* parent, const SToolDialogContext& context,
                                           const std::string& sourcePath, int importerKind)
{
    CVlmSimpleImporterDlg dialog(sourcePath, importerKind, context, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Only an accepted dialog yields a path; any other ending gives no value.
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
    // Converts QDialog's outcome back to the IDOK/IDCANCEL pair that the export caller expects.
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

} // namespace Application_Velmar
