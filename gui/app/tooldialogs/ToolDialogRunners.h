#pragma once

#include "gui/app/tooldialogs/model/ToolDialogContext.h"

#include <optional>
#include <string>

class QWidget;

namespace Metier_Velmar {
class CVlmSimulationParameters;
}

namespace Application_Velmar {

// The tool dialogs run modally over parent, as the application's services run them.

// The import dialog for one recording and importer kind: the converted file on IDOK.
std::optional<std::string> RunImportDialog(QWidget* parent, const SToolDialogContext& context,
                                           const std::string& sourcePath, int importerKind);
// The data-file version update dialog for one file: true on IDOK.
bool RunVelinRenewDialog(QWidget* parent, const SToolDialogContext& context, const std::string& dataFilePath);
// The export dialog over the project's parameters: IDOK or IDCANCEL.
int RunExportDialog(QWidget* parent, const SToolDialogContext& context,
                    const Metier_Velmar::CVlmSimulationParameters& parameters);

} // namespace Application_Velmar
