#pragma once

#include <string>

namespace Application_Velin2Geo
{

// Whether the driver `driver` identifies the file at `path` as one of its data sets, from its name
// and its first bytes. Only a regular file is read, never through a link at its name, and no other
// file is opened: a FIFO or a device at the name, or beside it, holds nothing up.
bool IsDatasetOf(const std::string& driver, const std::string& path);

}  // namespace Application_Velin2Geo
