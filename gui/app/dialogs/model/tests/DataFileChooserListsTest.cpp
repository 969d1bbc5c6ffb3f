/*
 * Tests the chooser lists of the data-file dialogs. It checks which channels a sensor may pick,
 * grouped by file, and which list row starts selected. It also checks the table of data files with
 * their icons and how wide a chooser column is made. One set of parameters, holding an input file,
 * a result file and two additional files, serves both tests.
 */
#include "gui/app/dialogs/model/DataFileChooserLists.h"
#include "model/parameters/SimulationParameters.h"
#include "model/sensors/Sensors.h"

#include <gtest/gtest.h>

using namespace Dialogue_Velmar;
using namespace Metier_Velmar;

namespace {

// Parameters whose files hold GPS and DVL channels: the main input file, the result file
// (which lists channels too) and two additional files.
struct Files {
    CVlmSimulationParameters parameters;
    CVlmDataFile* extraA;
    CVlmDataFile* extraB;
    Files()
    {
        parameters.m_inputDataFile->m_path = "/missions/day1/mission.velin";
        parameters.m_outputDataFile->m_path = "/missions/day1/mission.velout";
        parameters.m_externalDataFiles.push_back(std::make_unique<CVlmDataFile>("/missions/aux/gnss.velin", &parameters));
        // A Windows-style path, so splitting off the folder is checked on backslashes too.
        parameters.m_externalDataFiles.push_back(std::make_unique<CVlmDataFile>("C:\\old\\dvl.velin", &parameters));
        extraA = parameters.m_externalDataFiles[0].get();
        extraB = parameters.m_externalDataFiles[1].get();
        CVlmDataFile& input = *parameters.m_inputDataFile;
        input.AddChannel(1, "DVL_BT", "CVlmSensorDvl");
        input.AddChannel(4, "GPS_1", "CVlmSensorGps");
        input.AddChannel(5, "GPS_2", "CVlmSensorGps");
        // A channel of no kind, which neither the GPS list nor the DVL list takes.
        input.AddChannel(12, "UTC", "");
        // The result file's GPS channel must stay out of the GPS list below.
        parameters.m_outputDataFile->AddChannel(4, "GPS_OUT", "CVlmSensorGps");
        extraA->AddChannel(0, "NMEA_GGA", "CVlmSensorGps");
        extraB->AddChannel(1, "PD6", "CVlmSensorDvl");
    }
};

// Flattens a list to name@group, where group is the index of the file header the item sits under.
std::vector<std::string> Names(const SChannelChooserList& list)
{
    std::vector<std::string> names;
    for (const auto& item : list.items)
        names.push_back(item.name + "@" + std::to_string(item.group));
    return names;
}

} // namespace

TEST(DataFileChooserListsTest, OnlyChannelsOfTheSensorsKindAndNeverOfTheResultFile)
{
    Files f;
    CVlmSensorGps gps;
    CVlmSensorDvl dvl;
    const SChannelChooserList gpsList = ListSensorChannels(&f.parameters, &gps, f.extraA->m_channels[0].get());
    // Every file except the result file gets a header, even dvl.velin, which has no GPS channel;
    // GPS_1 and GPS_2 sit under group 0 and NMEA_GGA under group 1.
    ASSERT_EQ(gpsList.groups.size(), 3U);
    EXPECT_EQ(gpsList.groups[0].header, "mission.velin");
    EXPECT_EQ(gpsList.groups[1].header, "gnss.velin");
    EXPECT_EQ(gpsList.groups[2].header, "dvl.velin");
    EXPECT_EQ(Names(gpsList), (std::vector<std::string>{"GPS_1@0", "GPS_2@0", "NMEA_GGA@1"}));
    // The current channel is extraA's NMEA_GGA, the third item, hence index 2.
    EXPECT_EQ(gpsList.selected, 2);
    EXPECT_EQ(gpsList.items[2].path, "/missions/aux/gnss.velin");
    EXPECT_EQ(gpsList.items[2].channel, f.extraA->m_channels[0].get());

    const SChannelChooserList dvlList = ListSensorChannels(&f.parameters, &dvl, nullptr);
    EXPECT_EQ(Names(dvlList), (std::vector<std::string>{"DVL_BT@0", "PD6@2"}));
    // With no current channel nothing is selected, shown as -1.
    EXPECT_EQ(dvlList.selected, -1);

    // A current channel of another kind (or of the result file) selects nothing.
    EXPECT_EQ(ListSensorChannels(&f.parameters, &dvl, f.parameters.m_outputDataFile->m_channels[0].get()).selected, -1);
    // A null parameters or a null sensor gives an empty list rather than failing.
    EXPECT_TRUE(ListSensorChannels(nullptr, &gps, nullptr).items.empty());
    EXPECT_TRUE(ListSensorChannels(&f.parameters, nullptr, nullptr).items.empty());
}

TEST(DataFileChooserListsTest, DataFilesInOrderAndTheRowToSelect)
{
    Files f;
    const std::vector<SDataFileChooserRow> rows = ListDataFiles(&f.parameters);
    ASSERT_EQ(rows.size(), 4U);
    const std::pair<const char*, const char*> expected[] = {
        {"mission.velin", "/missions/day1"}, {"mission.velout", "/missions/day1"}, {"gnss.velin", "/missions/aux"},
        {"dvl.velin", "C:\\old"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, expected[i].first);
        EXPECT_EQ(rows[i].folder, expected[i].second);
    }
    EXPECT_EQ(rows[0].file, f.parameters.m_inputDataFile.get());
    EXPECT_EQ(rows[1].file, f.parameters.m_outputDataFile.get());
    EXPECT_EQ(rows[3].file, f.extraB);
    // Icon 0 is for the input file, 1 for the result file and 2 for each additional file.
    EXPECT_EQ((std::vector<int>{rows[0].icon, rows[1].icon, rows[2].icon, rows[3].icon}), (std::vector<int>{0, 1, 2, 2}));

    // A row is kept only when it lies in [0, count); otherwise the result is -1, also for an empty
    // table.
    EXPECT_EQ(InitialDataFileRow(0, 4), 0);
    EXPECT_EQ(InitialDataFileRow(3, 4), 3);
    EXPECT_EQ(InitialDataFileRow(4, 4), -1);
    EXPECT_EQ(InitialDataFileRow(-1, 4), -1);
    EXPECT_EQ(InitialDataFileRow(0, 0), -1);

    const auto width = [](const std::string& text) { return static_cast<int>(text.size()) * 7; };
    // The widest text decides: "mission.velout" has 14 characters, and 14 * 7 = 98, plus 26 gives
    // 124. With no texts only the 26 remains.
    EXPECT_EQ(ChooserColumnWidth({"File name", "mission.velout", "a"}, width), 14 * 7 + 26);
    EXPECT_EQ(ChooserColumnWidth({}, width), 26);
}
