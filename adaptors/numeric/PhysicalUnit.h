#pragma once

#include <string>

namespace Metier_UserInterface_Text {

// One unit of a physical quantity: a base value v reads v * multiplier / divisor + offset.
struct CPhysicalUnit {
    std::string symbol;
    double divisor = 1.0;
    double multiplier = 1.0;
    double offset = 0.0;
    std::string name;

    double FromBase(double base) const { return base * multiplier / divisor + offset; }
    double ToBase(double shown) const { return (shown - offset) * divisor / multiplier; }
    bool operator==(const CPhysicalUnit&) const = default;
};

} // namespace Metier_UserInterface_Text
