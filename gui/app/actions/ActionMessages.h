/*
 * String-table identifiers that the user actions pass to their messages and dialogs. The values
 * are explicit and leave gaps (300s, 700s, 800s), so each one is looked up by its exact number.
 */
#pragma once

namespace Application_Velmar_Action {

// String-table texts of the user actions.
enum E_actionText : int {
    kIdsMaxDeviceReached = 300,
    kIdsSensorCreationFailed = 301,
    kIdsDataFileAlreadyReferenced = 302,
    kIdsDataFileCreationFailed = 303,
    kIdsRejectionInstructionCreationFailed = 309,
    // Used as the open-file dialog's filter text rather than as a message.
    kIdsInputDataFileFilter = 319,
    kIdsRemoveUnreferencedDataFile = 325,
    kIdsDataFileCannotBeRemoved = 326,
    kIdsZuptCreationFailed = 336,
    kIdsOutputRateCreationFailed = 337,
    kIdsDataTypeAnalysisFailed = 700,
    kIdsUnrecognizedDataFileFormat = 701,
    // Asked before a file of another kind is converted through the import dialog.
    kIdsConvertDataFile = 702,
    // A warning asked before an outdated packet file is renewed.
    kIdsUpgradeInputDataFile = 703,
    kIdsAltitudeModeCreationFailed = 751,
    kIdsGraphicCreationFailed = 765,
    kIdsCurveCreationFailed = 766,
    kIdsGraphicDeletionFailed = 800,
    kIdsInstantValuesMeasureCreationFailed = 802,
    kIdsInstantValuesEnumCreationFailed = 803,
    kIdsCurveDeletionFailed = 818,
};

} // namespace Application_Velmar_Action
