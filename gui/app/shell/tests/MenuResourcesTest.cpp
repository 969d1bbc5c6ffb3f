/*
 * Checks the shell's static resources and small helpers without any document: the menus loaded by
 * id and the commands in their popups, the label and shortcut split of menu texts, the toolbar
 * button lists, the conversion of pipe-separated file filters to Qt's form, the bounding of
 * progress positions, and the command router's rule that the first target handling a command
 * answers for it. Commands are searched through sub-menus too, so a command inside Add sensor
 * counts as present in its menu.
 */
#include "gui/app/shell/CommandIds.h"
#include "gui/app/shell/CommandTarget.h"
#include "gui/app/shell/FileDialogFilter.h"
#include "gui/app/shell/MainFrameInterface.h"
#include "gui/app/shell/MenuResources.h"
#include "gui/app/shell/ProjectDocument.h"
#include "gui/core/StringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace Application_Velmar;

namespace {

// Searches every popup and its sub-menus, as the removal test shows with a command nested inside
// Add sensor.
bool Has(const SMenuResource& menu, int id) { return HasMenuCommand(menu.popups, id); }

// Texts of the top-level popups only, with their & markers kept.
std::vector<std::string> PopupTexts(const SMenuResource& menu)
{
    std::vector<std::string> texts;
    for (const SMenuItem& popup : menu.popups)
        texts.push_back(popup.text);
    return texts;
}

} // namespace

TEST(MenuResourcesTest, MenuBeforeAnyProjectHoldsFileToolsAndHelpOnly)
{
    const SMenuResource menu = LoadMenuResource(IDR_MAINFRAME);
    EXPECT_EQ(PopupTexts(menu), (std::vector<std::string>{"&File", "&Tools", "&?"}));
    // The File popup comes first, as the popup texts checked above require.
    const std::vector<int> file = MenuCommandIds(menu.popups[0].items);
    EXPECT_EQ(file, (std::vector<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_APP_EXIT}));
    EXPECT_FALSE(Has(menu, ID_FILE_SAVE));
    EXPECT_FALSE(Has(menu, ID_FILE_EXPORT));
    EXPECT_TRUE(Has(menu, ID_SETTINGS));
    EXPECT_TRUE(Has(menu, ID_APP_ABOUT));
}

TEST(MenuResourcesTest, ProductMenusDifferInTheirSimulationPopupOnly)
{
    // One row per product menu id: its Add sensor commands in order, and whether the menu offers
    // ZUPT and the altitude mode.
    struct Case {
        int menu;
        std::vector<int> sensors;
        bool zupt;
        bool altitudeMode;
    } cases[] = {
        {1050,
         {ID_ADD_SENSOR_GPS, ID_ADD_SENSOR_DVL, ID_ADD_SENSOR_EMLOG, ID_ADD_SENSOR_DEPTH, ID_ADD_SENSOR_USBL,
          ID_ADD_SENSOR_LBL, ID_ADD_SENSOR_ODOMETER, ID_ADD_SENSOR_EVENT_MARKER, ID_ADD_SENSOR_PLATFORM},
         true, true},
        {1051, {ID_ADD_SENSOR_GPS, ID_ADD_SENSOR_EVENT_MARKER, ID_ADD_SENSOR_PLATFORM}, true, false},
        {1052, {ID_ADD_SENSOR_GPS, ID_ADD_SENSOR_ODOMETER, ID_ADD_SENSOR_EVENT_MARKER}, true, false},
        {1053, {ID_ADD_SENSOR_GPS}, false, true},
    };
    // Menu 1050 serves as the reference for every popup other than Simulation.
    const SMenuResource reference = LoadMenuResource(1050);
    for (const Case& c : cases) {
        const SMenuResource menu = LoadMenuResource(c.menu);
        ASSERT_EQ(PopupTexts(menu), (std::vector<std::string>{"&File", "&Simulation", "&Display", "&Tools", "&?"}))
            << c.menu;
        // popups[1] is Simulation, by the popup texts asserted just above.
        const std::vector<SMenuItem>& simulation = menu.popups[1].items;
        const auto sensors = std::find_if(simulation.begin(), simulation.end(),
                                          [](const SMenuItem& item) { return item.text == "Add &sensor"; });
        ASSERT_NE(sensors, simulation.end());
        EXPECT_EQ(MenuCommandIds(sensors->items), c.sensors) << c.menu;
        EXPECT_EQ(HasMenuCommand(simulation, ID_ADD_ZUPT), c.zupt) << c.menu;
        EXPECT_EQ(HasMenuCommand(simulation, ID_ADD_ALTITUDE_MODE), c.altitudeMode) << c.menu;
        for (int id : {ID_ADD_DATA_FILE, ID_ADD_REJECTION, ID_ADD_OUTPUT_RATE, ID_REMOVE})
            EXPECT_TRUE(HasMenuCommand(simulation, id)) << c.menu << " " << id;
        // The resources hold File > Export; the frame removes it when it loads them.
        EXPECT_TRUE(Has(menu, ID_FILE_EXPORT));
        // Indexes 0, 2, 3 and 4 are File, Display, Tools and ?, which must match the reference
        // command for command.
        for (std::size_t popup : {0u, 2u, 3u, 4u})
            EXPECT_EQ(MenuCommandIds(menu.popups[popup].items), MenuCommandIds(reference.popups[popup].items));
    }
    // An id past the four product menus loads with no popups.
    EXPECT_TRUE(LoadMenuResource(1054).popups.empty());
}

