/*
 * Tests of the processing tree, each on its own ProcessingFixture: a document with a full project,
 * the tree on a recording grid and fake window, dialogs and file detection. A test changes the
 * project through document calls, actions or UpdateAllViews hints, then checks the rows through
 * their labels, values, expanded state and the grid's selection. HintRecorder is added as a view
 * before the tree, so its list gives the order and count of hints each scenario sends. Other tests
 * cover the context menu ids for each equipment code, the Remove and add-rejection commands, and
 * the process button's caption and timer as a run starts, stops or is refused.
 */
#include "ProcessingFixture.h"

#include "gui/app/rows/ItmPeriods.h"
#include "gui/app/rows/ItmRejectionGroup.h"
#include "gui/app/rows/ItmSimulationParameters.h"
#include "gui/app/rows/ItmTavixConfiguration.h"
#include "gui/app/rows/ProcessingMenu.h"

using namespace processingtest;

namespace {

using Labels = std::vector<std::string>;

// The rows every sensor kind shows first; each case below gives only what comes after these.
const Labels kCommon{"Data file", "Channel", "Time offset", "Synchronized output"};

// `a` is taken by value, so the caller's list is not changed: Join({"A"}, {"B", "C"}) gives {"A",
// "B", "C"}.
Labels Join(Labels a, const Labels& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(ProcessingTreeTest, OpeningShowsTheSectionsThenTheCollectionsCollapsedWithNothingSelected)
{
    ProcessingFixture f;
    // A project was set before the first update, so the view is shown; compare the hidden view
    // when there is no project.
    EXPECT_TRUE(f.window.shown);
    EXPECT_EQ(f.TopLevel(), (Labels{"Data files", "Simulation parameters", "INS configuration", "Sensors",
                                    "ZUPT collection", "Output rate collection", "Altitude mode collection"}));
    for (const char* collection : {"Sensors", "ZUPT collection", "Output rate collection", "Altitude mode collection"}) {
        SCOPED_TRACE(collection);
        CHGItem* row = f.Top(collection);
        // A collection opens expanded while each of its entries stays collapsed.
        EXPECT_TRUE(row->m_expanded);
        for (const CHGItem* child : row->GetChildren())
            EXPECT_FALSE(child->m_expanded) << LabelOf(child);
    }
    for (const char* section : {"Data files", "Simulation parameters", "INS configuration"})
        EXPECT_TRUE(f.Top(section)->m_expanded) << section;
    EXPECT_EQ(f.grid.GetSelectedItem(), nullptr);
    // The grid is scrolled to its first top-level row.
    EXPECT_EQ(f.grid.GetFirstDisplayedItem(), f.Top("Data files"));
    // The project holds two GPS sensors, so index 2 in the sensor cases below is the DVL, not the
    // second GPS.
    EXPECT_EQ(ChildLabels(f.Top("Sensors")), (Labels{"Gps", "Gps", "Dvl", "EM Log", "Depth", "Usbl", "Lbl", "Odometer",
                                                     "Event marker", "Gyro stabilized mount"}));
    // Fixed files have no time offset; an external one has.
    EXPECT_EQ(ChildLabels(f.Top("Data files")), (Labels{"Input file", "Output file", "External file"}));
    EXPECT_TRUE(ChildLabels(Find(f.Top("Data files"), {"Input file"})).empty());
    EXPECT_TRUE(ChildLabels(Find(f.Top("Data files"), {"Output file"})).empty());
    EXPECT_EQ(ChildLabels(Find(f.Top("Data files"), {"External file"})), (Labels{"Time offset"}));
    // A data file row's value is its path.
    EXPECT_EQ(ValueOf(Find(f.Top("Data files"), {"External file"})), f.files.extra);
}

TEST(ProcessingTreeTest, WithoutAProjectTheViewIsHiddenAndEmpty)
{
    // No project: only the document services are built.
    ProcessingFixture f({.withProject = false});
    EXPECT_FALSE(f.window.shown);
    EXPECT_TRUE(f.TopLevel().empty());
    // Neither a targeted hint nor the refresh-all hint builds rows when there is no project.
    f.document->UpdateAllViews(nullptr, kHintSensorChanged, nullptr);
    f.document->UpdateAllViews(nullptr, kHintRefreshAll, nullptr);
    EXPECT_TRUE(f.TopLevel().empty());
    EXPECT_FALSE(f.tree->CanRemove());
    EXPECT_FALSE(f.tree->CanAddRejectionInstruction());
    // With no project the tree gives menu 1080, the same id ProcessingContextMenuId gives for null
    // parameters.
    EXPECT_EQ(f.tree->GetContextMenuId(), 1080);
}

TEST(ProcessingTreeTest, EverySensorKindShowsItsRowsAndTheExpertRowsOnlyInExpertMode)
{
    struct Case {
        std::size_t index; // in the Sensors collection
        Labels standard;   // after the common rows
        Labels expertOnly; // where they stand in expert mode is given by `expert`
        Labels expert;
    };
    // The gyro stabilized mount's expert rows come between its standard ones, so each case gives
    // the whole expert list rather than the extra rows alone.
    const Case cases[] = {
        {0, {"Horizontal rejections", "Lever arm"}, {}, {"Horizontal rejections", "Lever arm", "Standard deviation"}},
        {2,
         {"Bottom speed rejections", "Watermass speed rejections", "Lever arm", "Misalignment", "Scale factor",
          "Current modeling"},
         {},
         {"Bottom speed rejections", "Watermass speed rejections", "Lever arm", "Misalignment", "Scale factor",
          "Current modeling", "Bottom track speed bias", "Bottom track standard deviation",
          "Water track standard deviation"}},
        {3, {"Rejections", "Lever arm"}, {}, {"Rejections", "Lever arm", "Standard deviation"}},
        {4, {"Rejections", "Lever arm"}, {}, {"Rejections", "Lever arm", "Standard deviation"}},
        {5, {"Rejections", "Transponder code", "Lever arm"}, {}, {"Rejections", "Transponder code", "Lever arm", "Standard deviation"}},
        {6, {"Rejections", "Lever arm"}, {}, {"Rejections", "Lever arm", "Standard deviation"}},
        {7, {"Rejections", "Lever arm", "Misalignment", "Scale factor"}, {},
         {"Rejections", "Lever arm", "Misalignment", "Scale factor", "Standard deviation"}},
        {8, {"Event Id"}, {}, {"Event Id"}},
        {9, {"INS to center of mount lever arm", "Vehicle CRP to center of mount lever arm"}, {},
         {"INS to center of mount lever arm", "Misalignment with respect to stabilized platform axis",
          "Vehicle CRP to center of mount lever arm", "Misalignment with respect to vehicle axis"}},
    };
    // Both fixtures build the same kind of project; only the expert flag differs.
    ProcessingFixture standard;
    ProcessingFixture expert({.expert = true});
    for (const Case& c : cases) {
        const CHGItem* s = standard.Top("Sensors")->GetChildren().at(c.index);
        const CHGItem* e = expert.Top("Sensors")->GetChildren().at(c.index);
        SCOPED_TRACE(LabelOf(s));
        // Rows are compared in order, so a row moved to a new place fails as surely as a missing
        // one.
        EXPECT_EQ(ChildLabels(s), Join(kCommon, c.standard));
        EXPECT_EQ(ChildLabels(e), Join(kCommon, c.expert));
        // Every section a kind adds starts collapsed, but the DVL's current model.
        for (const CHGItem* child : e->GetChildren())
            if (dynamic_cast<const CHGItmSection*>(child) && !dynamic_cast<const CItmRejectionGroup*>(child)) {
                // Rejection groups are left out here; only the other sections a kind adds are
                // checked for being collapsed.
                EXPECT_EQ(child->m_expanded, LabelOf(child) == "Current modeling") << LabelOf(child);
            }
    }
    CHGItem* gps = expert.Top("Sensors")->GetChildren().at(0);
    // The GPS standard deviation shows a default value and a minimum made of three components.
    EXPECT_EQ(ChildLabels(Find(gps, {"Standard deviation"})), (Labels{"Default", "Minimum value"}));
    EXPECT_EQ(ChildLabels(Find(gps, {"Standard deviation", "Minimum value"})), (Labels{"Latitude", "Longitude", "Altitude"}));
    EXPECT_EQ(ChildLabels(Find(expert.Top("Sensors")->GetChildren().at(2), {"Current modeling"})),
              (Labels{"Amplitude", "Time"}));
    EXPECT_EQ(ChildLabels(Find(gps, {"Lever arm"})), (Labels{"Length XV1", "Length XV2", "Length XV3"}));
    EXPECT_EQ(ChildLabels(Find(gps, {"Horizontal rejections"})), (Labels{"Rejection"}));
    // Each rejection instruction row shows its mode and the span it covers.
    EXPECT_EQ(ChildLabels(Find(gps, {"Horizontal rejections", "Rejection"})), (Labels{"Mode", "From", "To"}));
    EXPECT_EQ(ValueOf(Find(gps, {"Synchronized output"})), "Yes");
    EXPECT_EQ(ValueOf(Find(gps, {"Channel"})), expert.Sensor<CVlmSensorGps>()->m_channel->m_name);
    EXPECT_EQ(ValueOf(Find(gps, {"Data file"})), expert.files.input);
}

TEST(ProcessingTreeTest, LandAndAirborneSystemsShowNoAltitudeModes)
{
    // 16 and 9 are included to check that codes close to the hidden ones still show the
    // collection.
    for (int equipment : {13, 14, 15, 16, 9}) {
        SCOPED_TRACE(equipment);
        ProcessingFixture f({.adjust = [equipment](CVlmProject& project, const SProjectFiles&) {
            // The adjust callback runs before the tree's first update, so the tree is built with
            // this equipment code.
            project.GetParameters()->m_insConfiguration->m_insType->m_equipment = equipment;
            // An extra altitude mode makes sure the collection is not missing just because it is
            // empty.
            project.GetParameters()->m_altitudeModes.push_back(std::make_unique<CVlmAltitudeMode>());
        }});
        // Only equipment codes 13, 14 and 15 hide the altitude modes.
        const bool shown = equipment != 13 && equipment != 14 && equipment != 15;
        EXPECT_EQ(f.Top("Altitude mode collection") != nullptr, shown);
        // Even a hint about an added period adds nothing.
        f.document->UpdateAllViews(nullptr, kHintAltitudeModeAdded, f.Parameters().m_altitudeModes.back().get());
        EXPECT_EQ(f.Top("Altitude mode collection") != nullptr, shown);
    }
}

TEST(ProcessingTreeTest, HintsOfRealActionsChangeTheRows)
{
    ProcessingFixture f;
    CVlmDocument& d = *f.document;

    // Periods: added last, selected; changed; removed with their collection when empty.
    d.OnAddZupt();
    CHGItem* zupts = f.Top("ZUPT collection");
    // The project starts with one ZUPT, and the one just added makes two.
    ASSERT_EQ(zupts->GetChildren().size(), 2U);
    EXPECT_EQ(f.grid.GetSelectedItem(), zupts->GetChildren().back());
    CVlmZupt* zupt = f.Parameters().m_zupts.back().get();
    // Mode 5 is the one shown as "Autostatic bench"; the span runs from 0 to 30 s.
    d.ChangeZupt(zupt, 5, CDateTimeSpan(0), CDateTimeSpan(30 * kSecond));
    EXPECT_EQ(ValueOf(Find(zupts->GetChildren().back(), {"Mode"})), "Autostatic bench");
    // Removing both ZUPTs empties the collection, and its top-level row goes with the last one.
    d.RemoveZupt(zupt);
    d.RemoveZupt(f.Parameters().m_zupts.front().get());
    EXPECT_EQ(f.Top("ZUPT collection"), nullptr);
    d.OnAddZupt();
    // A collection that was removed comes back at the end of the top level, not in its old place.
    EXPECT_EQ(f.TopLevel().back(), "ZUPT collection");

    d.OnAddOutputRate();
    CVlmOutputRate* rate = f.Parameters().m_outputRates.back().get();
    // An action executed directly reaches the rows the same way as the document's own change
    // calls.
    f.document->ExecuteAction(std::make_unique<Application_Velmar_Action::CVlmActChangeOutputRate>(
        &d, rate, 2.0, CDateTimeSpan(0), CDateTimeSpan(10 * kSecond)));
    EXPECT_EQ(ValueOf(Find(f.Top("Output rate collection")->GetChildren().back(), {"Value"})),
              Format(f.adaptors.GetRateAdaptor(), 2.0));
    d.RemoveOutputRate(rate);
    // Removing the added rate leaves the project's original one.
    EXPECT_EQ(f.Top("Output rate collection")->GetChildren().size(), 1U);
    d.OnAddAltitudeMode();
    CVlmAltitudeMode* altitude = f.Parameters().m_altitudeModes.back().get();
    d.ChangeAltitudeMode(altitude, 4, CDateTimeSpan(0), CDateTimeSpan(kSecond));
    EXPECT_EQ(ValueOf(Find(f.Top("Altitude mode collection")->GetChildren().back(), {"Mode"})), "Hydro");
    d.RemoveAltitudeMode(altitude);
    d.RemoveAltitudeMode(f.Parameters().m_altitudeModes.front().get());
    EXPECT_EQ(f.Top("Altitude mode collection"), nullptr);

    // Data files: the time offset of an external file; an unused file's row goes.
    d.ChangeDataFileTimeOffset(f.Extra(), CDateTimeSpan(7 * kSecond));
    // The external file row is found through the tree's data file section by its object.
    CItmDataFile* extraRow = f.tree->GetDataFiles()->FindRow(f.Extra());
    ASSERT_NE(extraRow, nullptr);
    std::string shown = FormatSpan(f.adaptors, CDateTimeSpan(7 * kSecond));
    EXPECT_EQ(ValueOf(extraRow->GetTimeOffsetRow()), shown);

    // Sensors: settings, time offset, synchronized output.
    CVlmSensorGps* gps = f.Sensor<CVlmSensorGps>();
    d.ChangeSensorGps(gps, CLeverArm(1, 2, 3));
    // Component(2) is the third lever arm component, the one for XV3, so 3.0 is formatted as that
    // row formats it.
    EXPECT_EQ(ValueOf(Find(f.SensorRow(gps), {"Lever arm", "Length XV3"})),
              Format(f.adaptors.GetLeverArmAdaptor().Component(2), 3.0));
    d.ChangeSensorTimeOffset(gps, CDateTimeSpan(3 * kSecond));
    EXPECT_EQ(ValueOf(Find(f.SensorRow(gps), {"Time offset"})),
              FormatSpan(f.adaptors, CDateTimeSpan(3 * kSecond)));
    d.ChangeSensorSynchronizedOutput(gps, false);
    EXPECT_EQ(ValueOf(Find(f.SensorRow(gps), {"Synchronized output"})), "No");

    // Sixteen hints, one for each document call above, in the order the calls were made.
    EXPECT_EQ(f.hints.hints, (std::vector<int>{15, 18, 21, 21, 15, 16, 19, 22, 17, 20, 23, 23, 8, 12, 9, 10}));
}

TEST(ProcessingTreeTest, TheLastSensorTakesItsCollectionAndTheNextComesBackLastAndSelected)
{
    ProcessingFixture f;
    // The front sensor is removed each time until none are left.
    while (!f.Parameters().m_sensors.empty())
        f.document->RemoveSensor(f.Parameters().m_sensors.front().get());
    // The last removal takes away both the collection row and the tree's pointer to the sensor
    // section.
    EXPECT_EQ(f.Top("Sensors"), nullptr);
    EXPECT_EQ(f.tree->GetSensors(), nullptr);
    f.document->OnAddSensorGps();
    // The first new sensor brings the collection back at the end of the top level.
    ASSERT_EQ(f.TopLevel().back(), "Sensors");
    CHGItem* sensors = f.Top("Sensors");
    ASSERT_EQ(sensors->GetChildren().size(), 1U);
    // The new sensor row is selected, and the tree finds it by its sensor object.
    EXPECT_EQ(f.grid.GetSelectedItem(), sensors->GetChildren().front());
    EXPECT_EQ(f.SensorRow(f.Sensor<CVlmSensorGps>()), sensors->GetChildren().front());
}

TEST(ProcessingTreeTest, RejectionInstructionsComeAndGoInTheirGroup)
{
    ProcessingFixture f;
    CVlmSensorGps* gps = f.Sensor<CVlmSensorGps>();
    auto* group = dynamic_cast<CItmRejectionGroup*>(Find(f.SensorRow(gps), {"Horizontal rejections"}));
    ASSERT_NE(group, nullptr);
    // Rows built together with the group are not selected.
    EXPECT_FALSE(group->GetChildren().front()->IsSelected()); // rows built with the group

    // Adding an instruction is only offered while the group row is selected.
    f.grid.SelectItem(group);
    ASSERT_TRUE(f.tree->CanAddRejectionInstruction());
    f.tree->OnAddRejectionInstruction();
    ASSERT_EQ(group->GetChildren().size(), 2U);
    EXPECT_EQ(f.grid.GetSelectedItem(), group->GetChildren().back());
    // The added instruction row is visible, not just present.
    EXPECT_FALSE(group->GetChildren().back()->IsHidden());

    CVlmRejectionInstruction* added = gps->m_rejectionGroups[0]->m_instructions.back().get();
    // Mode 3 is shown as "Automatic reacquisition"; the span is from 1 s to 2 s.
    f.document->ChangeRejectionInstruction(added, 3, CDateTimeSpan(kSecond), CDateTimeSpan(2 * kSecond));
    EXPECT_EQ(ValueOf(Find(group->GetChildren().back(), {"Mode"})), "Automatic reacquisition");

    f.document->RemoveRejectionInstruction(added);
    f.document->RemoveRejectionInstruction(gps->m_rejectionGroups[0]->m_instructions.front().get());
    // Unlike a collection, the group keeps its row when its last instruction goes.
    EXPECT_TRUE(group->GetChildren().empty());
    // The same group object is still in place, not a rebuilt one.
    EXPECT_EQ(Find(f.SensorRow(gps), {"Horizontal rejections"}), group);
    // One hint each for the add, the change and the two removes.
    EXPECT_EQ(f.hints.hints, (std::vector<int>{4, 5, 14, 14}));
}

TEST(ProcessingTreeTest, AddedAndRemovedDataFilesAndTheResultFileName)
{
    ProcessingFixture f({.adjust = [](CVlmProject& project, const SProjectFiles& files) {
        // A copy of the external file under a new name gives the project a second external file
        // that no sensor reads.
        const std::string unused = (std::filesystem::path(files.extra).parent_path() / "unused.velin").string();
        std::filesystem::copy_file(files.extra, unused);
        project.AddDataFile(unused);
    }});
    CVlmDataFile* unused = f.Parameters().m_externalDataFiles.back().get();
    // Each external file has its own row with the same label.
    ASSERT_EQ(ChildLabels(f.Top("Data files")), (Labels{"Input file", "Output file", "External file", "External file"}));
    f.document->RemoveDataFile(unused);
    EXPECT_EQ(ChildLabels(f.Top("Data files")), (Labels{"Input file", "Output file", "External file"}));

    // A file that a sensor reads is refused with message 326; its row stays.
    f.document->RemoveDataFile(f.Extra());
    EXPECT_EQ(f.ui.MessageIds(), (std::vector<int>{326}));
    EXPECT_EQ(ChildLabels(f.Top("Data files")).size(), 3U);

    // Added through the add command: refreshed, and the new row selected.
    const std::string added = (f.dir.path() / "added.velin").string();
    std::filesystem::copy_file(f.files.extra, added);
    // The fake file dialog answers with this path.
    f.ui.fileAnswers.push_back(added);
    // The fake detection reports the new file as a packet data file.
    f.detection.types[added] = Outils_Application::kDataFilePacketFile;
    f.document->OnAddDataFile();
    ASSERT_EQ(ChildLabels(f.Top("Data files")).size(), 4U);
    // The row selected after the add is the new file's row, whose value is its path.
    EXPECT_EQ(ValueOf(f.grid.GetSelectedItem()), added);

    // The result file renamed by a save.
    f.Parameters().m_outputDataFile->m_path = "/elsewhere/renamed.velout";
    f.document->UpdateAllViews(nullptr, kHintResultFileNameChanged, nullptr);
    EXPECT_EQ(ValueOf(Find(f.Top("Data files"), {"Output file"})), "/elsewhere/renamed.velout");
}

TEST(ProcessingTreeTest, RebuildOnHintZeroKeepsTheRowsOpen)
{
    ProcessingFixture f;
    // Added straight to the parameters, without any hint, so only the rebuild below can show it.
    f.Parameters().m_zupts.push_back(std::make_unique<CVlmZupt>());
    f.document->UpdateAllViews(nullptr, kHintRefreshAll, nullptr);
    EXPECT_EQ(f.Top("ZUPT collection")->GetChildren().size(), 2U);
    // After the rebuild every sensor row is expanded, unlike at opening, and nothing is selected.
    for (const CHGItem* sensor : f.Top("Sensors")->GetChildren())
        EXPECT_TRUE(sensor->m_expanded);
    EXPECT_EQ(f.grid.GetSelectedItem(), nullptr);
    // A hint about an object no row shows changes nothing.
    CVlmZupt stranger;
    f.document->UpdateAllViews(nullptr, kHintZuptChanged, &stranger);
    f.document->UpdateAllViews(nullptr, kHintZuptRemoved, &stranger);
    EXPECT_EQ(f.Top("ZUPT collection")->GetChildren().size(), 2U);
}

TEST(ProcessingTreeTest, ContextMenusFollowTheEquipmentCode)
{
    struct Case {
        int equipment;
        int menu;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {9, 1080, {32860, 32861, 32862, 32863, 32864, 32865, 32866, 32867, 32868, 32869, 32870, 32871, 32872, 32873, 32874}},
        {14, 1081, {32860, 32861, 32868, 32869, 32870, 32871, 32872, 32874}},
        {13, 1082, {32860, 32861, 32867, 32868, 32870, 32871, 32872, 32874}},
        {15, 1082, {32860, 32861, 32867, 32868, 32870, 32871, 32872, 32874}},
        {1, 1083, {32860, 32861, 32870, 32872, 32873, 32874}},
        {2, 1083, {32860, 32861, 32870, 32872, 32873, 32874}},
        {0, 1080, {32860, 32861, 32862, 32863, 32864, 32865, 32866, 32867, 32868, 32869, 32870, 32871, 32872, 32873, 32874}},
    };
    // One parameter set is reused; each case only changes its equipment code.
    CVlmSimulationParameters parameters;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equipment);
        parameters.m_insConfiguration->m_insType->m_equipment = c.equipment;
        // The menu id depends only on the equipment code: 9 and 0 both give 1080, 13 and 15 both
        // give 1082.
        EXPECT_EQ(ProcessingContextMenuId(&parameters), c.menu);
        std::vector<int> commands;
        std::vector<std::size_t> separators;
        const auto items = ProcessingContextMenu(c.menu);
        // Separators are kept by index and commands by id, so both order and placement are
        // checked.
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].IsSeparator())
                separators.push_back(i);
            else
                commands.push_back(items[i].id);
        }
        EXPECT_EQ(commands, c.commands);
        // After the data file, after the sensors, before Remove.
        ASSERT_EQ(separators.size(), 3U);
        // The first separator comes at index 1, straight after the single first command.
        EXPECT_EQ(separators[0], 1U);
        // The entry after the second separator is the add rejection instruction command, and after
        // the third it is Remove.
        EXPECT_EQ(items[separators[1] + 1].id, kCmdAddRejectionInstruction);
        EXPECT_EQ(items[separators[2] + 1].id, kCmdRemove);
    }
    // Null parameters give menu 1080, and menu 1084 has no entries.
    EXPECT_EQ(ProcessingContextMenuId(nullptr), 1080);
    EXPECT_TRUE(ProcessingContextMenu(1084).empty());
}

