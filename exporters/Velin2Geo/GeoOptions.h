#pragma once

#include "importers/framework/converter/ConverterCommandLine.h"

#include <iosfwd>
#include <string>

namespace Application_Velin2Geo
{

// "/f": the OGR driver name. Absent leaves the format; without a value: false, with its
// message and a line break on err.
bool TakeFormatOption(Application::CConverterCommandLine& line, std::string& format, std::ostream& err);

}  // namespace Application_Velin2Geo
