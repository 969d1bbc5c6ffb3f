/*
 * Stores and loads the base part of every sensor, and gives the base answers to both configuration
 * imports. Loading reads the project back-pointer, channel, time offset, rejection groups and
 * synchronized flag into locals, in the order storing writes them. It assigns the members only
 * after all of them are read.
 */
#include "model/sensors/Sensor.h"

#include "model/files/DataFile.h"
#include "model/parameters/SimulationParameters.h"

namespace Metier_Velmar {

IMPLEMENT_SERIAL_CLASS(CVlmSensor, CVlmObject, 1)

void CVlmSensor::Serialize(CArchive& ar) {
    const std::int32_t version = SerializeVersion<CVlmObject>(ar, *this, 2, 1);
    if (ar.IsStoring()) {
        ar.WriteObject(m_parameters);
        ar.WriteObject(m_channel);
        ar.WriteSpan(m_timeOffset);
        WriteObjectList(ar, m_rejectionGroups);
        ar.WriteBool(m_synchronizedOutput);
        return;
    }
    // Read as a reference, not as an object the sensor owns.
    CVlmSimulationParameters* parameters = ar.ReadReference<CVlmSimulationParameters>();
    // The channel is owned by its data file, which may come later in the stream.
    CVlmDataFileChannel* channel = ar.ReadReference<CVlmDataFileChannel>();
    CDateTimeSpan offset = ar.ReadSpan();
    auto groups = ReadObjectList<CVlmRejectionGroup>(ar);
    // A version-1 stream carries no flag, so such sensors load without synchronized output.
    const bool synchronized = version >= 2 ? ar.ReadBool() : false;
    m_parameters = parameters;
    m_channel = channel;
    m_timeOffset = offset;
    m_rejectionGroups = std::move(groups);
    m_synchronizedOutput = synchronized;
}

bool CVlmSensor::ImportWebConfiguration(const Persistance::CInsWebConfigurationFile&, std::int32_t) { return true; }

bool CVlmSensor::ImportIniConfiguration(const std::string&, const std::string&) { return true; }

} // namespace Metier_Velmar
