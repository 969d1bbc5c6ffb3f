#pragma once

#include "gui/core/UiServices.h"

namespace Metier_Velmar {
class CVlmDataFile;
class CVlmSimulationParameters;
} // namespace Metier_Velmar

namespace Dialogue_Velmar {

// "Select a data file", run through UiServices::RunDialog.
inline constexpr int IDD_DATA_FILE_CHOOSER = 503;

// In: the project's parameters (not owned) and the row to preselect. Rows: 0 the main input
// file, 1 the result file, then the additional data files in project order. Out, on OK: the
// chosen row and its data file.
struct CDataFileChooserArguments : Outils_Application::DialogArguments {
    const Metier_Velmar::CVlmSimulationParameters* parameters = nullptr;
    int rowIndex = 0;
    const Metier_Velmar::CVlmDataFile* dataFile = nullptr;
};

} // namespace Dialogue_Velmar
