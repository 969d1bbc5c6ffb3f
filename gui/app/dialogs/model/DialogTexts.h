#pragma once

namespace Dialogue_Velmar {

// String-table texts of the new-project wizard and the settings dialog.
enum E_dialogText : int {
    kIdsInputDataFileFilter = 307,
    kIdsFileNotFound = 327,
    kIdsPleaseEnterAValue = 328,
    kIdsFolderNotFound = 329,
    kIdsInsConfigurationFileFilter = 330,
    kIdsPleaseSelectAFolder = 333,
    kIdsProjectAlreadyExists = 334,
    kIdsSelectProjectFolder = 335,
    kIdsInsConfigurationImportFailed = 348,
    kIdsEquipmentTypeNotDetected = 356,
    kIdsSeparatorSingleChar = 572,
    kIdsPrecisionNotNegative = 576,
    kIdsRestartApplication = 806,
    kIdsFileUnusable = 3603, // %1 path, %2 why
};

} // namespace Dialogue_Velmar
