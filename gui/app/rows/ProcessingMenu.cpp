/*
 * Builds the processing view's context menu for one of four menu ids, and picks the id from the
 * project's product mode. Items with id 0 are separators.
 */
#include "gui/app/rows/ProcessingMenu.h"

#include "gui/app/core/ProductMode.h"

namespace Application_Velmar {

std::vector<SProcessingMenuItem> ProcessingContextMenu(int menuId)
{
    if (menuId < 1080 || menuId > 1083)
        return {};
    // Ids 1080 to 1083 become modes 0 to 3, and mode 0 gets every command. For example, 1083 gives
    // mode 3: data file, separator, GPS, separator, rejection instruction, output rate, altitude
    // mode, separator, Remove.
    const int mode = menuId - 1080;
    const bool any = mode == 0;
    std::vector<SProcessingMenuItem> items{{kCmdAddDataFile, "Add external &data file..."}, {}};
    items.push_back({kCmdAddSensorGps, "Add &GPS"});
    if (any) {
        items.push_back({kCmdAddSensorDvl, "Add &DVL"});
        items.push_back({kCmdAddSensorEMLog, "Add EM &Log"});
        items.push_back({kCmdAddSensorDepth, "Add D&epth sensor"});
        items.push_back({kCmdAddSensorUsbl, "Add &USBL"});
        items.push_back({kCmdAddSensorLbl, "Add L&BL"});
    }
    // Mode 2 adds the odometer, while mode 1 gets the gyro mount instead; neither gets the
    // altitude mode.
    if (any || mode == 2)
        items.push_back({kCmdAddSensorOdometer, "Add &Odometer"});
    if (mode != 3)
        items.push_back({kCmdAddSensorEventMarker, "Add Event &marker"});
    if (any || mode == 1)
        items.push_back({kCmdAddSensorPlatformOrientation, "Add Gyro &Stabilized Mount"});
    items.push_back({});
    items.push_back({kCmdAddRejectionInstruction, "Add rejection &instruction"});
    if (mode != 3)
        items.push_back({kCmdAddZupt, "Add &ZUPT"});
    items.push_back({kCmdAddOutputRate, "Add &output rate"});
    if (any || mode == 3)
        items.push_back({kCmdAddAltitudeMode, "Add &altitude mode"});
    items.push_back({});
    items.push_back({kCmdRemove, "&Remove"});
    return items;
}

int ProcessingContextMenuId(const Metier_Velmar::CVlmSimulationParameters* parameters)
{
    return ProcessingMenuOfProductMode(ProductModeOf(parameters));
}

} // namespace Application_Velmar
