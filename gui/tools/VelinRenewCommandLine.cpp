/*
 * Builds the updater's argument list and checks its data file. A backupIndex of 0 gives "/backup
 * yes", and any other index, negative ones included, gives "/backup no".
 */
#include "gui/tools/VelinRenewCommandLine.h"

#include "gui/tools/ToolMessages.h"
#include "gui/tools/ToolPath.h"

namespace Application_Velmar {

std::vector<std::string> BuildVelinRenewArguments(const std::string& program, int backupIndex,
                                                  const std::string& dataFile)
{
    return {program, "/remote", "/backup", backupIndex == 0 ? "yes" : "no", dataFile};
}

int CheckVelinRenewStart(const std::string& dataFile)
{
    return PathExists(dataFile) ? 0 : kMsgRenewSourceMissing;
}

} // namespace Application_Velmar
