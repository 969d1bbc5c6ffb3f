/*
 * Looks up the program that a key names in the configuration's process section and resolves its
 * trimmed text against the context's program folder. A key the section lacks gives an empty
 * string.
 */
#include "gui/app/tooldialogs/model/ToolDialogContext.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/tools/ToolPath.h"

namespace Application_Velmar {

std::string ToolProgramPath(const SToolDialogContext& context, const std::string& key)
{
    const Application::CXmlConfigValue* value = context.configuration->m_process->FindProgram(key);
    if (value == nullptr)
        return {};
    return ResolveToolPath(context.programFolder, value->ReadTrimmedText());
}

} // namespace Application_Velmar
