/*
 * Builds the enum definitions that give labels and tips to the status items of input-file packets,
 * and appends them to a data layer. Each literal table is a constant array of name and tip pairs.
 * AddEnum creates one enum definition on the layer and appends a table's literals in array order.
 * The public functions add one enum per status item, and AddVelinEnumDefs picks which of them to
 * run by packet type. The navigation set takes the names of its 62 items from one table, gets each
 * tip from NavigationDescription, and chooses a literal table by item index.
 */
#include "gui/viewing/StatusEnumDefs.h"

#include "gui/viewing/DataLayer.h"

#include <initializer_list>

namespace Metier_Velmar_DataModel {

namespace {

// Name and tip of one enum literal; both point at string literals with static storage, so the
// tables own nothing.
struct SLiteral {
    const char* name;
    const char* description;
};

// Shared by every rejection enum, whether it is a single item or split into horizontal and
// vertical items.
constexpr const char* kRejectionDescription = "Instruction given by the user to process (or not) the sensor data";

// Three literals, used by AddRejectionEnumDef and by items 0 and 1 of the GPS and USBL sets.
constexpr SLiteral kRejection[] = {
    {"Off", "Sensor data is never processed"},
    {"On", "Sensor is always used during calculation"},
    {"Auto", "The choice of processing or not the sensor data is done automatically"},
};

constexpr SLiteral kGpsModes[] = {
    {"Not available", "Fix not available or invalid"},
    {"GPS SPS Mode", "GPS SPS mode, fix valid"},
    {"DGPS SPS Mode", "Differential GPS, SPS mode, fix valid"},
    {"GPS PPS Mode", "GPS PPS mode, fix valid"},
    {"RTK", "Real Time Kinematic, System used in RTK mode with fixed integers"},
    {"Float RTK", "Float RTK, Sattelite system used in RTK mode, floating integers"},
    {"Estimated mode", "Estimated (dead reckoning) mode"},
    {"Manuel Input mode", "Manuel Input mode"},
    {"Simulator mode", "Simulator mode"},
    {"Float RTK converging (ppk)", "Float RTK converging (post-processing mode)"},
};

constexpr SLiteral kUsblModes[] = {
    {"Unknown", "Unknown"},
    {"Absolute", "Absolute position"},
    {"Relative", "Relative position"},
};

// Two-value sets for the navigation flags; AddNavigationStatusEnumDefs picks one of them for each
// item by its index.
constexpr SLiteral kOnOff[] = {{"Off", "Value is set to Off"}, {"On", "Value is set to On"}};
constexpr SLiteral kFalseTrue[] = {{"False", "Value is set to False"}, {"True", "Value is set to True"}};
constexpr SLiteral kNoYes[] = {{"No", "Value is set to No"}, {"Yes", "Value is set to Yes"}};
// Literals of navigation item 8, "Altitude mode", the only item that has four values.
constexpr SLiteral kAltitudeModes[] = {
    {"Gps", "Altitude calculated using GPS"},
    {"Depth", "Altitude calculated using depth sensor"},
    {"Stabilized", "The altitude is stabilized around the value entered manually"},
    {"Hydro", "Altitude calculated using GPS - accurate mode"},
};

// Names of navigation status items 0 to 61, indexed by item. AddNavigationStatusEnumDefs walks the
// whole table, and NavigationDescription reads from it for any index without its own tip.
constexpr const char* kNavigationNames[62] = {
    "Kalman filter", "Alignment", "Fine Alignment", "Dead reckoning", "Altitude GPS", "Altitude Depth",
    "Altitude stabilized", "Altitude Hydro", "Altitude mode", "Log on", "Log data valid", "Waiting for log data",
    "Log data rejected", "Gps1 on", "Gps1 data valid", "Waiting for Gps1 data", "Gps1 data rejected", "Usbl on",
    "Usbl data valid", "Waiting for Usbl data", "Usbl data rejected", "Depth sensor on", "Depth sensor data valid",
    "Waiting for Depth sensor data", "Depth sensor data rejected", "Lbl on", "Lbl data valid",
    "Waiting for Lbl data", "Lbl data rejected", "Altitude saturation", "Speed saturation",
    "Acc or rotation speed dynamic exceeded", "Water track on", "Water track data valid",
    "Waiting for Water track data", "Water track data rejected", "Gps2 on", "Gps2 data valid",
    "Waiting for Gps2 data", "Gps2 data rejected", "Metrology on", "Metrology data valid",
    "Waiting for Metrology data", "Metrology data rejected", "Altitude on", "Altitude data valid",
    "Waiting for Altitude data", "Altitude data rejected", "Mode ZUPT", "ZUPT valid", "Mode ZUPT valid",
    "ZUPT Bench valid", "Static alignment", "Go to Nav", "EM Log on", "EM Log data valid",
    "Waiting for EM Log data", "EM Log data rejected", "Gps3 on", "Gps3 data valid", "Waiting for Gps3 data",
    "Gps3 data rejected",
};

// Indices 1 to 8 and 31 have their own text. Any other index returns its name as its tip, so index
// 0 yields "Kalman filter" for both. The index must lie in 0 to 61 for the table read.
const char* NavigationDescription(int index) {
    switch (index) {
    case 1: return "Initial alignment is in progress";
    case 2: return "Fine alignment is in progress";
    case 3: return "Dvl calibration is in progress";
    case 4: return "Altitude calculated using GPS";
    case 5: return "Altitude calculated using depth sensor";
    case 6: return "The altitude is stabilized around the value entered manually";
    case 7: return "Altitude calculated using GPS - accurate mode";
    case 8: return "Current altitude mode of the INS";
    case 31: return "Acceleration or rotation speed dynamic exceeded";
    default: return kNavigationNames[index];
    }
}

// Adds one enum at field index `index`, then appends every literal of the table. N is deduced from
// the array type, so a table's length is never written out by hand.
template <std::size_t N>
void AddEnum(CVlmDataLayer& layer, std::uint32_t index, const char* name, const char* description,
             const SLiteral (&literals)[N]) {
    CVlmEnumDef* def = layer.AddEnumDef(name, description, index);
    for (const SLiteral& literal : literals)
        def->AddLiteral(literal.name, literal.description);
}

} // namespace

// One rejection item, at field index 0.
void AddRejectionEnumDef(CVlmDataLayer& layer) {
    AddEnum(layer, 0, "Rejection", kRejectionDescription, kRejection);
}

// Items 0 and 1 share the rejection literals under different names; item 2 holds the ten GPS
// modes.
void AddGpsEnumDefs(CVlmDataLayer& layer) {
    AddEnum(layer, 0, "Horizontal rejection", kRejectionDescription, kRejection);
    AddEnum(layer, 1, "Vertical rejection", kRejectionDescription, kRejection);
    AddEnum(layer, 2, "GPS Mode", "Mode du GPS", kGpsModes);
}

// Same layout as the GPS set, with the three USBL modes at item 2.
void AddUsblEnumDefs(CVlmDataLayer& layer) {
    AddEnum(layer, 0, "Horizontal rejection", kRejectionDescription, kRejection);
    AddEnum(layer, 1, "Vertical rejection", kRejectionDescription, kRejection);
    AddEnum(layer, 2, "Mode", "USBL mode", kUsblModes);
}

void AddNavigationStatusEnumDefs(CVlmDataLayer& layer) {
    // One enum per item in index order 0 to 61, so each field index equals its item index.
    for (int index = 0; index < 62; ++index) {
        const char* name = kNavigationNames[index];
        const char* description = NavigationDescription(index);
        const auto item = static_cast<std::uint32_t>(index);
        switch (index) {
        // The "on" item of each sensor or mode, such as 13 "Gps1 on", gets Off/On.
        case 0: case 9: case 13: case 17: case 21: case 25: case 32: case 36: case 40: case 44: case 54: case 58:
            AddEnum(layer, item, name, description, kOnOff);
            break;
        // Alignment, fine alignment, dead reckoning, ZUPT valid, ZUPT bench valid, static
        // alignment and go to nav get False/True.
        case 1: case 2: case 3: case 49: case 51: case 52: case 53:
            AddEnum(layer, item, name, description, kFalseTrue);
            break;
        case 8:
            AddEnum(layer, item, name, description, kAltitudeModes);
            break;
        // Every other item gets No/Yes, including the "data valid", "waiting" and "rejected" flags
        // and the two saturations.
        default:
            AddEnum(layer, item, name, description, kNoYes);
            break;
        }
    }
}

void AddVelinEnumDefs(std::uint16_t packetType, CVlmDataLayer& layer) {
    // Types 1, 2, 4 and 6 to 9 get one rejection item, 3 gets the GPS set, 5 the USBL set and 10
    // the navigation set. Any other type adds nothing.
    switch (packetType) {
    case 1: case 2: case 4: case 6: case 7: case 8: case 9:
        AddRejectionEnumDef(layer);
        break;
    case 3:
        AddGpsEnumDefs(layer);
        break;
    case 5:
        AddUsblEnumDefs(layer);
        break;
    case 10:
        AddNavigationStatusEnumDefs(layer);
        break;
    default:
        break;
    }
}

} // namespace Metier_Velmar_DataModel
