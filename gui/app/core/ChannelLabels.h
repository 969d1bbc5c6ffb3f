#pragma once

#include <string>
#include <unordered_map>

namespace Application_Velmar {

// Display labels of the packet-file channels ("GPS_1" shows as "Gps #1").
class CVlmChannelLabels {
public:
    // Fills the table from the string table.
    void Fill();
    // True and the label when the name is known; otherwise false and `label` unchanged.
    bool TranslateChannelLabel(const std::string& channelName, std::string& label) const;
    std::size_t Size() const { return m_labels.size(); }

private:
    std::unordered_map<std::string, std::string> m_labels;
};

} // namespace Application_Velmar
