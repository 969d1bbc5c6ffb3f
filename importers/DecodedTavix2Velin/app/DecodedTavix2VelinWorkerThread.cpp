/*
 * Runs one conversion of a decoded log into a velin file on the worker thread. It loads the
 * configuration, opens the input and detects its generation, then feeds each line in turn to a
 * generator set up with the equipment code, first UTC date and clock cycle. Progress goes to the
 * notifier at most once per interval, and the generator's Finish gives the job's result.
 */
#include "importers/DecodedTavix2Velin/app/DecodedTavix2VelinWorkerThread.h"

#include "common/time/DateTime.h"
#include "importers/DecodedTavix2Velin/app/DecodedTavix2VelinCnfConfigFile.h"
#include "importers/DecodedTavix2Velin/file/DecodedTavixFile.h"
#include "importers/DecodedTavix2Velin/generator/VelinGenerator.h"
#include "platform/ModulePath.h"

#include <cerrno>
#include <chrono>
#include <cstring>

namespace Application_DecodedTavix2Velin
{
using Application::EJobResult;

namespace
{
std::uint64_t NowMs()
{
    using namespace std::chrono;
    // The steady clock never goes back, so the interval test in the loop stays meaningful.
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The first UTC frame's date at 00:00:00.0; invalid when the typed date names no day.
Outils_Temps::CDateTime FirstUtcDate(const SUtcDate& date)
{
    Outils_Temps::CDateTime result;
    // A negative value or a year above the uint16_t range leaves the default-constructed date;
    // month and day are not checked further here.
    if (date.year < 0 || date.year > 0xFFFF || date.month < 0 || date.day < 0)
        return result;
    result.SetDateTime(static_cast<std::uint16_t>(date.year), static_cast<std::uint16_t>(date.month),
                       static_cast<std::uint16_t>(date.day), 0, 0, 0);
    return result;
}
}  // namespace

EJobResult CDecodedTavix2VelinWorkerThread::RunJob()
{
    const std::string configurationPath =
        m_configurationPath.empty() ? platform::ConfigFilePath() : m_configurationPath;
    return RunDecodedTavixConversion(m_settings, configurationPath, m_notifier);
}

EJobResult RunDecodedTavixConversion(const SDecodedTavix2VelinSettings& settings, const std::string& configurationPath,
                                     Communication_Interfaces::IConverterNotification& notifier)
{
    Application_DecodedTavix2Velin_Configuration::CDecodedTavix2VelinCnfConfigFile configuration;
    configuration.Load(configurationPath);  // a missing file leaves the defaults
    configuration.SetProblemHandler([&notifier](const std::string& text) { notifier.OnMessage(1, text.c_str()); });

    std::uint64_t lastReport = NowMs();
    Persistance_DecodedTavix::CDecodedTavixFile input;
    if (!input.Open(settings.inputPath))
    {
        // errno is read at once, before any other call can change it.
        const std::string reason = std::strerror(errno);
        notifier.OnMessage(2, ("Failed to open input file: " + reason).c_str());
        return EJobResult::failed;
    }
    const std::int64_t length = input.GetLength();

    int generation = 0;
    if (!input.DetectGeneration(generation, configuration.m_general->m_framesToDetectVersion->GetLong()))
    {
        notifier.OnMessage(2, "Failed to detect the INS generation");
        return EJobResult::failed;
    }
    // Any other generation value passes without a message.
    if (generation == 1)
        notifier.OnMessage(0, "INS generation II detected");
    else if (generation == 2)
        notifier.OnMessage(0, "INS generation III detected");

    CVelinGenerator generator(configuration, notifier, generation, static_cast<std::uint8_t>(settings.equipmentCode));
    // Without "/utc", the generator is told that its start date is only assumed.
    generator.SetStartDateAssumed(!settings.firstUtcDateGiven);
    if (!generator.Init(input, settings.outputPath, FirstUtcDate(settings.firstUtcDate),
                        static_cast<double>(settings.cycleSeconds)))
        return EJobResult::failed;

    char line[Persistance_DecodedTavix::CDecodedTavixFile::kLineBufferSize];
    std::size_t lineLength = 0;
    std::uint64_t lineNumber = 0;
    bool completed = true;
    // A false ReadLine ends the loop and leaves completed true; only a line the generator refuses
    // marks the run as failed.
    while (input.ReadLine(line, lineLength))
    {
        ++lineNumber;
        if (!generator.DecodeLine(line, lineLength, lineNumber))
        {
            completed = false;
            break;
        }
        const std::uint64_t now = NowMs();
        if (now - lastReport > Application::kImporterProgressIntervalMs)
        {
            lastReport = now;
            // A length of zero or less is passed as 0.
            notifier.OnProgress(Application::InputPercentage(input.GetPosition(),
                                                             length > 0 ? static_cast<std::uint64_t>(length) : 0));
        }
    }
    // Finish receives the outcome of the loop and returns the job's result.
    return generator.Finish(completed ? EJobResult::completed : EJobResult::failed);
}

}  // namespace Application_DecodedTavix2Velin
