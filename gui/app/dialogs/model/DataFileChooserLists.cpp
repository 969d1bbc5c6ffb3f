/*
 * Turns the project's simulation parameters into the plain lists that the channel chooser and the
 * data-file chooser display. Column widths are measured through a width function the caller
 * supplies. Null parameters give empty results.
 */
#include "gui/app/dialogs/model/DataFileChooserLists.h"

#include "model/files/PathUtils.h"
#include "model/parameters/SimulationParameters.h"

#include <algorithm>

namespace Dialogue_Velmar {

using namespace Metier_Velmar;

SChannelChooserList ListSensorChannels(const CVlmSimulationParameters* parameters, const CVlmSensor* sensor,
                                       const CVlmDataFileChannel* current)
{
    SChannelChooserList list;
    if (parameters == nullptr)
        return list;
    std::vector<const CVlmDataFile*> files;
    if (parameters->m_inputDataFile)
        files.push_back(parameters->m_inputDataFile.get());
    for (const auto& file : parameters->m_externalDataFiles)
        if (file)
            files.push_back(file.get());
    // Without a sensor the kind is empty, so every file still gets its group but no channel is
    // listed.
    const std::string kind = sensor != nullptr ? sensor->GetRuntimeClass()->m_lpszClassName : std::string();
    for (const CVlmDataFile* file : files) {
        // The group index is taken before the push: with the main file and one additional file,
        // the main file's channels get group 0 and the other file's channels get 1.
        const int group = static_cast<int>(list.groups.size());
        list.groups.push_back({PathFindFileName(file->m_path), file});
        for (const auto& channel : file->m_channels) {
            if (!channel || kind.empty() || channel->m_description != kind)
                continue;
            // The current channel's position is counted before its push; selected stays -1 when
            // the current channel is not of the sensor's kind.
            if (channel.get() == current)
                list.selected = static_cast<int>(list.items.size());
            list.items.push_back({channel->m_name, file->m_path, channel.get(), group});
        }
    }
    return list;
}

std::vector<SDataFileChooserRow> ListDataFiles(const CVlmSimulationParameters* parameters)
{
    std::vector<SDataFileChooserRow> rows;
    if (parameters == nullptr)
        return rows;
    // Missing files leave no row, so the rows shift up: without a result file, the first
    // additional file is row 1, still with icon 2.
    const auto add = [&rows](const CVlmDataFile* file, int icon) {
        if (file != nullptr)
            rows.push_back({PathFindFileName(file->m_path), PathRemoveFileSpec(file->m_path), file, icon});
    };
    add(parameters->m_inputDataFile.get(), 0);
    add(parameters->m_outputDataFile.get(), 1);
    for (const auto& file : parameters->m_externalDataFiles)
        add(file.get(), 2);
    return rows;
}

int InitialDataFileRow(int rowIndex, std::size_t rowCount)
{
    return rowIndex >= 0 && static_cast<std::size_t>(rowIndex) < rowCount ? rowIndex : -1;
}

int ChooserColumnWidth(const std::vector<std::string>& texts, const std::function<int(const std::string&)>& textWidth)
{
    int widest = 0;
    for (const std::string& text : texts)
        widest = std::max(widest, textWidth(text));
    // No texts give 26; a widest text of 80 pixels gives 106.
    return widest + 26;
}

} // namespace Dialogue_Velmar
