#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace Application
{

// The arguments of a converter still to be read: options are found anywhere (whole,
// case-sensitive match) and removed with their value once accepted.
class CConverterCommandLine
{
public:
    // Every argument, the program path first (it is dropped).
    explicit CConverterCommandLine(const std::vector<std::string>& programArguments);

    int Find(std::string_view name) const;
    // Removes the option when present; true when it was.
    bool TakeFlag(std::string_view name);

    enum class EValue
    {
        absent,   // the option is not on the line
        missing,  // the option is the last argument; it is left in place
        taken,    // option and value removed, value returned
    };
    EValue TakeValue(std::string_view name, std::string& value);

    // "on"/"off" in any case. Absent leaves the flag; false (nothing removed) for a missing
    // or other value.
    bool TakeOnOff(std::string_view name, bool& flag);

    // Exactly two arguments left: input path then output path.
    bool TakeInputOutput(std::string& input, std::string& output);

    const std::vector<std::string>& Remaining() const { return m_arguments; }

private:
    std::vector<std::string> m_arguments;
};

bool EqualsNoCase(std::string_view a, std::string_view b);

extern const char* const kSyntaxError;  // "Error : command line syntax is not valid !"

// Options every converter has. The version block is printed when "/version" is met.
struct SConverterCommonOptions
{
    bool remote = false;
    bool autostart = true;
};

// Steps common to every converter before its own options: "/remote", "/autostart",
// "/version". Writes the failure message (and a line break) on err.
bool ParseCommonOptions(CConverterCommandLine& line, SConverterCommonOptions& options, std::ostream& err,
                        const std::function<void(bool remote)>& printVersion);

// The common lines of the usage text; programLines go between "/version" and the paths.
void WriteCommonUsage(std::ostream& out, std::string_view programName, const std::vector<std::string>& usageLines,
                      const std::vector<std::string>& programLines);

}  // namespace Application