TEST(MenuResourcesTest, RemovingACommandAtAnyDepth)
{
    SMenuResource menu = LoadMenuResource(1050);
    // Returns true when it found the command and removed it.
    EXPECT_TRUE(RemoveMenuCommand(menu.popups, ID_FILE_EXPORT));
    EXPECT_FALSE(Has(menu, ID_FILE_EXPORT));
    EXPECT_TRUE(Has(menu, ID_TOOLS_EXPORT)); // the Tools menu's Export stays
    EXPECT_TRUE(RemoveMenuCommand(menu.popups, ID_ADD_SENSOR_DVL)); // inside Add sensor
    EXPECT_FALSE(Has(menu, ID_ADD_SENSOR_DVL));
    // A second removal of the same command finds nothing and returns false.
    EXPECT_FALSE(RemoveMenuCommand(menu.popups, ID_FILE_EXPORT));
}

TEST(MenuResourcesTest, LabelsAndShortcuts)
{
    // The label drops the & markers and everything from the tab onward; the shortcut is what
    // follows the tab, or empty when there is no tab.
    EXPECT_EQ(MenuLabel("&New\tCtrl+N"), "New");
    EXPECT_EQ(MenuShortcut("&New\tCtrl+N"), "Ctrl+N");
    EXPECT_EQ(MenuLabel("Save &As..."), "Save As...");
    EXPECT_EQ(MenuShortcut("Save &As..."), "");
    // A doubled && stands for one literal &.
    EXPECT_EQ(MenuLabel("R&&D"), "R&D");
    EXPECT_EQ(MenuLabel("&?"), "?");
}

TEST(MenuResourcesTest, ToolbarButtons)
{
    EXPECT_EQ(ToolbarButtons(IDR_TOOLBAR_STANDARD),
              (std::vector<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}));
    // The zero entries are expected at their own places in the order, so the list keeps them
    // rather than skipping them.
    EXPECT_EQ(ToolbarButtons(IDR_TOOLBAR_TOOLS),
              (std::vector<int>{32840, 32841, 32821, 32820, 32831, 32830, 32823, 32822, 32832, 32833, 0, 32884, 0,
                                32850, 32851, 32852}));
}

TEST(FileDialogFilterTest, ProgramFiltersInQtForm)
{
    // Each filter is made of description|patterns pairs, with an optional trailing ||, and each
    // pair becomes "description (patterns)", joined with ;;. A pattern list already bracketed in
    // the description is replaced, *.* becomes *, semicolons become spaces, repeats are kept once
    // and spaces are trimmed. A bracketed note that is not a pattern list stays, with the patterns
    // appended after it.
    const std::pair<const char*, const char*> cases[] = {
        {"MARVO INS project files (*.vlprj)|*.vlprj|All Files (*.*)|*.*||",
         "MARVO INS project files (*.vlprj);;All Files (*)"},
        {"Input data file|*.velin;*.nmea;*.txt|NMEA file (*.nmea, *.txt)|*.nmea;*.txt||",
         "Input data file (*.velin *.nmea *.txt);;NMEA file (*.nmea *.txt)"},
        {"Twice|*.log;*.txt;*.log|Spaces ( *.a )| *.a ; *.b |Brackets (a note)|*.c", "Twice (*.log *.txt);;Spaces (*.a *.b);;Brackets (a note) (*.c)"},
        {"Text|*.txt", "Text (*.txt)"},
        {"", ""},
    };
    for (const auto& [filter, expected] : cases)
        EXPECT_EQ(QtFileDialogFilter(filter), expected) << filter;
}

