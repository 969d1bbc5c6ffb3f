#pragma once

#include <string>
#include <vector>

namespace Metier_Velmar {
class CVlmSimulationParameters;
}

namespace Application_Velmar {

// Commands of the processing view's context menus.
enum E_processingCommand : int {
    kCmdAddDataFile = 32860,
    kCmdAddSensorGps = 32861,
    kCmdAddSensorDvl = 32862,
    kCmdAddSensorEMLog = 32863,
    kCmdAddSensorDepth = 32864,
    kCmdAddSensorUsbl = 32865,
    kCmdAddSensorLbl = 32866,
    kCmdAddSensorOdometer = 32867,
    kCmdAddSensorEventMarker = 32868,
    kCmdAddSensorPlatformOrientation = 32869,
    kCmdAddRejectionInstruction = 32870,
    kCmdAddZupt = 32871,
    kCmdAddOutputRate = 32872,
    kCmdAddAltitudeMode = 32873,
    kCmdRemove = 32874,
};

// One item of a context menu: a command with its text ('&' marks the mnemonic), or a
// separator (id 0).
struct SProcessingMenuItem {
    int id = 0;
    std::string text;
    bool IsSeparator() const { return id == 0; }
};

// Menu 1080 (any INS), 1081 (airborne), 1082 (land) or 1083 (equipment codes 1 and 2); any
// other id gives an empty menu.
std::vector<SProcessingMenuItem> ProcessingContextMenu(int menuId);
// The menu of the project's INS type (1080 without a project).
int ProcessingContextMenuId(const Metier_Velmar::CVlmSimulationParameters* parameters);

} // namespace Application_Velmar
