#include "engine/app/KalfusApp.h"

#include "common/console/CommandInterpreter.h"
#include "engine/app/KalfusCommandHandler.h"
#include "engine/manager/KalfusManager.h"
#include "engine/manager/KalfusRemoteNotifier.h"
#include "platform/QuitSignal.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

namespace Application_Kalfus {

namespace {

void WriteText(std::FILE* stream, const char* text)
{
    std::fputs(text, stream);
    std::fflush(stream);
}

std::string SignalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal " + std::to_string(signal);
    }
}

} // namespace

CKalfusApp::CKalfusApp(int count, const char* const* arguments) : CConsoleApp(count, arguments) {}

bool CKalfusApp::ParseCommandLine()
{
    std::vector<std::string> arguments = m_arguments;
    if (!arguments.empty())
        arguments.erase(arguments.begin());

    const int remote = FindArgument(arguments, "/remote");
    if (remote >= 0) {
        m_remote = true;
        arguments.erase(arguments.begin() + remote);
    }
    const int version = FindArgument(arguments, "/version");
    if (version >= 0) {
        arguments.erase(arguments.begin() + version);
        PrintVersion();
    }
    if (arguments.size() == 1) {
        m_parametersPath = arguments.front();
        return true;
    }
    if (arguments.empty())
        WriteText(stderr, "Error : parameters file name is missing !\n");
    else
        WriteText(stderr, "Error : command line syntax is not valid !\n");
    return false;
}

void CKalfusApp::ShowUsage()
{
    WriteText(stdout, "Usage : Kalfus [/remote] parameters.dat\n"
                      "\n"
                      "  /remote : remote mode must be used when Kalfus is embeded into an external\n"
                      "            application. Default is interactive mode.\n"
                      "  /version : display version informations about this application.\n"
                      "  parameters.dat : file containing the processing parameters.\n");
}

int CKalfusApp::Run()
{
    if (!ParseCommandLine()) {
        ShowUsage();
        return -1;
    }
    CKalfusRemoteNotifier notifier;
    CKalfusManager manager(&notifier, m_parametersPath);
    manager.GetWorker().SetRemote(m_remote);
    bool abandon = false;
    {
        Application::CCommandInterpreter interpreter(!m_remote);
        CKalfusCommandHandler handler(interpreter, manager);
        handler.RegisterCommands();
        interpreter.Run();
        abandon = handler.IsQuitRequested();
    }
    // "quit" and "exit" abandon a running job; the end of the input does not: a batch run
    // whose input closes after "start" gets its job done.
    // A quit signal while the job runs on after the loop abandons it as "quit" does.
    while (!abandon && manager.IsJobRunning()) {
        if (platform::QuitSignal() != 0)
            abandon = true;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A job past its point of no return refuses the stop and ends as it would have.
    if (abandon && manager.StopJob()) {
        // Once the stop is taken: the line tells that the job will end as abandoned.
        if (const int signal = platform::QuitSignal(); signal != 0)
            notifier.OnMessage(Communication_Interfaces::kLevelWarning, 0,
                               "Simulation interrupted on request (" + SignalName(signal) + ")");
    }
    manager.WaitForJob();
    const int result = manager.GetResult();
    // Ended by a signal with no job started: the shell's convention. A job's end is its own.
    if (result == 0 && platform::QuitSignal() != 0 && !manager.HasStartedJob())
        return 128 + platform::QuitSignal();
    return result;
}

} // namespace Application_Kalfus
