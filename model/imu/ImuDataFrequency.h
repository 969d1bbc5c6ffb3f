#pragma once

#include <string>

namespace Metier_Velmar {

// Measures the IMU rate of an input packet file from two IMU packets 100 packets apart.
// True when the rate is 20, 25, 50, 100 or 200 Hz. `frequency` is written only when a rate
// was measured: callers set it to 0 first, so 0 after false means no rate could be
// measured, any other value a measured rate that is not accepted.
bool GetImuDataFrequency(const std::string& path, int& frequency);

} // namespace Metier_Velmar
