#pragma once

// Command, menu, toolbar and pane numbers of the windowed program.
namespace Application_Velmar {

// File menu.
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_FILE_MRU_FILE1 = 57616; // recent files 57616-57631
inline constexpr int ID_FILE_MRU_LAST = 57631;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_FILE_EXPORT = 32887; // the File menu's Export: never enabled, removed from the menu bar

// Display menu: bars and panes shown or hidden.
inline constexpr int ID_VIEW_MENU = 32771;
inline constexpr int ID_VIEW_STANDARD_TOOLBAR = 32780;
inline constexpr int ID_VIEW_TOOLS_TOOLBAR = 32781;
inline constexpr int ID_VIEW_PROCESSING_PANE = 32790;
inline constexpr int ID_VIEW_VARIABLES_PANE = 32791;
inline constexpr int ID_VIEW_INSTANT_VALUES_PANE = 32792;
inline constexpr int ID_VIEW_OUTPUT_PANE = 32793;
inline constexpr int ID_FRAME_RESERVED_FIRST = 32800; // 32800-32803: no item, no action
inline constexpr int ID_FRAME_RESERVED_LAST = 32803;

// Graph view: horizontal and vertical scale, view all, interactors.
inline constexpr int ID_H_ZOOM = 32820;
inline constexpr int ID_H_UNZOOM = 32821;
inline constexpr int ID_H_SCROLL_RIGHT = 32822;
inline constexpr int ID_H_SCROLL_LEFT = 32823;
inline constexpr int ID_V_ZOOM = 32830;
inline constexpr int ID_V_UNZOOM = 32831;
inline constexpr int ID_V_SCROLL_UP = 32832;
inline constexpr int ID_V_SCROLL_DOWN = 32833;
inline constexpr int ID_H_VIEW_ALL = 32840;
inline constexpr int ID_V_VIEW_ALL = 32841;
inline constexpr int ID_MODE_POINTER = 32850;
inline constexpr int ID_MODE_NAVIGATION = 32851;
inline constexpr int ID_MODE_ZOOM = 32852;
inline constexpr int ID_GRAPH_LEGENDS = 32877;
inline constexpr int ID_ECHO_INSTANT_VALUES = 32878;
inline constexpr int ID_CLEAN_OUTPUT = 32879;
inline constexpr int ID_COPY_GRAPH = 32880;
inline constexpr int ID_REFRESH = 32884;
inline constexpr int ID_AUTOMATIC_REFRESH = 32885;

// Simulation menu (document and processing view).
inline constexpr int ID_ADD_DATA_FILE = 32860;
inline constexpr int ID_ADD_SENSOR_GPS = 32861;
inline constexpr int ID_ADD_SENSOR_DVL = 32862;
inline constexpr int ID_ADD_SENSOR_EMLOG = 32863;
inline constexpr int ID_ADD_SENSOR_DEPTH = 32864;
inline constexpr int ID_ADD_SENSOR_USBL = 32865;
inline constexpr int ID_ADD_SENSOR_LBL = 32866;
inline constexpr int ID_ADD_SENSOR_ODOMETER = 32867;
inline constexpr int ID_ADD_SENSOR_EVENT_MARKER = 32868;
inline constexpr int ID_ADD_SENSOR_PLATFORM = 32869;
inline constexpr int ID_ADD_REJECTION = 32870;
inline constexpr int ID_ADD_ZUPT = 32871;
inline constexpr int ID_ADD_OUTPUT_RATE = 32872;
inline constexpr int ID_ADD_ALTITUDE_MODE = 32873;
inline constexpr int ID_REMOVE = 32874;

// Tools and help.
inline constexpr int ID_TOOLS_EXPORT = 32875;
inline constexpr int ID_SETTINGS = 32876;
inline constexpr int ID_USER_GUIDE = 32882;
inline constexpr int ID_CONTACT_SUPPORT = 32883;

// Menus and toolbars.
inline constexpr int IDR_MAINFRAME = 128; // menu before any project, the template's id
inline constexpr int IDR_MENU_MODE0 = 1050; // 1050 + product mode
inline constexpr int IDR_TOOLBAR_STANDARD = 132;
inline constexpr int IDR_TOOLBAR_TOOLS = 134;

// Control bars.
inline constexpr int ID_MENU_BAR = 32771;
inline constexpr int ID_STANDARD_TOOLBAR = 32780;
inline constexpr int ID_TOOLS_TOOLBAR = 32781;
inline constexpr int ID_PROCESSING_PANE = 32790;
inline constexpr int ID_VARIABLES_PANE = 32791;
inline constexpr int ID_INSTANT_VALUES_PANE = 32792;
inline constexpr int ID_OUTPUT_PANE = 32793;
inline constexpr int ID_STATUS_BAR = 59393;
inline constexpr int ID_PROGRESS_CONTROL = 100;

} // namespace Application_Velmar
