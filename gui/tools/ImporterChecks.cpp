/*
 * Validates import dialog rows and the Start button: each check stores the value and returns 0 on
 * success, or returns a message id. CheckImportStart tests in a fixed order, so the first failure
 * decides the message, and the overwrite question comes only after every file check has passed.
 */
#include "gui/tools/ImporterChecks.h"

#include "adaptors/text/NumberText.h"
#include "common/types/NumberParsers.h"
#include "gui/tools/ToolMessages.h"
#include "gui/tools/ToolPath.h"
#include "platform/File.h"

namespace Application_Velmar {

int CheckBeaconNumber(const std::string& text, int& beacon)
{
    std::int32_t value = 0;
    // Both bounds are inclusive: 1 and 127 pass, 0 and 128 are refused.
    if (!ParseLong(text, value) || value < 1 || value > 127)
        return kMsgBeaconNumber;
    beacon = value;
    return 0;
}

int CheckPeriodBound(std::string& text, bool stopAt, std::uint32_t& value)
{
    // Text made only of blanks counts as empty and clears the bound to 0, meaning not given.
    const std::string_view trimmed = Metier_UserInterface_Text::TrimBlanks(text);
    if (trimmed.empty()) {
        value = 0;
        return 0;
    }
    std::uint32_t parsed = 0;
    // A leading '-' is refused before parsing, whatever the unsigned parser would make of it.
    if (trimmed.front() == '-' || !ParseUnsignedLong(trimmed, parsed, 10))
        return stopAt ? kMsgStopAtValue : kMsgSkipValue;
    value = parsed;
    // The text is normalised to the parsed number, e.g. "  007 " becomes "7".
    text = std::to_string(parsed);
    return 0;
}

int CheckClockCycle(const std::string& text, int& cycle)
{
    std::int32_t value = 0;
    if (!ParseLong(text, value) || value <= 0)
        return kMsgClockCycle;
    cycle = value;
    return 0;
}

int CheckImporterDate(const std::string& text, const Metier_UserInterface_Text::CDateTimeAdaptor& adaptor,
                      Outils_Temps::CDateTime& date)
{
    // A copy with time display switched off, so the caller's adaptor keeps its settings.
    Metier_UserInterface_Text::CDateTimeAdaptor dateOnly(adaptor);
    dateOnly.SetShowTime(false);
    return dateOnly.Parse(text, date) ? 0 : kMsgDateValue;
}

int CheckImportStart(int kind, const std::string& source, const std::string& target, std::uint32_t skip,
                     std::uint32_t stopAt, const std::function<bool(int question)>& confirm)
{
    if (!PathExists(source))
        return kMsgImportSourceMissing;
    if (target.empty())
        return kMsgImportTargetEmpty;
    if (platform::IsSameFile(source, target))
        return kMsgTargetIsSource;
    // Without a confirm callback an existing target is always refused.
    if (PathExists(target) && !(confirm && confirm(kMsgImportTargetExists)))
        return -1;
    // Only for kind 3 with both bounds given: skip 10 with stop at 10 is refused, and 0 in either
    // bound skips the test.
    if (kind == 3 && skip != 0 && stopAt != 0 && skip >= stopAt)
        return kMsgInvalidPeriod;
    return 0;
}

} // namespace Application_Velmar
