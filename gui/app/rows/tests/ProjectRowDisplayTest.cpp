/*
 * Checks how the processing tree turns project parameters into grid rows: which sections and
 * labels appear and in what order, what text each value shows, which rows take the bad-parameter
 * colour after an edit and lose it after the cure, and how rows follow new units and separators.
 * Each test builds a ProcessingFixture, sometimes with an adjust callback that changes the project
 * before the rows are read. It then walks rows with Top, Find, ChildLabels and ValueOf, where Find
 * follows a path of child labels. Edits go through Type, Choose and Browse, and dialog results and
 * message answers are set on f.ui before the action that calls for them.
 */
#include "ProcessingFixture.h"

#include "gui/app/dialogs/model/DataFileChannelChooserArguments.h"
#include "gui/app/rows/ItmPeriods.h"
#include "gui/app/rows/ItmRoughMisalignment.h"
#include "gui/app/rows/ItmSimulationParameters.h"
#include "gui/app/rows/ItmStdDevInstructions.h"
#include "gui/app/rows/ItmTavixConfiguration.h"
#include "gui/app/rows/ItmTavixType.h"

using namespace processingtest;

namespace {

using Labels = std::vector<std::string>;

// Builds the text the simulation-time adaptor would show for a span under the fixture's
// parameters, so a test can type a Begin, End, From or To in the same form the row itself
// displays.
std::string SimulationTime(ProcessingFixture& f, const CDateTimeSpan& span)
{
    std::string text;
    f.adaptors.GetSimulationTimeAdaptor().Format(f.Parameters(), text, span);
    return text;
}

} // namespace

TEST(ProjectRowDisplayTest, ImuDataFrequency)
{
    // The frequency text is built without any project: 0 gets its own wording, and the other
    // tested value shows as the number followed by Hz.
    EXPECT_EQ(CItmSimulationParameters::ImuDataFrequencyText(0), "Unknown or unsupported");
    EXPECT_EQ(CItmSimulationParameters::ImuDataFrequencyText(200), "200 Hz");
    // The adjust callback sets 100 in the project before the row is read, so the expected text
    // comes from the model and not from the static helper call above.
    ProcessingFixture f({.adjust = [](CVlmProject& project, const SProjectFiles&) {
        project.GetParameters()->m_imuDataFrequency = 100;
    }});
    CHGItmEdit* row = f.tree->GetSimulationParameters()->GetImuDataFrequencyRow();
    EXPECT_EQ(row->GetValueText(), "100 Hz");
    // The frequency row is display only: its text cannot be edited and it offers no browse button.
    EXPECT_TRUE(row->IsTextReadOnly());
    EXPECT_FALSE(row->ShowsBrowseButton());
    // The whole ordered list is compared, so a reordered or extra row fails as much as a missing
    // one.
    EXPECT_EQ(ChildLabels(f.Top("Simulation parameters")),
              (Labels{"Algorithm", "IMU data frequency", "Begin", "End", "Default output rate", "GPS altitude ref.",
                      "Reference position", "Heave calculation"}));
    EXPECT_FALSE(Find(f.Top("Simulation parameters"), {"Reference position"})->m_expanded);
}

TEST(ProjectRowDisplayTest, TheImuDataTypeDecidesTheMisalignmentSections)
{
    // These sections follow the misalignment ones for every data type and are appended after each
    // case's own list.
    const Labels after{"User misalignment", "Primary lever arm", "Secondary lever arm - A", "Secondary lever arm - B",
                       "Secondary lever arm - C", "Vehicle center of gravity lever arm", "Device informations"};
    struct Case {
        int dataType;
        Labels first;
    };
    // Type 0 shows all three misalignment sections, type 1 drops the factory one, and type 2 shows
    // none, so only the leading part of the expected list changes.
    const Case cases[] = {
        {0, {"Factory misalignment", "Rough misalignment", "Fine misalignment"}},
        {1, {"Rough misalignment", "Fine misalignment"}},
        {2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataType);
        ProcessingFixture f({.adjust = [&c](CVlmProject& project, const SProjectFiles&) {
            project.GetParameters()->m_insConfiguration->m_imuDataType = c.dataType;
        }});
        Labels expected = c.first;
        expected.insert(expected.end(), after.begin(), after.end());
        EXPECT_EQ(ChildLabels(f.Top("INS configuration")), expected);
        // Every section of INS configuration starts collapsed, whichever data type built it.
        for (const CHGItem* section : f.Top("INS configuration")->GetChildren())
            EXPECT_FALSE(section->m_expanded) << LabelOf(section);
        // A rough row exists exactly when the data type is not 2, which matches the Rough
        // misalignment section being absent for type 2.
        EXPECT_EQ(f.tree->GetTavixConfiguration()->GetRoughRow(0) != nullptr, c.dataType != 2);
        f.Parameters().m_insConfiguration->m_roughMisalignment = 40; // breaks its rule: no row to colour for type 2
        // No expectation follows this call: it only has to complete for each data type, type 2
        // included, even though there is no rough row to colour.
        f.tree->ShowBadParameters();
    }
}

