// Test program for the command loop: a console program with one worker, in the shape of the
// suite's converters. Commands: "start" (worker waits for "stop", at most 20 s), "run" (worker
// ends at once), "stop". The worker ends the command loop when its job is done.

#include "common/console/CommandInterpreter.h"
#include "common/console/ConsoleApp.h"
#include "common/console/RemoteProcessNotifier.h"
#include "common/console/Thread.h"
#include "platform/Event.h"
#include "platform/StandardInput.h"

#include <chrono>
#include <string>

namespace {

using Communication_Processus::CRemoteProcessNotifier;

class CWorker : public Outils::CThread {
public:
    ~CWorker() override { Terminate(); }

    bool m_waitForStop = true;
    // Set once "worker running" is out, so the transcript's order does not depend on scheduling.
    platform::Event m_running;

    int Run() override
    {
        CRemoteProcessNotifier::SendLine({"worker", "running"});
        m_running.Set();
        if (m_waitForStop) {
            const bool stopped = m_stopEvent.Wait(std::chrono::seconds(20));
            CRemoteProcessNotifier::SendLine({"worker", stopped ? "stopped" : "timeout"});
        }
        CRemoteProcessNotifier::SendLine({"progress", "100.000000"});
        platform::CloseStandardInput();
        return 0;
    }

    bool Stop() override
    {
        m_stopEvent.Set();
        platform::YieldThread();
        return CThread::Stop();
    }

private:
    platform::Event m_stopEvent;
};

class CChildApp : public Application::CConsoleApp {
public:
    using CConsoleApp::CConsoleApp;

    int Run() override
    {
        const bool remote = FindArgument(m_arguments, "/remote") >= 0;
        Application::CCommandInterpreter interpreter(!remote);
        interpreter.AddCommand("start", "start the worker", &CChildApp::OnStart, this);
        interpreter.AddCommand("run", "run a short job", &CChildApp::OnRun, this);
        interpreter.AddCommand("stop", "stop the worker", &CChildApp::OnStop, this);
        interpreter.Run();
        m_worker.Terminate();
        CRemoteProcessNotifier::SendLine({"loop", "ended"});
        return 0;
    }

private:
    static int OnStart(void* context, int, const char* const*)
    {
        auto* app = static_cast<CChildApp*>(context);
        CRemoteProcessNotifier::SendLine({"command", "start"});
        if (!app->m_worker.IsRunning()) {
            app->m_worker.m_waitForStop = true;
            app->m_worker.Start();
            app->m_worker.m_running.Wait(std::chrono::seconds(20));
        }
        return 0;
    }

    static int OnRun(void* context, int, const char* const*)
    {
        auto* app = static_cast<CChildApp*>(context);
        CRemoteProcessNotifier::SendLine({"command", "run"});
        if (!app->m_worker.IsRunning()) {
            app->m_worker.m_waitForStop = false;
            app->m_worker.Start();
            app->m_worker.m_running.Wait(std::chrono::seconds(20));
        }
        return 0;
    }

    static int OnStop(void* context, int, const char* const*)
    {
        auto* app = static_cast<CChildApp*>(context);
        CRemoteProcessNotifier::SendLine({"command", "stop"});
        app->m_worker.Stop();
        return 0;
    }

    CWorker m_worker;
};

} // namespace

int main(int argc, char** argv)
{
    CChildApp app(argc, argv);
    return app.Run();
}
