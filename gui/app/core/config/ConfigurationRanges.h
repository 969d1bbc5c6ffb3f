#pragma once

#include <string>
#include <vector>

namespace Application_Velmar_Configuration {

class CVlmCnfConfigFile;

// The numeric settings whose value must lie in a range (list indexes, counts, pen widths,
// factors): one that is out of its range, or is no number of its kind, takes its default
// text. Answers one line for the operator per value so reset, naming it and its text.
std::vector<std::string> ResetOutOfRangeValues(CVlmCnfConfigFile& configuration);

} // namespace Application_Velmar_Configuration
