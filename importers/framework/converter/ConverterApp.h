#pragma once

#include "common/console/ConsoleApp.h"
#include "importers/framework/converter/ConverterCommandLine.h"
#include "importers/framework/converter/ConverterInterfaces.h"
#include "importers/framework/converter/ConverterManager.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{
class WakeableReader;
}

namespace Application
{

// The main flow shared by the importers and exporters: command line, notifier, manager,
// command loop, and the wait for the job at the end. Each program gives its options, usage
// lines and manager.
class CConverterApp : public CConsoleApp
{
public:
    CConverterApp(int count, const char* const* arguments);
    ~CConverterApp() override;

    // 0 after a job done or stopped (or none started), -1 after a command-line error,
    // kExitJobFailed or kExitIncomplete otherwise; 128 + the signal when a quit signal ended
    // the program without a job to abandon.
    int Run() override;

    // Reads commands from `input` instead of the standard input (tests); its Wake ends the loop.
    void SetCommandInput(platform::WakeableReader* input) { m_commandInput = input; }

    bool ParseCommandLine(std::ostream& err);
    void ShowUsage(std::ostream& out) const;

    bool IsRemote() const { return m_common.remote; }
    bool IsAutostart() const { return m_common.autostart; }
    const std::string& GetInputPath() const { return m_inputPath; }
    const std::string& GetOutputPath() const { return m_outputPath; }

protected:
    virtual std::string_view ProgramName() const = 0;
    virtual std::vector<std::string> UsageLines() const = 0;
    virtual std::vector<std::string> OptionLines() const = 0;
    // The program's own options, after "/remote", "/autostart" and "/version".
    virtual bool ParseProgramOptions(CConverterCommandLine& line, std::ostream& err) = 0;
    // The program's manager on the notifier, with every option copied into it.
    virtual std::unique_ptr<CConverterManager> CreateManager(
        Communication_Interfaces::IConverterNotification& notifier) = 0;

    SConverterCommonOptions m_common;
    std::string m_inputPath;
    std::string m_outputPath;

private:
    platform::WakeableReader* m_commandInput = nullptr;
};

// The version block on standard error: in remote mode standard output is for protocol lines.
void PrintVersionOnStandardError();

}  // namespace Application
