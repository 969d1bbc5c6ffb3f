#pragma once
// Angle constants of the estimation core. These exact literals are used everywhere in the
// core (not the full-precision values), so results match across modules.

constexpr double INS_PI = 3.14159265358979;
constexpr double INS_DEUX_PI = 6.28318530717959;
constexpr double INS_PI_SUR_2 = 1.5707963267949;
