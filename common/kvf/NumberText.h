#pragma once

#include <cstdint>
#include <string>

namespace Persistance_Kvf
{

// Locale-independent number texts (always '.' as the decimal point).
void AppendFixed(std::string& out, double value, int decimals);     // as "%.*f"
void AppendGeneral(std::string& out, double value, int precision);  // as "%.*g"
void AppendInteger(std::string& out, std::int64_t value);
void AppendUnsigned(std::string& out, std::uint64_t value);

}  // namespace Persistance_Kvf
