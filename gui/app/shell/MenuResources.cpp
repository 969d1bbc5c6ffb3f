/*
 * Builds the main menu bars, the Simulation items and the toolbar button lists as SMenuItem trees,
 * and provides helpers that search, edit and read those trees. LoadMenuResource puts together the
 * File, Simulation, Display, Tools and Help popups for the menu asked for. SimulationMenuItems
 * chooses the sensor and instruction entries for each product mode. RemoveMenuCommand,
 * HasMenuCommand and MenuCommandIds recurse through popups, and MenuLabel and MenuShortcut split
 * an item's text into the text that is shown and its shortcut.
 */
#include "gui/app/shell/MenuResources.h"

#include "gui/app/shell/CommandIds.h"

namespace Application_Velmar {

namespace {

using Item = SMenuItem;

// Before any project, File keeps only New, Open, the recent files and Exit; with a project it adds
// Save, Save As, Export and the print commands.
Item FilePopup(bool withProject)
{
    if (!withProject)
        return Item::Popup("&File", {Item::Command(ID_FILE_NEW, "&New\tCtrl+N"),
                                     Item::Command(ID_FILE_OPEN, "&Open...\tCtrl+O"), Item::Separator(),
                                     Item::RecentFiles(), Item::Separator(), Item::Command(ID_APP_EXIT, "E&xit")});
    return Item::Popup("&File", {Item::Command(ID_FILE_NEW, "&New\tCtrl+N"),
                                 Item::Command(ID_FILE_OPEN, "&Open...\tCtrl+O"),
                                 Item::Command(ID_FILE_SAVE, "&Save\tCtrl+S"),
                                 Item::Command(ID_FILE_SAVE_AS, "Save &As..."), Item::Separator(),
                                 Item::Command(ID_FILE_EXPORT, "&Export..."), Item::Separator(),
                                 Item::Command(ID_FILE_PRINT, "&Print...\tCtrl+P"),
                                 Item::Command(ID_FILE_PRINT_PREVIEW, "Print Pre&view"),
                                 Item::Command(ID_FILE_PRINT_SETUP, "P&rint Setup..."), Item::Separator(),
                                 Item::RecentFiles(), Item::Separator(), Item::Command(ID_APP_EXIT, "E&xit")});
}

Item DisplayPopup()
{
    return Item::Popup(
        "&Display",
        {Item::Command(ID_VIEW_MENU, "&Menu"),
         Item::Popup("&Toolbars", {Item::Command(ID_VIEW_STANDARD_TOOLBAR, "&Standard"),
                                   Item::Command(ID_VIEW_TOOLS_TOOLBAR, "&Tools")}),
         Item::Popup("Panels", {Item::Command(ID_VIEW_PROCESSING_PANE, "&Processing"),
                                Item::Command(ID_VIEW_VARIABLES_PANE, "&Variables"),
                                Item::Command(ID_VIEW_INSTANT_VALUES_PANE, "&Instant values"),
                                Item::Command(ID_VIEW_OUTPUT_PANE, "&Output")}),
         Item::Separator(),
         Item::Popup("&Horizontal scale", {Item::Command(ID_H_ZOOM, "&Zoom\tShift+z"),
                                           Item::Command(ID_H_UNZOOM, "&Unzoom\tShift+u"),
                                           Item::Command(ID_H_SCROLL_RIGHT, "&Right scroll\tRight arrow"),
                                           Item::Command(ID_H_SCROLL_LEFT, "&Left scroll\tLeft arrow"),
                                           Item::Separator(),
                                           Item::Command(ID_H_VIEW_ALL, "Hori&zontal view all\tShift+f")}),
         Item::Popup("&Vertical scale", {Item::Command(ID_V_ZOOM, "&Zoom\tz"), Item::Command(ID_V_UNZOOM, "&Unzoom\tu"),
                                         Item::Command(ID_V_SCROLL_UP, "U&p scroll\tUp arrow"),
                                         Item::Command(ID_V_SCROLL_DOWN, "&Down scroll\tDown arrow"),
                                         Item::Separator(),
                                         Item::Command(ID_V_VIEW_ALL, "Vert&ical view all\tf")}),
         Item::Separator(), Item::Command(ID_REFRESH, "&Refresh"),
         Item::Command(ID_AUTOMATIC_REFRESH, "&Automatic refresh"), Item::Command(ID_GRAPH_LEGENDS, "Graph &legends"),
         Item::Command(ID_ECHO_INSTANT_VALUES, "&Echo instant values on graph"), Item::Separator(),
         Item::Command(ID_CLEAN_OUTPUT, "&Clean output panel")});
}

Item ToolsPopup()
{
    return Item::Popup("&Tools", {Item::Popup("&Mode", {Item::Command(ID_MODE_POINTER, "&Pointer"),
                                                       Item::Command(ID_MODE_NAVIGATION, "&Navigation"),
                                                       Item::Command(ID_MODE_ZOOM, "&Zoom")}),
                                  Item::Separator(), Item::Command(ID_TOOLS_EXPORT, "&Export..."),
                                  Item::Command(ID_COPY_GRAPH, "&Copy graph to clipboard"), Item::Separator(),
                                  Item::Command(ID_SETTINGS, "&Settings...")});
}

Item HelpPopup()
{
    return Item::Popup("&?", {Item::Command(ID_USER_GUIDE, "&User guide"),
                              Item::Command(ID_CONTACT_SUPPORT, "&Contact support"), Item::Separator(),
                              Item::Command(ID_APP_ABOUT, "&About Marvo INS...")});
}

} // namespace

std::vector<SMenuItem> SimulationMenuItems(int mode)
{
    // Mode 0 and any mode outside 1-3 get the full sensor list, mode 3 gets GPS only, and modes 1
    // and 2 get their own subsets.
    std::vector<Item> sensors;
    switch (mode) {
    case 1:
        sensors = {Item::Command(ID_ADD_SENSOR_GPS, "Add &GPS"),
                   Item::Command(ID_ADD_SENSOR_EVENT_MARKER, "Add Event &marker"),
                   Item::Command(ID_ADD_SENSOR_PLATFORM, "Add Gyro &Stabilized Mount")};
        break;
    case 2:
        sensors = {Item::Command(ID_ADD_SENSOR_GPS, "Add &GPS"), Item::Command(ID_ADD_SENSOR_ODOMETER, "Add &Odometer"),
                   Item::Command(ID_ADD_SENSOR_EVENT_MARKER, "Add Event &marker")};
        break;
    case 3: sensors = {Item::Command(ID_ADD_SENSOR_GPS, "Add &GPS")}; break;
    default:
        sensors = {Item::Command(ID_ADD_SENSOR_GPS, "Add &GPS"),
                   Item::Command(ID_ADD_SENSOR_DVL, "Add &DVL"),
                   Item::Command(ID_ADD_SENSOR_EMLOG, "Add EM &Log"),
                   Item::Command(ID_ADD_SENSOR_DEPTH, "Add D&epth sensor"),
                   Item::Command(ID_ADD_SENSOR_USBL, "Add &USBL"),
                   Item::Command(ID_ADD_SENSOR_LBL, "Add L&BL"),
                   Item::Command(ID_ADD_SENSOR_ODOMETER, "Add &Odometer"),
                   Item::Command(ID_ADD_SENSOR_EVENT_MARKER, "Add Event &marker"),
                   Item::Command(ID_ADD_SENSOR_PLATFORM, "Add Gyro &Stabilized Mount")};
        break;
    }
    std::vector<Item> items = {Item::Command(ID_ADD_DATA_FILE, "Add external &data file..."),
                               Item::Popup("Add &sensor", std::move(sensors)),
                               Item::Command(ID_ADD_REJECTION, "Add rejection &instruction")};
    // ZUPT is offered in every mode but 3, and altitude mode only in modes 0 and 3, so mode 3 ends
    // with output rate and then altitude mode.
    if (mode != 3)
        items.push_back(Item::Command(ID_ADD_ZUPT, "Add &ZUPT"));
    items.push_back(Item::Command(ID_ADD_OUTPUT_RATE, "Add &output rate"));
    if (mode == 0 || mode == 3)
        items.push_back(Item::Command(ID_ADD_ALTITUDE_MODE, "Add &altitude mode"));
    items.push_back(Item::Separator());
    items.push_back(Item::Command(ID_REMOVE, "&Remove"));
    return items;
}

SMenuResource LoadMenuResource(int menuId)
{
    SMenuResource menu;
    menu.id = menuId;
    if (menuId == IDR_MAINFRAME) {
        menu.popups = {FilePopup(false), ToolsPopup(), HelpPopup()};
    } else if (menuId >= IDR_MENU_MODE0 && menuId <= IDR_MENU_MODE0 + 3) {
        menu.popups = {FilePopup(true), Item::Popup("&Simulation", SimulationMenuItems(menuId - IDR_MENU_MODE0)),
                       DisplayPopup(), ToolsPopup(), HelpPopup()};
    }
    return menu;
}

bool RemoveMenuCommand(std::vector<SMenuItem>& items, int id)
{
    bool removed = false;
    // erase returns the next item, so the loop continues without incrementing; each command with a
    // matching id goes, not only the first one.
    for (auto it = items.begin(); it != items.end();) {
        if (it->kind == SMenuItem::Kind::Command && it->id == id) {
            it = items.erase(it);
            removed = true;
            continue;
        }
        if (it->kind == SMenuItem::Kind::Popup)
            removed = RemoveMenuCommand(it->items, id) || removed;
        ++it;
    }
    return removed;
}

bool HasMenuCommand(const std::vector<SMenuItem>& items, int id)
{
    // Depth-first, stopping at the first match; separators and the recent-files slot never match
    // because only Command items are compared.
    for (const SMenuItem& item : items) {
        if (item.kind == SMenuItem::Kind::Command && item.id == id)
            return true;
        if (item.kind == SMenuItem::Kind::Popup && HasMenuCommand(item.items, id))
            return true;
    }
    return false;
}

std::vector<int> MenuCommandIds(const std::vector<SMenuItem>& items)
{
    std::vector<int> ids;
    for (const SMenuItem& item : items) {
        // The recent-files slot carries an id but is not a Command, so its id is never listed.
        if (item.kind == SMenuItem::Kind::Command)
            ids.push_back(item.id);
        else if (item.kind == SMenuItem::Kind::Popup) {
            const std::vector<int> inner = MenuCommandIds(item.items);
            ids.insert(ids.end(), inner.begin(), inner.end());
        }
    }
    return ids;
}

std::string MenuLabel(const std::string& text)
{
    // Everything from the first tab on is dropped: "Save &As...\tCtrl+S" gives "Save As...", "A &&
    // B" gives "A & B", and a lone trailing '&' is dropped.
    const std::string label = text.substr(0, text.find('\t'));
    std::string out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // A single '&' is skipped; a doubled one is written once, and ++i moves past its second
        // character.
        if (label[i] == '&') {
            if (i + 1 < label.size() && label[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += label[i];
    }
    return out;
}

std::string MenuShortcut(const std::string& text)
{
    const std::size_t tab = text.find('\t');
    // "&New\tCtrl+N" gives "Ctrl+N"; a text without a tab gives an empty string.
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

std::vector<int> ToolbarButtons(int toolbarId)
{
    if (toolbarId == IDR_TOOLBAR_STANDARD)
        return {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW};
    if (toolbarId == IDR_TOOLBAR_TOOLS)
        return {ID_H_VIEW_ALL, ID_V_VIEW_ALL, ID_H_UNZOOM, ID_H_ZOOM,     ID_V_UNZOOM, ID_V_ZOOM,
                ID_H_SCROLL_LEFT, ID_H_SCROLL_RIGHT, ID_V_SCROLL_UP, ID_V_SCROLL_DOWN, 0, ID_REFRESH, 0,
                ID_MODE_POINTER, ID_MODE_NAVIGATION, ID_MODE_ZOOM};
    // An unknown toolbar id gives no buttons.
    return {};
}

} // namespace Application_Velmar
