#pragma once

#include "model/files/DataFile.h"
#include "model/parameters/SimulationParameters.h"
#include "model/rejection/Rejection.h"
#include "model/sensors/Sensors.h"

#include <memory>
#include <string>

namespace enginetest {

// A sensor of kind T on a new channel `name` (id `id`) of the parameters' input data file,
// with `groups` empty rejection groups.
template <class T>
T* AddSensor(Metier_Velmar::CVlmSimulationParameters& parameters, const std::string& name, std::uint16_t id,
             int groups = 2)
{
    auto channel = std::make_unique<Metier_Velmar::CVlmDataFileChannel>();
    channel->m_owner = parameters.m_inputDataFile.get();
    channel->m_channelId = id;
    channel->m_name = name;
    auto sensor = std::make_unique<T>();
    sensor->m_parameters = &parameters;
    sensor->m_channel = channel.get();
    for (int g = 0; g < groups; ++g) {
        auto group = std::make_unique<Metier_Velmar::CVlmRejectionGroup>();
        group->m_owner = sensor.get();
        sensor->m_rejectionGroups.push_back(std::move(group));
    }
    parameters.m_inputDataFile->m_channels.push_back(std::move(channel));
    T* raw = sensor.get();
    parameters.m_sensors.push_back(std::move(sensor));
    return raw;
}

// Adds an instruction [begin s, end s) of `mode` to a sensor's rejection group.
inline void AddInstruction(Metier_Velmar::CVlmSensor& sensor, std::size_t group, double begin, double end, int mode)
{
    auto instruction = std::make_unique<Metier_Velmar::CVlmRejectionInstruction>();
    instruction->m_group = sensor.m_rejectionGroups[group].get();
    instruction->m_begin = Outils_Temps::CDateTimeSpan(static_cast<std::int64_t>(begin * 1e7));
    instruction->m_end = Outils_Temps::CDateTimeSpan(static_cast<std::int64_t>(end * 1e7));
    instruction->m_mode = mode;
    sensor.m_rejectionGroups[group]->m_instructions.push_back(std::move(instruction));
}

} // namespace enginetest
