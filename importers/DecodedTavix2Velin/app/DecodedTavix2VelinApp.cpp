/*
 * Reads the decoded log importer's own options from the command line and builds its manager. "/e"
 * is required and read leniently as an integer, "/cycle" must hold an unsigned number, and "/utc"
 * is an optional date. Each error writes a message to err and refuses the line. The settings
 * gathered here are copied into the manager, together with the input and output paths, when
 * CreateManager runs.
 */
#include "importers/DecodedTavix2Velin/app/DecodedTavix2VelinApp.h"

#include "common/types/NumberParsers.h"
#include "importers/DecodedTavix2Velin/app/DecodedTavix2VelinManager.h"

#include <climits>
#include <ostream>

namespace Application_DecodedTavix2Velin
{

int ReadEquipmentCode(const std::string& text)
{
    std::size_t i = 0;
    // Leading spaces and tabs are skipped.
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // Clamping at INT_MAX + 1 keeps the long long from overflowing on long digit runs and
        // leaves room for INT_MIN: "-2147483648" and "-99999999999" both give INT_MIN,
        // "99999999999" gives INT_MAX, "12ab" gives 12 and "abc" gives 0.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

bool ReadUtcDate(const std::string& text, SUtcDate& date)
{
    // Only the length is checked; the year is read from characters 0 to 3, the month from 5 and 6,
    // and the day from 8 and 9.
    if (text.size() != 10)
        return false;
    std::int32_t year = 0, month = 0, day = 0;
    if (!ParseLong(std::string_view(text).substr(0, 4), year) || !ParseLong(std::string_view(text).substr(5, 2), month) ||
        !ParseLong(std::string_view(text).substr(8, 2), day))
        return false;
    // Through the unsigned cast, a negative month or day becomes larger than 12 or 31 and is
    // refused; zero passes, and the year is not bounded here.
    if (static_cast<std::uint32_t>(month) > 12 || static_cast<std::uint32_t>(day) > 31)
        return false;
    date = SUtcDate{year, month, day};
    return true;
}

std::vector<std::string> CDecodedTavix2VelinApp::UsageLines() const
{
    return {"Usage : DecodedTavix2Velin [/remote] [/autostart {off|on}] /e nn",
            "        /utc yyyy-mm-dd [/cycle cc] input output"};
}

std::vector<std::string> CDecodedTavix2VelinApp::OptionLines() const
{
    return {"  /e : specifies the code of the equipment type (1=TOLBRIN 90, 2=TOLBRIN 120,",
            "       3=VEXA, 4= IMU 90, 5= IMU 120, 6= SELKOR, 7= FYRDAL, 8= TAVIX II 3IO,",
            "       9= TAVIX II 7IO, 10= NOCTIRA, 11= TAVIX II SUBSEA, 12= FYRDAL SUBSEA,",
            "       13= GALVERN, 14= SKELDA).",
            "  /utc yyyy-mm-dd : define the date for the first UTC frame.",
            "  /cycle vv : Change the value of the clock cycle of the INS (default value",
            "              is 86400 s)."};
}

bool CDecodedTavix2VelinApp::ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err)
{
    using EValue = Application::CConverterCommandLine::EValue;
    std::string value;

    // absent and missing each refuse the line with their own message; only taken fills the
    // equipment code.
    switch (line.TakeValue("/e", value))
    {
    case EValue::absent:
        err << "Error : equipment type is mandatory !\n" << std::flush;
        return false;
    case EValue::missing:
        err << Application::kSyntaxError << '\n' << std::flush;
        return false;
    case EValue::taken:
        m_settings.equipmentCode = ReadEquipmentCode(value);
        break;
    }

    // A value that does not read stays on the line with its option, so the paths do not
    // count out; the command line is refused either way.
    const int cycleAt = line.Find("/cycle");
    if (cycleAt >= 0)
    {
        const auto& arguments = line.Remaining();
        // Find gives the option's index among the remaining arguments, so its value is the next
        // one; with none left, the line is refused.
        if (static_cast<std::size_t>(cycleAt) + 1 >= arguments.size())
        {
            err << Application::kSyntaxError << '\n' << std::flush;
            return false;
        }
        std::uint32_t cycle = 0;
        if (!ParseUnsignedLong(arguments[static_cast<std::size_t>(cycleAt) + 1], cycle))
        {
            err << "Error : invalid clock cycle value !\n" << Application::kSyntaxError << '\n' << std::flush;
            return false;
        }
        // Only now, with the value known to read, are the option and its value taken off the line.
        line.TakeValue("/cycle", value);
        m_settings.cycleSeconds = cycle;
    }

    // "/utc" may be left out, and firstUtcDateGiven then stays false.
    switch (line.TakeValue("/utc", value))
    {
    case EValue::absent:
        break;
    case EValue::missing:
        err << Application::kSyntaxError << '\n' << std::flush;
        return false;
    case EValue::taken:
        if (!ReadUtcDate(value, m_settings.firstUtcDate))
        {
            err << "Error : please enter a valid utc date !\n" << std::flush;
            return false;
        }
        m_settings.firstUtcDateGiven = true;
        break;
    }
    return true;
}

std::unique_ptr<Application::CConverterManager> CDecodedTavix2VelinApp::CreateManager(
    Communication_Interfaces::IConverterNotification& notifier)
{
    auto manager = std::make_unique<CDecodedTavix2VelinManager>(notifier);
    // A copy, so the paths added here stay out of m_settings while the manager gets settings
    // complete with them.
    SDecodedTavix2VelinSettings settings = m_settings;
    settings.inputPath = m_inputPath;
    settings.outputPath = m_outputPath;
    manager->SetSettings(settings);
    return manager;
}

}  // namespace Application_DecodedTavix2Velin