TEST(FileDialogFilterTest, EveryFilterOfTheProgramShowsEachPatternOnceAndAllFiles)
{
    // The filters of the add-data-file, wizard, import, export and project dialogs.
    std::vector<std::string> filters{ProjectFileFilter()};
    // String ids of the dialog filters named above; their texts come from the string table.
    for (const int id : {319, 307, 330, 542, 640})
        filters.push_back(Outils_Application::LoadString(id));
    for (const std::string& filter : filters) {
        SCOPED_TRACE(filter);
        const std::string qt = QtFileDialogFilter(filter);
        std::vector<std::string> entries;
        // Splits the Qt filter on ;; into its choices; the last piece runs to the end of the
        // string.
        for (std::size_t start = 0;;) {
            const std::size_t end = qt.find(";;", start);
            entries.push_back(qt.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 2;
        }
        ASSERT_GE(entries.size(), 2u);
        for (const std::string& entry : entries) {
            // Exactly one opening bracket per choice, so no pattern list is shown twice and no *.*
            // is left over.
            EXPECT_EQ(std::count(entry.begin(), entry.end(), '('), 1) << entry;
            EXPECT_EQ(entry.find("*.*"), std::string::npos) << entry;
        }
        // The last choice matches every file, dot or none.
        EXPECT_EQ(entries.back().substr(entries.back().size() - 4), " (*)");
    }
    // NMEA logs are often named *.log.
    const std::string data = QtFileDialogFilter(Outils_Application::LoadString(319));
    EXPECT_EQ(data.substr(0, data.find(";;")), "Input data file (*.velin *.nmea *.txt *.log *.pd6)");
    EXPECT_NE(data.find(";;NMEA file (*.nmea *.txt *.log);;"), std::string::npos);
}

TEST(MainFrameInterfaceTest, ProgressPositionIsTruncatedAndBounded)
{
    // Truncated toward zero, then held between 0 and 100; negatives and NaN give 0. For example,
    // 99.9 gives 99 and 250 gives 100.
    const std::pair<float, int> cases[] = {{99.9F, 99},   {0.0F, 0},    {0.99F, 0},  {50.5F, 50},
                                           {100.0F, 100}, {250.0F, 100}, {-3.0F, 0},
                                           {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& [percent, position] : cases)
        EXPECT_EQ(ProgressPositionOf(percent), position) << percent;
}

namespace {

// Handles only the ids it was given, records the ones it runs, and answers every update for them
// with one fixed enabled state.
class Target : public ICommandTarget {
public:
    Target(std::vector<int> ids, bool enabled) : m_ids(std::move(ids)), m_enabled(enabled) {}
    bool OnCommand(int id) override
    {
        if (std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end())
            return false;
        ran.push_back(id);
        return true;
    }
    bool OnUpdateCommand(int id, SCommandState& state) override
    {
        if (std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end())
            return false;
        state.enabled = m_enabled;
        return true;
    }
    std::vector<int> ran;

private:
    std::vector<int> m_ids;
    bool m_enabled;
};

} // namespace

TEST(CommandRouterTest, FirstTargetHandlingACommandWins)
{
    Target view({1}, true);
    Target document({1, 2}, false);
    Target application({2, 3}, true);
    CCommandRouter router;
    // Targets are asked in this order, and the null entry is skipped.
    router.SetTargets({&view, nullptr, &document, &application});
    EXPECT_TRUE(router.Update(1).enabled);
    // Both the document and the application handle 2; the document comes first and reports it
    // disabled.
    EXPECT_FALSE(router.Update(2).enabled); // the document's answer, not the application's
    EXPECT_TRUE(router.Update(3).enabled);
    // With no handler, the state is disabled and Execute returns false.
    EXPECT_FALSE(router.Update(4).enabled); // nobody handles it
    EXPECT_TRUE(router.Execute(2));
    EXPECT_FALSE(router.Execute(4));
    // Execute stops at the first handler, so only the document ran 2.
    EXPECT_EQ(document.ran, std::vector<int>{2});
    EXPECT_TRUE(application.ran.empty());
}
