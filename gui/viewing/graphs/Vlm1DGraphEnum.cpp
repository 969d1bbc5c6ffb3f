/*
 * Writes and reads an enum graph's data file, channel, status item and enum title after the common
 * graph part, and finds its channel's time offset the same way a curve does.
 */
#include "gui/viewing/graphs/Vlm1DGraphEnum.h"

#include "gui/viewing/graphs/ChannelTimeOffset.h"
#include "model/files/DataFile.h"

namespace Metier_Velmar_Graphics {

using Metier_Velmar::SerializeVersion;

IMPLEMENT_SERIAL_CLASS(CVlm1DGraphEnum, CVlm1DGraph, 1)

void CVlm1DGraphEnum::Serialize(CArchive& ar) {
    const std::int32_t version = SerializeVersion<CVlm1DGraph>(ar, *this, 2, 1);
    if (ar.IsStoring()) {
        ar.WriteObject(m_dataFile);
        ar.WriteWord(m_channelId);
        ar.WriteDWord(m_fieldIndex);
        ar.WriteString(m_enumTitle);
        return;
    }
    // All fields are read into locals before any member is assigned.
    CVlmDataFile* dataFile = ar.ReadReference<CVlmDataFile>();
    const std::uint16_t channelId = ar.ReadWord();
    const std::uint32_t fieldIndex = ar.ReadDWord();
    std::string enumTitle = version >= 2 ? ar.ReadString() : std::string("Unknown");
    m_dataFile = dataFile;
    m_channelId = channelId;
    m_fieldIndex = fieldIndex;
    m_enumTitle = std::move(enumTitle);
}

Outils_Temps::CDateTimeSpan CVlm1DGraphEnum::GetTimeOffset() const {
    return ChannelTimeOffset(m_dataFile, m_channelId);
}

} // namespace Metier_Velmar_Graphics
