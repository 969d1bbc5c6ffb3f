/*
 * Reads the /f option into the output format: a missing value prints an error and fails, and an
 * empty one keeps the format the caller set.
 */
#include "exporters/Velin2Geo/GeoOptions.h"

#include <ostream>

namespace Application_Velin2Geo
{

bool TakeFormatOption(Application::CConverterCommandLine& line, std::string& format, std::ostream& err)
{
    std::string value;
    if (line.TakeValue("/f", value) == Application::CConverterCommandLine::EValue::missing)
    {
        err << "Error : output format is missing !" << '\n' << std::flush;
        return false;
    }
    if (!value.empty())
        format = value;
    return true;
}

}  // namespace Application_Velin2Geo
