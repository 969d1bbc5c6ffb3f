#pragma once

namespace Application_Velmar {

// String-table ids of the messages the tool launching shows.

// Engine run.
inline constexpr int kMsgParametersNotCorrect = 324;
inline constexpr int kMsgParameterFilePath = 345;
inline constexpr int kMsgParameterFileWrite = 346; // %1 the file and the reason
inline constexpr int kMsgSimulationFrozen = 347;
inline constexpr int kMsgSaveBeforeSimulation = 349;
inline constexpr int kMsgOverwriteResult = 350;
inline constexpr int kMsgCannotStartEngine = 352;  // %1 the program and the reason
inline constexpr int kStrParametersViolations = 902;

// Data-file type detection.
inline constexpr int kMsgDetectionFailed = 700;

// Export dialog.
inline constexpr int kMsgExportResultMissing = 511;
inline constexpr int kMsgDecimationValue = 537;
inline constexpr int kMsgExportLaunchFailed = 543; // %1 the program and the reason
inline constexpr int kMsgExportFrozen = 544;
inline constexpr int kMsgExportTargetEmpty = 545;
inline constexpr int kMsgExportTargetExists = 546; // question
inline constexpr int kMsgExportMustStop = 547;
inline constexpr int kMsgOpenResultFailed = 550;
inline constexpr int kMsgExportSourceMissing = 551;
inline constexpr int kMsgTemplateMustExist = 638;
inline constexpr int kMsgTemplateMissing = 641;
inline constexpr int kMsgSbetResultOnly = 852;

// Import dialog.
inline constexpr int kMsgBeaconNumber = 728;
inline constexpr int kMsgImportLaunchFailed = 729; // %1 the program and the reason
inline constexpr int kMsgImportFrozen = 730;
inline constexpr int kMsgImportTargetEmpty = 731;
inline constexpr int kMsgImportTargetExists = 732; // question
inline constexpr int kMsgImportMustStop = 733;
inline constexpr int kMsgImportSourceMissing = 736;
inline constexpr int kMsgSkipValue = 737;
inline constexpr int kMsgStopAtValue = 738;
inline constexpr int kMsgDateValue = 739;
inline constexpr int kMsgInvalidPeriod = 746;
inline constexpr int kMsgClockCycle = 749;

// Import and export: a target that is the source.
inline constexpr int kMsgTargetIsSource = 3601;
// The end of a run, output-panel texts (%1 the target).
inline constexpr int kStrExportCompleted = 3640;
inline constexpr int kStrImportCancelled = 3641;

// Any tool: an outside program absent beside the windowed program (%1 its name).
inline constexpr int kMsgNotProvided = 3602;

// Engine run: the files of a run and the previous result (output-panel texts but the first).
inline constexpr int kMsgRunFileRefused = 3610;
inline constexpr int kStrDataFileUnreadable = 3611;
inline constexpr int kStrResultIsFolder = 3612;
inline constexpr int kStrResultIsDataFile = 3613;
inline constexpr int kStrRunTerminated = 3616;
inline constexpr int kStrResultUnchanged = 3618;  // %1 the result file
inline constexpr int kStrDeadRunFilesLeft = 3619; // %1 the files, each with what it is and whose
inline constexpr int kStrResultChanged = 3621;    // %1 the result file
inline constexpr int kStrRunInterrupted = 3620; // %1 the engine's file name

// Data-file version update dialog.
inline constexpr int kMsgRenewLaunchFailed = 1206; // %1 the program and the reason
inline constexpr int kMsgRenewFrozen = 1207;
inline constexpr int kMsgRenewSourceMissing = 1208;
inline constexpr int kMsgRenewMustStop = 1209;

} // namespace Application_Velmar
