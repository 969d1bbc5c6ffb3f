/*
 * Validates export dialog input: each check returns 0 on success or a message id, and
 * CheckExportStart runs its tests in a fixed order so the first failing one decides the single
 * message shown.
 */
#include "gui/tools/ExporterChecks.h"

#include "common/types/NumberParsers.h"
#include "gui/tools/ToolMessages.h"
#include "gui/tools/ToolPath.h"
#include "platform/File.h"

#include <cstdint>
#include <filesystem>

namespace Application_Velmar {

int CheckDecimationValue(const std::string& text, int& value)
{
    std::int32_t parsed = 0;
    // A parse failure, zero or a negative number give the same message and leave `value`
    // untouched.
    if (!ParseLong(text, parsed) || parsed <= 0)
        return kMsgDecimationValue;
    value = parsed;
    return 0;
}

int CheckTemplateFile(const std::string& path)
{
    std::error_code ec;
    // The error_code overload keeps is_regular_file from throwing; an error, a missing path or a
    // folder all count as not a file.
    return !path.empty() && std::filesystem::is_regular_file(path, ec) ? 0 : kMsgTemplateMustExist;
}

int CheckExportStart(const SExporterOptions& options, const std::string& source, const std::string& target,
                     const std::function<bool(int question)>& confirm)
{
    if (options.format == kExportTemplate && !PathExists(options.templatePath))
        return kMsgTemplateMissing;
    if (options.format == kExportSbet && !options.SourceIsResult())
        return kMsgSbetResultOnly;
    if (!PathExists(source))
        return options.SourceIsResult() ? kMsgExportResultMissing : kMsgExportSourceMissing;
    if (target.empty())
        return kMsgExportTargetEmpty;
    if (platform::IsSameFile(source, target))
        return kMsgTargetIsSource;
    // Without a confirm callback an existing target is always refused.
    if (PathExists(target) && !(confirm && confirm(kMsgExportTargetExists)))
        return -1;
    return 0;
}

} // namespace Application_Velmar
