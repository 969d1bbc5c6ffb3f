/*
 * Holds a converter's program arguments as a shrinking list. Each Take method finds an option by
 * whole, case-sensitive match anywhere in the list, and removes it with its value only once it is
 * accepted. ParseCommonOptions consumes /remote, /autostart and /version in that order, so a
 * program then parses its own options and finally takes the two paths from what remains.
 * WriteCommonUsage prints the matching help text around the lines each program supplies.
 */
#include "importers/framework/converter/ConverterCommandLine.h"

#include <algorithm>
#include <ostream>

namespace Application
{

const char* const kSyntaxError = "Error : command line syntax is not valid !";

// Case folding covers ASCII only: A to Z are lowered and every other byte compares as it is. So
// "ON" equals "on", but non-ASCII letters are not folded.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

CConverterCommandLine::CConverterCommandLine(const std::vector<std::string>& programArguments)
{
    // The first element is the program path and is dropped. An empty vector leaves no arguments at
    // all.
    if (!programArguments.empty())
        m_arguments.assign(programArguments.begin() + 1, programArguments.end());
}

int CConverterCommandLine::Find(std::string_view name) const
{
    // Only the first occurrence is found, so a repeated option stays in the list after one Take.
    auto it = std::find(m_arguments.begin(), m_arguments.end(), name);
    return it == m_arguments.end() ? -1 : static_cast<int>(it - m_arguments.begin());
}

bool CConverterCommandLine::TakeFlag(std::string_view name)
{
    const int index = Find(name);
    if (index < 0)
        return false;
    m_arguments.erase(m_arguments.begin() + index);
    return true;
}

CConverterCommandLine::EValue CConverterCommandLine::TakeValue(std::string_view name, std::string& value)
{
    const int index = Find(name);
    if (index < 0)
        return EValue::absent;
    // The option is the last argument, e.g. {"/x"} gives index 0 and size 1. Nothing is removed.
    if (static_cast<std::size_t>(index) + 1 >= m_arguments.size())
        return EValue::missing;
    value = m_arguments[index + 1];
    // Option and value go together, e.g. {"/x","v","in"} becomes {"in"}.
    m_arguments.erase(m_arguments.begin() + index, m_arguments.begin() + index + 2);
    return EValue::taken;
}

bool CConverterCommandLine::TakeOnOff(std::string_view name, bool& flag)
{
    const int index = Find(name);
    // An absent option is no error: the flag keeps the value it had.
    if (index < 0)
        return true;
    if (static_cast<std::size_t>(index) + 1 >= m_arguments.size())
        return false;
    const std::string& value = m_arguments[index + 1];
    if (EqualsNoCase(value, "on"))
        flag = true;
    else if (EqualsNoCase(value, "off"))
        flag = false;
    else
        return false;
    // Removal happens only after the value is accepted. A rejected or missing value leaves the
    // arguments in place.
    m_arguments.erase(m_arguments.begin() + index, m_arguments.begin() + index + 2);
    return true;
}

bool CConverterCommandLine::TakeInputOutput(std::string& input, std::string& output)
{
    // Any option still unconsumed makes the count differ from 2, so this fails. For that reason it
    // is called after all option parsing.
    if (m_arguments.size() != 2)
        return false;
    input = m_arguments[0];
    output = m_arguments[1];
    m_arguments.clear();
    return true;
}

bool ParseCommonOptions(CConverterCommandLine& line, SConverterCommonOptions& options, std::ostream& err,
                        const std::function<void(bool remote)>& printVersion)
{
    if (line.TakeFlag("/remote"))
        options.remote = true;
    // A missing or unrecognised /autostart value is the only failure this function reports.
    if (!line.TakeOnOff("/autostart", options.autostart))
    {
        err << kSyntaxError << '\n' << std::flush;
        return false;
    }
    // /version is removed even without a printer. The printer gets the remote setting already
    // read, because /remote is taken first.
    if (line.TakeFlag("/version") && printVersion)
        printVersion(options.remote);
    return true;
}

void WriteCommonUsage(std::ostream& out, std::string_view programName, const std::vector<std::string>& usageLines,
                      const std::vector<std::string>& programLines)
{
    for (const std::string& line : usageLines)
        out << line << '\n';
    out << '\n';
    out << "  /remote : remote mode must be used when " << programName << " is embeded into an\n";
    out << "            external application. Default is interactive mode.\n";
    out << "  /autostart : if autostart is on (default) the process start immediately, if\n";
    out << "               off, user must type the start command to start the process.\n";
    out << "  /version : display version informations about this application.\n";
    for (const std::string& line : programLines)
        out << line << '\n';
    out << "  input : input file name.\n";
    out << "  output : output file name.\n";
    out << std::flush;
}

}  // namespace Application