TEST(ProcessingTreeTest, RemoveAndAddRejectionAreEnabledOnTheirRowsOnly)
{
    ProcessingFixture f;
    CItmSensor* gps = f.SensorRow(f.Sensor<CVlmSensorGps>());
    CHGItem* group = Find(gps, {"Horizontal rejections"});
    struct Case {
        CHGItem* row;
        bool remove;
        bool addRejection;
    };
    const Case cases[] = {
        {f.Top("Data files"), false, false},
        {Find(f.Top("Data files"), {"Input file"}), true, false},
        {Find(f.Top("Data files"), {"External file", "Time offset"}), false, false},
        {f.Top("Simulation parameters"), false, false},
        {Find(f.Top("Simulation parameters"), {"Algorithm"}), false, false},
        {f.Top("INS configuration"), false, false},
        {f.Top("Sensors"), false, false},
        {gps, true, false},
        {Find(gps, {"Lever arm"}), false, false},
        {group, false, true},
        {group->GetChildren().front(), true, false},
        {Find(group->GetChildren().front(), {"Mode"}), false, false},
        {f.Top("ZUPT collection"), false, false},
        {f.Top("ZUPT collection")->GetChildren().front(), true, false},
        {f.Top("Output rate collection")->GetChildren().front(), true, false},
        {f.Top("Altitude mode collection")->GetChildren().front(), true, false},
        {nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(LabelOf(c.row));
        f.grid.SelectItem(c.row);
        EXPECT_EQ(f.tree->CanRemove(), c.remove);
        EXPECT_EQ(f.tree->CanAddRejectionInstruction(), c.addRejection);
    }

    // Remove goes through the document for the row's object.
    f.grid.SelectItem(f.Top("Output rate collection")->GetChildren().front());
    f.tree->OnRemove();
    EXPECT_EQ(f.Top("Output rate collection"), nullptr);
    f.grid.SelectItem(gps);
    f.tree->OnRemove();
    // The sensor collection drops from ten sensors to nine.
    EXPECT_EQ(f.Top("Sensors")->GetChildren().size(), 9U);
    f.grid.SelectItem(Find(f.Top("Data files"), {"Input file"}));
    // The input file is read by a sensor, so the document refuses it with message 326 and the row
    // stays.
    f.tree->OnRemove();
    EXPECT_EQ(f.ui.MessageIds(), (std::vector<int>{326}));
    // Only the two removals that went through send hints; the refused one sends none.
    EXPECT_EQ(f.hints.hints, (std::vector<int>{22, 13}));
}

TEST(ProcessingTreeTest, TheButtonFollowsTheRun)
{
    ProcessingFixture f;
    // Start: "Stop processing" at once, the timer runs.
    f.tree->OnProcessButton();
    EXPECT_EQ(f.window.buttonText, "Stop processing");
    EXPECT_TRUE(f.window.timerRunning);
    EXPECT_EQ(f.window.timerMilliseconds, 500);
    // A tick while the engine still runs changes nothing.
    f.tree->OnButtonTimer();
    EXPECT_EQ(f.window.buttonText, "Stop processing");
    EXPECT_TRUE(f.window.timerRunning);
    // The engine ends by itself: the next tick shows "Process" and ends the timer.
    f.run->FinishEngine();
    f.tree->OnButtonTimer();
    EXPECT_EQ(f.window.buttonText, "Process");
    EXPECT_FALSE(f.window.timerRunning);
    EXPECT_FALSE(f.tree->IsButtonTimerRunning());

    // Stop: through the end-of-run hint.
    f.tree->OnProcessButton();
    EXPECT_EQ(f.window.buttonText, "Stop processing");
    // A second press stops the run once and brings back the caption without waiting for a tick.
    f.tree->OnProcessButton();
    EXPECT_EQ(f.run->GetStopCount(), 1);
    EXPECT_EQ(f.window.buttonText, "Process");
    // The timer left from the stopped run ends at its next tick.
    f.tree->OnButtonTimer();
    EXPECT_FALSE(f.window.timerRunning);

    // Hint 25 alone brings "Process" back before any tick.
    f.tree->OnProcessButton();
    f.run->FinishEngine();
    f.run->IsSimulationRunning(); // someone else polls and ends the run: hint 25
    EXPECT_EQ(f.window.buttonText, "Process");

    // A refused start still starts the timer, which stops at its first tick.
    f.tree->OnButtonTimer();
    // From here the run placeholder refuses to start.
    f.run->SetStartSucceeds(false);
    const int changes = f.window.captionChanges;
    f.tree->OnProcessButton();
    // Even a refused start starts the timer.
    EXPECT_TRUE(f.window.timerRunning);
    EXPECT_EQ(f.window.buttonText, "Process");
    EXPECT_EQ(f.window.captionChanges, changes); // the same text is not set again
    // Its first tick finds nothing running and stops it.
    f.tree->OnButtonTimer();
    EXPECT_FALSE(f.window.timerRunning);
    // Each of the three runs that did start gives a pair of hints; the refused start gives none.
    EXPECT_EQ(f.hints.hints, (std::vector<int>{24, 25, 24, 25, 24, 25}));
}

// A new project replaces the old one before the views' first update (the wizard's project is
// saved, hint 26, before that update): hints and commands in between never reach the rows of
// the dropped project; the rows of the new one take their place.
TEST(ProcessingTreeTest, HintsAfterTheProjectWasDroppedNeverReadItsRows)
{
    ProcessingFixture f;
    f.grid.SelectItem(f.SensorRow(f.Sensor<CVlmSensorGps>()));
    ASSERT_TRUE(f.tree->CanRemove());
    // Dropping the project turns both commands off even though a sensor row is still selected.
    f.document->DeleteContents();
    EXPECT_FALSE(f.tree->CanRemove());
    EXPECT_FALSE(f.tree->CanAddRejectionInstruction());

    std::unique_ptr<CVlmProject> next = MakeProcessingProject(f.files);
    ASSERT_NE(next, nullptr);
    // A different output path lets the check below tell the new project's rows from the old ones.
    next->GetParameters()->m_outputDataFile->m_path = f.dir.path() / "next.velout";
    f.document->SetProject(std::move(next));
    f.document->UpdateAllViews(nullptr, kHintResultFileNameChanged);
    ASSERT_NE(f.tree->GetDataFiles(), nullptr);
    // The output row shows the new project's path and the GPS row is found again, so the rows now
    // belong to the new project.
    EXPECT_EQ(f.tree->GetDataFiles()->GetOutputRow()->GetValueText(), (f.dir.path() / "next.velout").string());
    EXPECT_NE(f.tree->FindSensorRow(f.Sensor<CVlmSensorGps>()), nullptr);

    // Dropped with no project after it: the rows go at the next hint.
    f.document->DeleteContents();
    // With no project after the drop, the next hint removes every row.
    f.document->UpdateAllViews(nullptr, kHintSimulationParametersChanged);
    EXPECT_EQ(f.tree->GetDataFiles(), nullptr);
    EXPECT_EQ(f.grid.GetRoot()->GetFirstChild(), nullptr);
    // A full refresh with no project builds nothing.
    f.tree->RefreshAllRows();
    EXPECT_EQ(f.grid.GetRoot()->GetFirstChild(), nullptr);
}
