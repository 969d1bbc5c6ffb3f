#pragma once

#include "gui/viewing/graphs/Vlm1DGraph.h"

#include <cstdint>

namespace Metier_Velmar {
class CVlmDataFile;
}

namespace Metier_Velmar_Graphics {

using Metier_Velmar::CVlmDataFile;

// A step chart of the named states of one coded status item of a channel.
class CVlm1DGraphEnum : public CVlm1DGraph {
    DECLARE_SERIAL_CLASS(CVlm1DGraphEnum)
public:
    CVlm1DGraphEnum() = default;
    CVlm1DGraphEnum(std::string title, CVlm1DSettings* settings, CVlmDataFile* dataFile, std::uint16_t channelId,
                    std::uint32_t fieldIndex, std::string enumTitle)
        : CVlm1DGraph(settings, std::move(title)), m_dataFile(dataFile), m_channelId(channelId),
          m_fieldIndex(fieldIndex), m_enumTitle(std::move(enumTitle)) {}

    // Version 2: the graph part, data file, channel id, field index, enum title. Version 1
    // lacks the enum title ("Unknown").
    void Serialize(CArchive& ar) override;

    // Project time minus the time written in the packets of the graph's channel.
    Outils_Temps::CDateTimeSpan GetTimeOffset() const;

    CVlmDataFile* m_dataFile = nullptr; // the project's, not owned
    std::uint16_t m_channelId = 0;
    std::uint32_t m_fieldIndex = 0; // status-item index of the enum definition
    std::string m_enumTitle;        // "layer - definition"
};

} // namespace Metier_Velmar_Graphics
