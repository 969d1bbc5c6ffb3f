#pragma once

#include "common/time/DateTimeSpan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Application_Kalfus {

// A request to write a result record at a measurement date.
struct S_outputRequest {
    Outils_Temps::CDateTimeSpan date;
    std::string name;       // written into the record's Sensor field
    int tag = 0;            // carried along; its low 8 bits are logged
    std::uint32_t data = 0; // written into the record's SensorData field
};

using COutputRequestList = std::vector<S_outputRequest>;

} // namespace Application_Kalfus
