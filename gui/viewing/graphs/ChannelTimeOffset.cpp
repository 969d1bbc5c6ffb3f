/*
 * Adds up a channel's time offset: the data file's own offset, plus the offset of the sensor that
 * the file's owner finds for the channel, when there is an owner and such a sensor.
 */
#include "gui/viewing/graphs/ChannelTimeOffset.h"

#include "model/parameters/SimulationParameters.h"

namespace Metier_Velmar_Graphics {

using Outils_Temps::CDateTimeSpan;

CDateTimeSpan ChannelTimeOffset(const Metier_Velmar::CVlmDataFile* dataFile, std::uint16_t channelId) {
    if (dataFile == nullptr)
        return CDateTimeSpan(0);
    CDateTimeSpan offset = dataFile->m_timeOffset;
    if (dataFile->m_owner != nullptr) {
        if (const Metier_Velmar::CVlmSensor* sensor = dataFile->m_owner->FindSensorByChannel(dataFile, channelId))
            offset = offset + sensor->m_timeOffset;
    }
    return offset;
}

} // namespace Metier_Velmar_Graphics
