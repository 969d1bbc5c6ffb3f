#pragma once

#include <string>
#include <vector>

namespace Application_Velmar {

// One item of a menu resource: a command (id and text), a popup (text and items) or a
// separator. Texts keep their '&' mnemonic and their "\t" shortcut part.
struct SMenuItem {
    enum class Kind { Command, Popup, Separator, RecentFiles };
    Kind kind = Kind::Command;
    int id = 0;
    std::string text;
    std::vector<SMenuItem> items; // popups only

    static SMenuItem Command(int id, std::string text) { return {Kind::Command, id, std::move(text), {}}; }
    static SMenuItem Popup(std::string text, std::vector<SMenuItem> items)
    {
        return {Kind::Popup, 0, std::move(text), std::move(items)};
    }
    static SMenuItem Separator() { return {Kind::Separator, 0, {}, {}}; }
    // Where the recent files go (command ids 57616 and up); "Recent File" while the list is empty.
    static SMenuItem RecentFiles() { return {Kind::RecentFiles, 57616, "Recent File", {}}; }
};

// A menu bar resource: its top-level popups.
struct SMenuResource {
    int id = 0;
    std::vector<SMenuItem> popups;
};

// The main menus: 128 (before any project) and 1050-1053 (product modes 0-3). Another id
// gives an empty menu.
SMenuResource LoadMenuResource(int menuId);
// The Simulation items of a product mode, shared with the processing view's context menus.
std::vector<SMenuItem> SimulationMenuItems(int mode);

// Removes every item of `id` (at any depth); true when one was removed.
bool RemoveMenuCommand(std::vector<SMenuItem>& items, int id);
// True when an item of `id` is present at any depth.
bool HasMenuCommand(const std::vector<SMenuItem>& items, int id);
// Command ids in menu order, at any depth.
std::vector<int> MenuCommandIds(const std::vector<SMenuItem>& items);

// The text shown for a menu text: '&' marks dropped ("&&" stays one '&') and the shortcut
// after "\t" cut.
std::string MenuLabel(const std::string& text);
// The shortcut part after "\t", empty when none.
std::string MenuShortcut(const std::string& text);

// Buttons of toolbars 132 and 134, in order; 0 is a separator.
std::vector<int> ToolbarButtons(int toolbarId);

} // namespace Application_Velmar
