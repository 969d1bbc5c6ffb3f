#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Metier_Velmar {
class CVlmDataFile;
class CVlmDataFileChannel;
class CVlmSensor;
class CVlmSimulationParameters;
} // namespace Metier_Velmar

namespace Dialogue_Velmar {

// What the channel chooser lists for a sensor: one group per input data file (the main input
// file, then the additional files in project order, each headed by its file name), and the
// channels of the sensor's kind (the channel's description is the sensor's class name) of
// those files in channel order. The result file is never listed.
struct SChannelChooserList {
    struct Group {
        std::string header;
        const Metier_Velmar::CVlmDataFile* file = nullptr;
    };
    struct Item {
        std::string name;
        std::string path; // the data file's full path
        Metier_Velmar::CVlmDataFileChannel* channel = nullptr;
        int group = 0;
    };
    std::vector<Group> groups;
    std::vector<Item> items;
    int selected = -1; // the item of the current channel, or -1
};

SChannelChooserList ListSensorChannels(const Metier_Velmar::CVlmSimulationParameters* parameters,
                                       const Metier_Velmar::CVlmSensor* sensor,
                                       const Metier_Velmar::CVlmDataFileChannel* current);

// The rows of the data-file chooser: the main input file (icon 0), the result file (icon 1),
// then the additional files (icon 2), each as its file name and its folder.
struct SDataFileChooserRow {
    std::string name;
    std::string folder;
    const Metier_Velmar::CVlmDataFile* file = nullptr;
    int icon = 0;
};

std::vector<SDataFileChooserRow> ListDataFiles(const Metier_Velmar::CVlmSimulationParameters* parameters);
// The row to select for a chosen row index: the index within the rows, else none (-1).
int InitialDataFileRow(int rowIndex, std::size_t rowCount);
// A column's width: its widest text (header included) plus 26 pixels.
int ChooserColumnWidth(const std::vector<std::string>& texts, const std::function<int(const std::string&)>& textWidth);

} // namespace Dialogue_Velmar
