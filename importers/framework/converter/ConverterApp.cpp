/*
 * Runs one converter program from its command line to its exit code. Run parses the common options
 * and then the program's own, builds a remote or interactive notifier, and lets the program create
 * its manager on that notifier. It then registers the commands and runs the command loop, starting
 * the job first when asked to. When the loop ends, it waits for the job through the manager,
 * reports an output that a quit left incomplete, and turns the job result, a quit signal or the
 * loop result into the exit code.
 */
#include "importers/framework/converter/ConverterApp.h"

#include "common/console/CommandInterpreter.h"
#include "common/console/VersionInfo.h"
#include "importers/framework/converter/ConverterCommandHandler.h"
#include "importers/framework/converter/ConverterNotifiers.h"
#include "importers/framework/converter/StopReport.h"
#include "platform/QuitSignal.h"
#include "platform/StandardInput.h"

#include <cstdio>
#include <iostream>

namespace Application
{

CConverterApp::CConverterApp(int count, const char* const* arguments) : CConsoleApp(count, arguments) {}

CConverterApp::~CConverterApp() = default;

bool CConverterApp::ParseCommandLine(std::ostream& err)
{
    CConverterCommandLine line(m_arguments);
    // In remote mode standard output carries protocol lines, so the version goes to standard error
    // there.
    auto printVersion = [](bool remote) {
        if (remote)
            PrintVersionOnStandardError();
        else
            CConsoleApp::PrintVersion();
    };
    // The common options are parsed first and the program's own options next; the input and output
    // paths must then be taken, or the syntax error is printed.
    if (!ParseCommonOptions(line, m_common, err, printVersion) || !ParseProgramOptions(line, err))
        return false;
    if (!line.TakeInputOutput(m_inputPath, m_outputPath))
    {
        err << kSyntaxError << '\n' << std::flush;
        return false;
    }
    return true;
}

void CConverterApp::ShowUsage(std::ostream& out) const
{
    WriteCommonUsage(out, ProgramName(), UsageLines(), OptionLines());
}

int CConverterApp::Run()
{
    if (!ParseCommandLine(std::cerr))
    {
        // Usage follows the same split between the two streams as the version text.
        ShowUsage(m_common.remote ? std::cerr : std::cout);
        return -1;
    }

    // The notifier is declared before the manager built on it. Locals are destroyed in reverse
    // order, so it outlives both the manager and the handler.
    std::unique_ptr<Communication_Interfaces::IConverterNotification> notifier;
    if (m_common.remote)
        notifier = std::make_unique<CConverterRemoteNotifier>();
    else
        notifier = std::make_unique<CConverterInteractiveNotifier>();

    std::unique_ptr<CConverterManager> manager = CreateManager(*notifier);
    manager->SetJobFiles(m_inputPath, m_outputPath);
    std::unique_ptr<CCommandInterpreter> interpreter =
        m_commandInput ? std::make_unique<CCommandInterpreter>(!m_common.remote, *m_commandInput)
                       : std::make_unique<CCommandInterpreter>(!m_common.remote);
    CConverterCommandHandler handler(*interpreter, *manager);
    handler.RegisterCommands();
    if (m_commandInput)
    {
        platform::WakeableReader* input = m_commandInput;
        // Waking the command input when the job ends lets the loop return without more input; the
        // pointer is copied into the lambda.
        manager->SetEndOfJob([input] { input->Wake(); });
    }

    if (m_common.autostart)
        manager->Start();
    const int loopResult = interpreter->Run();

    // The end of the command input is no request to abandon the job: only "quit" and
    // "exit" stop it, and then the output is reported as incomplete.
    const int jobResult = manager->Finish(handler.IsQuitRequested());
    // Normally the worker said what the output holds before its progress 100; here only when it
    // had ended just before the quit arrived. A cancelled job has said it.
    if (jobResult == kExitIncomplete && !manager->HasReportedInterruption())
    {
        // A job that completed gets the stop-after-last-record message at level 0. Any other
        // result except cancelled gets the interrupted message at level 1, and a cancelled job
        // adds nothing.
        const EJobResult result = manager->GetJobResult();
        if (result == EJobResult::completed)
            notifier->OnMessage(0, StoppedAfterLastRecordText(m_outputPath).c_str());
        else if (result != EJobResult::cancelled)
            notifier->OnMessage(1, kProcessInterruptedText);
    }
    // A job's exit code takes precedence over both the signal and the loop result.
    if (jobResult != 0)
        return jobResult;
    // Ended by a signal with no job under way: the shell's convention.
    if (const int signal = platform::QuitSignal(); signal != 0)
        return 128 + signal;
    return loopResult;
}

void PrintVersionOnStandardError()
{
    CVersionInfo info;
    info.Load();
    // The block starts and ends with a blank line and goes out in a single write, flushed at once.
    std::string text = "\n";
    text += "File description: " + info.GetFileDescription() + "\n";
    text += "File version: " + info.GetFileVersion() + "\n";
    text += "Build number: " + info.GetBuildNumber() + "\n";
    text += "Released: " + info.GetBuildReleaseDate() + "\n";
    text += "Product: " + info.GetProductName() + "\n";
    text += "Product version: " + info.GetProductVersion() + "\n";
    text += "Copyright: " + info.GetLegalCopyright() + "\n\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace Application
