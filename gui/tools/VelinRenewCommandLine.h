#pragma once

#include <string>
#include <vector>

namespace Application_Velmar {

// The updater's argument vector: the program, "/remote", "/backup" with "yes" (backup index
// 0) or "no", and the data file.
std::vector<std::string> BuildVelinRenewArguments(const std::string& program, int backupIndex,
                                                  const std::string& dataFile);

// The Start button's check: the data file exists, else message 1208.
int CheckVelinRenewStart(const std::string& dataFile);

} // namespace Application_Velmar
