/*
 * Tests the two data-file choosers by running each one through its Run function, as its callers
 * do, while a zero-delay timer acts on the modal dialog once it is shown. Survey builds parameters
 * with a main input file, a result file and two additional files, whose channels belong to GPS,
 * DVL or no sensor. The tests check which files and channels each chooser lists, which row starts
 * selected, when OK is enabled, and what the arguments hold after OK, activation or Cancel. One
 * test repeats the channel check on the sample mission's project after it has been written to disk
 * and read back.
 */
#include "gui/app/dialogs/DataFileChannelChooser.h"
#include "gui/app/dialogs/DataFileChooser.h"
#include "gui/app/model/ProjectFile.h"
#include "model/parameters/ParametersFile.h"
#include "model/parameters/SimulationParameters.h"
#include "model/sensors/Sensors.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/qt/QtTestMain.h"
#include "testsupport/mission/SampleMission.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Dialogue_Velmar;
using namespace Metier_Velmar;

namespace {

// A survey's parameters: GPS and DVL channels in the main input file, the result file and
// two additional files.
struct Survey {
    CVlmSimulationParameters parameters;
    CVlmSensorGps gps;
    CVlmSensorDvl dvl;
    Survey()
    {
        parameters.m_inputDataFile->m_path = "/data/survey-2024/day1/mission.velin";
        parameters.m_outputDataFile->m_path = "/data/survey-2024/day1/mission.velout";
        parameters.m_externalDataFiles.push_back(
            std::make_unique<CVlmDataFile>("/data/survey-2024/gnss/rtk-base.velin", &parameters));
        parameters.m_externalDataFiles.push_back(
            std::make_unique<CVlmDataFile>("/data/survey-2024/dvl/workhorse.velin", &parameters));
        // The input file's channels are, in order: DVL_BOTTOM_TRACK, GPS_1, GPS_2 and UTC. The
        // tests reach GPS_2 as m_channels[2]. UTC has no sensor class, so neither sensor kind ever
        // lists it.
        CVlmDataFile& input = *parameters.m_inputDataFile;
        input.AddChannel(1, "DVL_BOTTOM_TRACK", "CVlmSensorDvl");
        input.AddChannel(4, "GPS_1", "CVlmSensorGps");
        input.AddChannel(5, "GPS_2", "CVlmSensorGps");
        input.AddChannel(12, "UTC", "");
        // The channel chooser lists only the input file and the two additional files, so this
        // result channel never shows there. The data file chooser, on the other hand, lists the
        // result file as its second row.
        parameters.m_outputDataFile->AddChannel(4, "GPS_RESULT", "CVlmSensorGps");
        parameters.m_externalDataFiles[0]->AddChannel(0, "NMEA_GGA", "CVlmSensorGps");
        parameters.m_externalDataFiles[1]->AddChannel(1, "PD6", "CVlmSensorDvl");
    }
};

// Runs a chooser as its callers do; `act` runs once it is shown and ends it. A chooser that
// `act` left open is a failure and is cancelled, so that the test never waits.
template <class Dialog, class Arguments, class Run>
bool RunShown(Arguments& arguments, Run run, const std::function<void(Dialog&)>& act)
{
    // The timer fires only once the event loop runs, which happens inside the modal chooser that
    // run opens. So the active modal widget is the chooser itself.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the chooser is still open";
            dialog->reject();
        }
    });
    // run gets a null parent, and its return value is what the tests compare with OK (true) or
    // Cancel (false).
    return run(nullptr, arguments);
}

// Writes each child as "column 0|column 1", that is channel name and file path, so that a whole
// group can be compared in one check.
std::vector<std::string> Texts(QTreeWidgetItem* parent)
{
    std::vector<std::string> texts;
    for (int i = 0; i < parent->childCount(); ++i)
        texts.push_back(parent->child(i)->text(0).toStdString() + "|" + parent->child(i)->text(1).toStdString());
    return texts;
}

} // namespace