TEST(ProjectRowDisplayTest, RoughAxesAreNamedAfterTheVehicleOrTheVessel)
{
    struct Case {
        int equipment;
        Labels labels;
    };
    const Labels vehicle{"Vehicle XV1 (front)", "Vehicle XV2 (right)", "Vehicle XV3 (up)"};
    const Labels vessel{"Vessel XV1 (bow)", "Vessel XV2 (port)", "Vessel XV3 (up)"};
    // All four tested codes from 13 to 16 name the axes after the vehicle; 9, 12 and 0 name them
    // after the vessel.
    const Case cases[] = {{14, vehicle}, {13, vehicle}, {15, vehicle}, {16, vehicle}, {9, vessel}, {12, vessel}, {0, vessel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equipment);
        ProcessingFixture f({.adjust = [&c](CVlmProject& project, const SProjectFiles&) {
            project.GetParameters()->m_insConfiguration->m_insType->m_equipment = c.equipment;
        }});
        EXPECT_EQ(ChildLabels(Find(f.Top("INS configuration"), {"Rough misalignment"})), c.labels);
    }
}

TEST(ProjectRowDisplayTest, DeviceInformationsNameTheCodes)
{
    struct Case {
        std::size_t row;
        std::int32_t code;
        const char* text;
    };
    // Each row has its own code table. A code it does not know shows as Unknow with the code in
    // hex, padded to at least four digits and followed by h, so 17 reads 0011h and -1 shows all
    // eight digits of its two's-complement form, FFFFFFFF.
    const Case cases[] = {
        {0, 1, "TOLBRIN 90"}, {0, 16, "QUAVEN"}, {0, 0, "Unknow (0000h)"}, {0, 17, "Unknow (0011h)"},
        {1, 4, "Hinge"}, {1, 7, "Unknow (0007h)"}, {2, 3, "200"}, {2, -1, "Unknow (FFFFFFFFh)"},
        {3, 4, "Thales"}, {3, 5, "Unknow (0005h)"}, {4, 1, "land"}, {4, 3, "air"}, {5, 3, "ins w/o heave, w/o obs relinearization"},
        {5, 0x1234, "Unknow (1234h)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CItmTavixType::CodeText(c.row, c.code), c.text) << c.row << " " << c.code;

    // Equipment 17 is one of the unknown codes above, while housing 2 has a name, so the info rows
    // show both kinds of text.
    ProcessingFixture f({.adjust = [](CVlmProject& project, const SProjectFiles&) {
        CVlmTavixType& type = *project.GetParameters()->m_insConfiguration->m_insType;
        type.m_equipment = 17;
        type.m_housing = 2;
    }});
    CHGItem* info = Find(f.Top("INS configuration"), {"Device informations"});
    EXPECT_EQ(ChildLabels(info), (Labels{"Equipment", "Housing", "Fog", "Accelerometers", "Saturation", "Algorithm"}));
    EXPECT_EQ(ValueOf(Find(info, {"Equipment"})), "Unknow (0011h)");
    EXPECT_EQ(ValueOf(Find(info, {"Housing"})), "TAVIX");
    // Refreshed with the INS configuration.
    f.Parameters().m_insConfiguration->m_insType->m_equipment = 14;
    // The configuration hint, broadcast to all views through the document, makes the same info row
    // re-read the type, so the Equipment text now comes from code 14.
    f.document->UpdateAllViews(nullptr, kHintTavixConfigurationChanged, nullptr);
    EXPECT_EQ(ValueOf(Find(info, {"Equipment"})), "SKELDA");
}

TEST(ProjectRowDisplayTest, ViolationsColourTheirRowsAfterTheEditAndClearAfterTheCure)
{
    ProcessingFixture f;
    // The colour a violating row takes; kGridTextColor is the normal text colour it is compared
    // against.
    const std::int32_t bad = f.BadColor();
    CHGItem* parameters = f.Top("Simulation parameters");
    CHGItem* begin = Find(parameters, {"Begin"});
    CHGItem* end = Find(parameters, {"End"});
    CHGItem* rate = Find(parameters, {"Default output rate"});
    EXPECT_EQ(begin->m_textColor, kGridTextColor);

    // A Begin at 7200 s lies after the fixture's End, so both rows of the pair are coloured while
    // the unrelated rate row stays normal.
    Type(begin, SimulationTime(f, CDateTimeSpan(7200 * kSecond)));
    EXPECT_EQ(begin->m_textColor, bad);
    EXPECT_EQ(end->m_textColor, bad);
    EXPECT_EQ(rate->m_textColor, kGridTextColor);
    // A rate of 0 colours only its own row, and it stays coloured after End is moved to 9000 s
    // because each rule is judged apart.
    Type(rate, "0");
    EXPECT_EQ(rate->m_textColor, bad);
    Type(end, SimulationTime(f, CDateTimeSpan(9000 * kSecond)));
    EXPECT_EQ(begin->m_textColor, kGridTextColor);
    EXPECT_EQ(end->m_textColor, kGridTextColor);
    EXPECT_EQ(rate->m_textColor, bad);

    // An output rate: its value and its period each by their own rule.
    CHGItem* period = f.Top("Output rate collection")->GetChildren().front();
    // A Value of 0 colours Value alone; a To at 0 then leaves no span after From and colours both
    // bounds; curing Value leaves To coloured.
    Type(Find(period, {"Value"}), "0");
    EXPECT_EQ(Find(period, {"Value"})->m_textColor, bad);
    EXPECT_EQ(Find(period, {"From"})->m_textColor, kGridTextColor);
    Type(Find(period, {"To"}), SimulationTime(f, CDateTimeSpan(0)));
    EXPECT_EQ(Find(period, {"From"})->m_textColor, bad);
    EXPECT_EQ(Find(period, {"To"})->m_textColor, bad);
    Type(Find(period, {"Value"}), "1");
    EXPECT_EQ(Find(period, {"Value"})->m_textColor, kGridTextColor);
    EXPECT_EQ(Find(period, {"To"})->m_textColor, bad);
    // Output-rate periods have no Mode row, unlike the rejection, ZUPT and altitude-mode rows
    // checked below.
    EXPECT_EQ(Find(period, {"Mode"}), nullptr);

    // Two sensors on one channel: the second's Data file and Channel rows.
    CVlmSensorGps* gps = f.Sensor<CVlmSensorGps>();
    CVlmSensorGps* gps2 = f.Sensor<CVlmSensorGps>(1);
    // One No is queued for the question this browse may ask, and the handler gives the second GPS
    // the first GPS's channel so that two sensors share one channel.
    f.ui.messageAnswers.push_back(Outils_Application::MessageAnswer::No);
    f.ui.dialogHandler = [&](int, Outils_Application::DialogArguments& arguments) {
        dynamic_cast<Dialogue_Velmar::CDataFileChannelChooserArguments&>(arguments).channel = gps->m_channel;
        return true;
    };
    Browse(f.SensorRow(gps2)->GetChannelRow());
    // Sharing a channel colours both the Channel and Data file rows of the second sensor, yet the
    // first sensor's Channel row stays normal.
    EXPECT_EQ(f.SensorRow(gps2)->GetChannelRow()->m_textColor, bad);
    EXPECT_EQ(f.SensorRow(gps2)->GetDataFileRow()->m_textColor, bad);
    EXPECT_EQ(f.SensorRow(gps)->GetChannelRow()->m_textColor, kGridTextColor);
    f.ui.dialogHandler = [&](int, Outils_Application::DialogArguments& arguments) {
        // Choosing the extra file's own GPS channel through the Data file row cures both rows, and
        // that row then shows the extra file's path.
        dynamic_cast<Dialogue_Velmar::CDataFileChannelChooserArguments&>(arguments).channel =
            f.Extra()->FindChannelById(Persistance_Kvf_Velin::E_velinGps1);
        return true;
    };
    Browse(f.SensorRow(gps2)->GetDataFileRow());
    EXPECT_EQ(f.SensorRow(gps2)->GetChannelRow()->m_textColor, kGridTextColor);
    EXPECT_EQ(f.SensorRow(gps2)->GetDataFileRow()->m_textColor, kGridTextColor);
    EXPECT_EQ(ValueOf(f.SensorRow(gps2)->GetDataFileRow()), f.files.extra);

    // A rejection instruction, a ZUPT and an altitude mode: From and To only.
    CHGItem* rejection = Find(f.SensorRow(gps), {"Horizontal rejections", "Rejection"});
    // For a rejection only the period is judged: a To at 0 colours From, while Mode keeps the
    // normal colour.
    EXPECT_EQ(Find(rejection, {"To"})->m_textColor, kGridTextColor);
    Type(Find(rejection, {"To"}), SimulationTime(f, CDateTimeSpan(0)));
    EXPECT_EQ(Find(rejection, {"From"})->m_textColor, bad);
    EXPECT_EQ(Find(rejection, {"Mode"})->m_textColor, kGridTextColor);
    for (const char* collection : {"ZUPT collection", "Altitude mode collection"}) {
        // Each collection's first entry: a To at 0 colours the To row, and Mode stays normal.
        CHGItem* row = f.Top(collection)->GetChildren().front();
        EXPECT_EQ(Find(row, {"To"})->m_textColor, kGridTextColor) << collection;
        Type(Find(row, {"To"}), SimulationTime(f, CDateTimeSpan(0)));
        EXPECT_EQ(Find(row, {"To"})->m_textColor, bad) << collection;
        EXPECT_EQ(Find(row, {"Mode"})->m_textColor, kGridTextColor) << collection;
    }

    // The rough misalignment: all three axes.
    f.Parameters().m_insConfiguration->m_roughMisalignment = 24;
    // The rough value is set straight in the model and announced with the configuration hint,
    // which recolours all three axis rows at once.
    f.document->UpdateAllViews(nullptr, kHintTavixConfigurationChanged, nullptr);
    for (std::size_t axis = 0; axis < 3; ++axis)
        EXPECT_EQ(f.tree->GetTavixConfiguration()->GetRoughRow(axis)->m_textColor, bad);
    EXPECT_EQ(ValueOf(f.tree->GetTavixConfiguration()->GetRoughRow(0)), "Front side"); // shown as code 0
}

TEST(ProjectRowDisplayTest, AnInstructionPeriodIsColouredOnItsFromAndToOnly)
{
    // Expert mode, with the GPS instruction made non-default in mode 1, so the section shows Mode
    // with its value rows plus a From/To period.
    ProcessingFixture f({.expert = true, .adjust = [](CVlmProject& project, const SProjectFiles&) {
        for (const auto& sensor : project.GetParameters()->m_sensors)
            if (auto* gps = dynamic_cast<CVlmSensorGps*>(sensor.get())) {
                gps->m_instruction->m_default = false;
                gps->m_instruction->m_mode = 1;
            }
    }});
    CHGItem* instruction = Find(f.SensorRow(f.Sensor<CVlmSensorGps>()), {"Standard deviation", "Default"});
    ASSERT_EQ(ChildLabels(instruction), (Labels{"Mode", "From", "To"}));
    EXPECT_EQ(Find(instruction, {"From"})->m_textColor, f.BadColor()); // bounds 0 and 0
    // Value rows under Mode are not judged by the period rule, so they keep the normal colour
    // while From is coloured.
    EXPECT_EQ(Find(instruction, {"Mode", "Latitude"})->m_textColor, kGridTextColor);
    // Typing To at one second cures both bounds and stores the end in the instruction as kSecond
    // ticks.
    Type(Find(instruction, {"To"}), SimulationTime(f, CDateTimeSpan(kSecond)));
    EXPECT_EQ(Find(instruction, {"From"})->m_textColor, kGridTextColor);
    EXPECT_EQ(Find(instruction, {"To"})->m_textColor, kGridTextColor);
    EXPECT_EQ(f.Sensor<CVlmSensorGps>()->m_instruction->m_end.GetTicks(), kSecond);
}

TEST(ProjectRowDisplayTest, TheConfiguredColourIsUsed)
{
    ProcessingFixture f;
    // The tree's context is copied and changed here, and a new tree is then built with it so the
    // new colour is in force.
    SVlmProjectRowContext context = f.tree->GetContext();
    // The top byte is dropped and the rest read as red, green, blue: 0xFF00A0FF gives (0x00, 0xA0,
    // 0xFF), and 0xFF780000 gives (0x78, 0, 0), that is 120.
    context.badParameterColor = SVlmProjectRowContext::BadParameterColorOf(0xFF00A0FFu); // opaque orange-blue
    EXPECT_EQ(context.badParameterColor, GridRgb(0x00, 0xA0, 0xFF));
    EXPECT_EQ(SVlmProjectRowContext::BadParameterColorOf(0xFF780000u), GridRgb(120, 0, 0));
    // The old tree is released before a new one is made on the same grid, and OnInitialUpdate
    // builds the new tree's rows.
    f.tree.reset();
    f.tree = std::make_unique<CVlmProcessingTree>(f.grid, context, f.run.get(), &f.window);
    f.tree->OnInitialUpdate();
    CHGItem* zupt = f.Top("ZUPT collection")->GetChildren().front();
    Type(Find(zupt, {"To"}), SimulationTime(f, CDateTimeSpan(0)));
    // m_textColor holds a signed 32-bit value, so the expected colour is cast to compare alike.
    EXPECT_EQ(Find(zupt, {"To"})->m_textColor, static_cast<std::int32_t>(GridRgb(0x00, 0xA0, 0xFF)));
}

TEST(ProjectRowDisplayTest, MissingDataFilesShowTheirStoredPaths)
{
    // The three data files are deleted before the rows are read, so every path row must still show
    // the path stored in the project.
    ProcessingFixture f({.adjust = [](CVlmProject&, const SProjectFiles& files) {
        std::filesystem::remove(files.input);
        std::filesystem::remove(files.output);
        std::filesystem::remove(files.extra);
    }});
    EXPECT_EQ(ValueOf(Find(f.Top("Data files"), {"Input file"})), f.files.input);
    EXPECT_EQ(ValueOf(Find(f.Top("Data files"), {"Output file"})), f.files.output);
    EXPECT_EQ(ValueOf(Find(f.Top("Data files"), {"External file"})), f.files.extra);
    // With the files gone the frequency row shows the same text as code 0.
    EXPECT_EQ(ValueOf(Find(f.Top("Simulation parameters"), {"IMU data frequency"})), "Unknown or unsupported");
    EXPECT_EQ(ValueOf(f.SensorRow(f.Sensor<CVlmSensorGps>(1))->GetDataFileRow()), f.files.extra);
    // All ten sensors still get their rows although their data files are gone.
    EXPECT_EQ(f.Top("Sensors")->GetChildren().size(), 10U);
}

TEST(ProjectRowDisplayTest, ASensorWithoutAChannelStillGetsItsRows)
{
    // Every depth sensor loses its channel before the tree is built.
    ProcessingFixture f({.adjust = [](CVlmProject& project, const SProjectFiles&) {
        for (const auto& sensor : project.GetParameters()->m_sensors)
            if (dynamic_cast<CVlmSensorDepth*>(sensor.get()))
                sensor->m_channel = nullptr;
    }});
    CVlmSensorDepth* depth = f.Sensor<CVlmSensorDepth>();
    CItmSensor* row = f.SensorRow(depth);
    ASSERT_NE(row, nullptr);
    // A sensor with no channel keeps its full set of child rows, and its Data file and Channel
    // rows show empty text.
    EXPECT_EQ(ChildLabels(row), (Labels{"Data file", "Channel", "Time offset", "Synchronized output", "Rejections", "Lever arm"}));
    EXPECT_EQ(ValueOf(row->GetDataFileRow()), "");
    EXPECT_EQ(ValueOf(row->GetChannelRow()), "");

    const Dialogue_Velmar::CDataFileChannelChooserArguments* asked = nullptr;
    CVlmDataFileChannel* chosen = f.Parameters().m_inputDataFile->FindChannelById(Persistance_Kvf_Velin::E_velinDepth);
    // The chooser receives the project's parameters and a null current channel; returning true
    // with a channel set confirms that choice.
    f.ui.dialogHandler = [&](int, Outils_Application::DialogArguments& arguments) {
        auto& chooser = dynamic_cast<Dialogue_Velmar::CDataFileChannelChooserArguments&>(arguments);
        asked = &chooser;
        EXPECT_EQ(chooser.parameters, &f.Parameters());
        EXPECT_EQ(chooser.channel, nullptr);
        chooser.channel = chosen;
        return true;
    };
    Browse(row->GetChannelRow());
    EXPECT_NE(asked, nullptr);
    EXPECT_EQ(depth->m_channel, chosen);
    EXPECT_EQ(ValueOf(row->GetChannelRow()), chosen->m_name);
    // The rebinding is reported as exactly one hint.
    EXPECT_EQ(f.hints.hints, (std::vector<int>{11}));
}

TEST(ProjectRowDisplayTest, RefreshAllRowsFollowsNewUnitsAndSeparators)
{
    // Odometer instructions are put in mode 1 so their Value X row exists; expert mode shows the
    // Minimum value rows.
    ProcessingFixture f({.expert = true, .adjust = [](CVlmProject& project, const SProjectFiles&) {
        for (const auto& sensor : project.GetParameters()->m_sensors)
            if (auto* odometer = dynamic_cast<CVlmSensorOdometer*>(sensor.get()))
                odometer->m_instruction->m_mode = 1;
    }});
    CHGItem* threshold = Find(f.SensorRow(f.Sensor<CVlmSensorGps>()), {"Standard deviation", "Minimum value", "Latitude"});
    CHGItem* odometerX =
        Find(f.SensorRow(f.Sensor<CVlmSensorOdometer>()), {"Standard deviation", "Default", "Mode", "Value X"});
    ASSERT_NE(odometerX, nullptr);
    EXPECT_EQ(ValueOf(odometerX), "0.100");
    // Units and the separator are changed on the shared adaptors; the rows keep their old text
    // until RefreshAllRows is called.
    ASSERT_TRUE(f.adaptors.GetDistanceAdaptor().SetUnit("km"));
    f.adaptors.GetLinearSpeedAdaptor().SetDecimalSeparator(u',');
    f.adaptors.GetLeverArmAdaptor().Component(0).SetUnit("cm");
    EXPECT_EQ(ValueOf(threshold), "0.030 m"); // not yet refreshed
    f.tree->RefreshAllRows();
    // After the refresh the threshold text matches the distance adaptor's own formatting of 0.03,
    // which now carries km.
    EXPECT_EQ(ValueOf(threshold), Format(f.adaptors.GetDistanceAdaptor(), 0.03));
    EXPECT_NE(ValueOf(threshold).find("km"), std::string::npos);
    EXPECT_EQ(ValueOf(odometerX), "0,100");
    EXPECT_EQ(ValueOf(Find(f.SensorRow(f.Sensor<CVlmSensorGps>()), {"Lever arm", "Length XV1"})),
              Format(f.adaptors.GetLeverArmAdaptor().Component(0), 1.5));
    // The refresh shows the wait cursor once and balances it, so the depth is back to 0.
    EXPECT_EQ(f.ui.waitCursorCount, 1);
    EXPECT_EQ(f.ui.waitCursorDepth, 0);

    // Typed with the new separator.
    Type(odometerX, "0,25");
    EXPECT_EQ(f.Sensor<CVlmSensorOdometer>()->m_instruction->m_x, 0.25);
    EXPECT_EQ(ValueOf(odometerX), "0,250");
}
