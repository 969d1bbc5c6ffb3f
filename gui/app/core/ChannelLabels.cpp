/*
 * Maps packet-file channel names to display labels loaded from the string table. Fill loads one
 * label for each row of a fixed table. TranslateChannelLabel looks a name up exactly as given,
 * case included.
 */
#include "gui/app/core/ChannelLabels.h"

#include "gui/core/StringTable.h"

namespace Application_Velmar {

namespace {

struct LabelRow {
    const char* channel;
    int textId;
};

// Each channel name appears once here. The numbers are string-table keys and are not in name
// order.
constexpr LabelRow kLabels[] = {
    {"IMU", 2200},         {"DVL_BT", 2201},          {"DVL_WT", 2202},      {"EM_LOG_1", 2203},
    {"EM_LOG_2", 2225},    {"GPS_1", 2204},           {"GPS_2", 2205},       {"GPS_3", 2206},
    {"DEPTH", 2207},       {"USBL_1", 2208},          {"USBL_2", 2209},      {"USBL_3", 2210},
    {"LBL", 2211},         {"UTC", 2212},             {"ODOMETER", 2213},    {"SYNCHRO_1", 2214},
    {"SYNCHRO_2", 2215},   {"SYNCHRO_3", 2216},       {"SYNCHRO_4", 2217},   {"TAVIX_NAV", 2218},
    {"TEMPERATURE", 2219}, {"PLATFORM_ORIENT", 2224}, {"KALFUS_STD", 2220},  {"KALFUS_MSG", 2221},
    {"KALFUS_EXT", 2222},  {"KALFUS_STA", 2223},
};

} // namespace

void CVlmChannelLabels::Fill()
{
    // Calling Fill again reloads these labels in place and keeps any other keys.
    for (const LabelRow& row : kLabels)
        m_labels[row.channel] = Outils_Application::LoadString(row.textId);
}

bool CVlmChannelLabels::TranslateChannelLabel(const std::string& channelName, std::string& label) const
{
    const auto it = m_labels.find(channelName);
    if (it == m_labels.end())
        return false;
    label = it->second;
    return true;
}

} // namespace Application_Velmar