TEST(DataFileChoosersTest, TheChannelChooserListsTheSensorsKindAndOkNeedsAChannel)
{
    Survey s;
    CDataFileChannelChooserArguments arguments;
    arguments.parameters = &s.parameters;
    arguments.sensor = &s.gps;
    // The channels listed for a GPS are counted across the groups in list order: GPS_1 is 0, GPS_2
    // is 1 and NMEA_GGA is 2. That is why ChannelItem(1) is expected to be selected and
    // ChannelItem(2) to pick NMEA_GGA.
    arguments.channel = s.parameters.m_inputDataFile->m_channels[2].get(); // GPS_2
    const bool ok = RunShown<CDataFileChannelChooser>(arguments, RunDataFileChannelChooser, [](CDataFileChannelChooser& d) {
        QTreeWidget* list = d.List();
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->topLevelItem(0)->text(0), "mission.velin");
        EXPECT_EQ(list->topLevelItem(1)->text(0), "rtk-base.velin");
        EXPECT_EQ(list->topLevelItem(2)->text(0), "workhorse.velin");
        EXPECT_EQ(Texts(list->topLevelItem(0)), (std::vector<std::string>{"GPS_1|/data/survey-2024/day1/mission.velin",
                                                                          "GPS_2|/data/survey-2024/day1/mission.velin"}));
        EXPECT_EQ(Texts(list->topLevelItem(1)), (std::vector<std::string>{"NMEA_GGA|/data/survey-2024/gnss/rtk-base.velin"}));
        // The DVL file has no GPS channel, yet its group is still listed, only empty.
        EXPECT_EQ(list->topLevelItem(2)->childCount(), 0);
        EXPECT_EQ(list->headerItem()->text(0), "Channel");
        EXPECT_EQ(list->headerItem()->text(1), "File");
        EXPECT_TRUE(d.ChannelItem(1)->isSelected());
        EXPECT_TRUE(d.OkButton()->isEnabled());
        testsupport::SaveScreenshot(d, "data-file-channel-chooser");
        // No selection: OK is off and does nothing; a group cannot be selected.
        list->clearSelection();
        EXPECT_FALSE(d.OkButton()->isEnabled());
        // With nothing selected, accept leaves the chooser open instead of closing it.
        d.accept();
        EXPECT_TRUE(d.isVisible());
        list->setCurrentItem(list->topLevelItem(1));
        EXPECT_FALSE(d.OkButton()->isEnabled());
        d.accept();
        EXPECT_TRUE(d.isVisible());
        // Activating a group does nothing; activating a channel acts as OK.
        emit list->itemActivated(list->topLevelItem(1), 0);
        EXPECT_TRUE(d.isVisible());
        // Activating NMEA_GGA closes the chooser as OK would, so arguments.channel then points at
        // the first additional file's channel.
        emit list->itemActivated(d.ChannelItem(2), 0);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(arguments.channel, s.parameters.m_externalDataFiles[0]->m_channels[0].get());

    // Cancel keeps the channel; a DVL sees the DVL channels only.
    arguments.sensor = &s.dvl;
    // With no channel to start from, nothing is selected and OK is off. Rejecting returns false
    // and leaves the channel null.
    arguments.channel = nullptr;
    EXPECT_FALSE(RunShown<CDataFileChannelChooser>(arguments, RunDataFileChannelChooser, [](CDataFileChannelChooser& d) {
        EXPECT_EQ(Texts(d.List()->topLevelItem(0)), (std::vector<std::string>{"DVL_BOTTOM_TRACK|/data/survey-2024/day1/mission.velin"}));
        EXPECT_EQ(Texts(d.List()->topLevelItem(2)), (std::vector<std::string>{"PD6|/data/survey-2024/dvl/workhorse.velin"}));
        EXPECT_FALSE(d.OkButton()->isEnabled());
        d.reject();
    }));
    EXPECT_EQ(arguments.channel, nullptr);
}

TEST(DataFileChoosersTest, OnTheSampleProjectEachSensorFindsItsOwnChannel)
{
    // The sample mission's project, written and read back as the program opens it.
    testsupport::TempDir dir;
    // The project is written and read back, so every sensor's m_channel points into the parameters
    // as read from the file, not into the ones first loaded.
    testsupport::mission::MissionOptions options;
    options.duration = 20;
    options.rate = 20;
    options.alignment = 10;
    options.outageLength = 0;
    testsupport::mission::MissionResult mission;
    ASSERT_TRUE(testsupport::mission::WriteSampleMission(dir.path(), options, mission)) << mission.error;
    std::string error;
    CVlmProject written;
    written.m_parameters = ReadParametersFile(mission.parameters.string(), error);
    ASSERT_NE(written.m_parameters, nullptr) << error;
    const std::string projectPath = (dir / "mission.vlprj").string();
    ASSERT_TRUE(WriteProjectFile(written, projectPath, error)) << error;
    const std::unique_ptr<CVlmProject> project = ReadProjectFile(projectPath, error);
    ASSERT_NE(project, nullptr) << error;
    CVlmSimulationParameters& parameters = *project->GetParameters();
    ASSERT_EQ(parameters.m_sensors.size(), 3u);

    for (const auto& sensor : parameters.m_sensors) {
        SCOPED_TRACE(sensor->GetRuntimeClass()->m_lpszClassName);
        ASSERT_NE(sensor->m_channel, nullptr);
        CDataFileChannelChooserArguments arguments;
        arguments.parameters = &parameters;
        arguments.sensor = sensor.get();
        arguments.channel = sensor->m_channel;
        // This is the sensor's own channel in Texts' form, with the full path of the mission's
        // input file, the only file listed.
        const std::string own = sensor->m_channel->m_name + "|" + mission.input.string();
        const bool ok = RunShown<CDataFileChannelChooser>(arguments, RunDataFileChannelChooser, [&](CDataFileChannelChooser& d) {
            QTreeWidget* list = d.List();
            ASSERT_EQ(list->topLevelItemCount(), 1);
            const std::vector<std::string> texts = Texts(list->topLevelItem(0));
            EXPECT_NE(std::find(texts.begin(), texts.end(), own), texts.end());
            ASSERT_FALSE(list->selectedItems().isEmpty());
            EXPECT_EQ(list->selectedItems()[0]->text(0).toStdString(), sensor->m_channel->m_name);
            EXPECT_TRUE(d.OkButton()->isEnabled());
            // A screenshot is saved only while the GPS sensor's chooser is open.
            if (dynamic_cast<const CVlmSensorGps*>(sensor.get()))
                testsupport::SaveScreenshot(d, "sample-channel-chooser");
            d.accept();
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(arguments.channel, sensor->m_channel);
    }
}

TEST(DataFileChoosersTest, TheDataFileChooserListsEveryFileInOrder)
{
    Survey s;
    CDataFileChooserArguments arguments;
    arguments.parameters = &s.parameters;
    // Row 2 is rtk-base.velin. Files are listed as input, result, then the additional files in
    // order.
    arguments.rowIndex = 2;
    const bool ok = RunShown<CDataFileChooser>(arguments, RunDataFileChooser, [](CDataFileChooser& d) {
        QTreeWidget* list = d.List();
        ASSERT_EQ(list->topLevelItemCount(), 4);
        const char* names[] = {"mission.velin", "mission.velout", "rtk-base.velin", "workhorse.velin"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(list->topLevelItem(i)->text(0).toStdString(), names[i]);
        // Column 1 shows the folder of each file, not its full path.
        EXPECT_EQ(list->topLevelItem(3)->text(1), "/data/survey-2024/dvl");
        EXPECT_TRUE(list->topLevelItem(2)->isSelected());
        EXPECT_TRUE(d.OkButton()->isEnabled());
        // Each column as wide as its widest text plus 26 pixels.
        const QFontMetrics metrics(list->font());
        EXPECT_EQ(list->header()->sectionSize(0), metrics.horizontalAdvance("workhorse.velin") + 26);
        // The widest text in column 1 is the day folder, which is longer than the gnss and dvl
        // folders.
        EXPECT_EQ(list->header()->sectionSize(1), metrics.horizontalAdvance("/data/survey-2024/day1") + 26);
        testsupport::SaveScreenshot(d, "data-file-chooser");
        list->setCurrentItem(list->topLevelItem(1));
        d.accept();
    });
    EXPECT_TRUE(ok);
    // Choosing row 1 and pressing OK reports both the row and the file, here the result file.
    EXPECT_EQ(arguments.rowIndex, 1);
    EXPECT_EQ(arguments.dataFile, s.parameters.m_outputDataFile.get());

    // An index past the end selects nothing and OK stays off; activation acts as OK.
    arguments.rowIndex = 4;
    arguments.dataFile = nullptr;
    EXPECT_TRUE(RunShown<CDataFileChooser>(arguments, RunDataFileChooser, [](CDataFileChooser& d) {
        EXPECT_TRUE(d.List()->selectedItems().isEmpty());
        EXPECT_FALSE(d.OkButton()->isEnabled());
        d.accept();
        EXPECT_TRUE(d.isVisible());
        emit d.List()->itemActivated(d.List()->topLevelItem(3), 0);
    }));
    // Activating row 3 reports the second additional file, just as OK would.
    EXPECT_EQ(arguments.rowIndex, 3);
    EXPECT_EQ(arguments.dataFile, s.parameters.m_externalDataFiles[1].get());
}
