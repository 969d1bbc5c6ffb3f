#pragma once

#include <string>

namespace Application_Velmar {

// String-table ids of the application shell, the document's lifecycle and the main frame.
inline constexpr int kIdsTemplate = 128;          // "MARVO INS\n\nMarvoINS\n<filter>\n.vlprj\n..."
inline constexpr int kIdsMenuBarTitle = 130;
inline constexpr int kIdsStandardToolbarTitle = 131;
inline constexpr int kIdsToolsToolbarTitle = 133;
inline constexpr int kIdsProcessingPaneTitle = 140;
inline constexpr int kIdsVariablesPaneTitle = 141;
inline constexpr int kIdsOutputPaneTitle = 142;
inline constexpr int kIdsInstantValuesPaneTitle = 143;
inline constexpr int kIdsResultExtension = 332;   // ".velout"
inline constexpr int kMsgStopBeforeExit = 900;
inline constexpr int kMsgStopBeforeClose = 901;
inline constexpr int kMsgStopBeforeSaveAs = 903;
inline constexpr int kMsgDataFileLoadFailed = 904;  // %1 path
inline constexpr int kMsgUpgradeDataFiles = 905;
inline constexpr int kMsgDataFileUnreadable = 906;  // %1 path, %2 why
inline constexpr int kMsgUserGuideFailed = 2280;
inline constexpr int kMsgSupportMailFailed = 2281;

// The framework's own messages.
inline constexpr int kMsgOpenProjectFailed = 61700;  // %1 path, %2 cause
inline constexpr int kMsgSaveProjectFailed = 61701;  // %1 path, %2 cause
inline constexpr int kMsgAskToSave = 61702;          // %1 title
inline constexpr int kMsgCreateDocumentFailed = 61703;
inline constexpr int kIdsUntitled = 61704;
inline constexpr int kIdsDataFileMissing = 61705;    // %1 path
inline constexpr int kIdsDialogUnavailable = 61706;  // %1 the dialog's name
inline constexpr int kIdsConfigurationLoaded = 61707;
inline constexpr int kIdsDataFileUnusable = 61708;   // %1 path, %2 why
inline constexpr int kIdsDataFileOutsideMission = 61709; // %1 path, %2 %3 its span, %4 %5 the mission's

// Resource ids of the program's dialogs.
inline constexpr int IDD_SETTINGS = 560;
inline constexpr int IDD_NEW_PROJECT_WIZARD = 510;
inline constexpr int IDD_EXPORT = 518;
inline constexpr int IDD_IMPORT = 710;
inline constexpr int IDD_VELIN_RENEW = 1200;
inline constexpr int IDD_ABOUT = 9000;

// The name of a dialog of the program for the operator ("the settings dialog"); empty when
// unknown.
std::string DialogName(int dialogId);

} // namespace Application_Velmar
