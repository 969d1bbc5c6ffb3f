#pragma once

#include "common/console/ConsoleApp.h"

#include <string>

namespace Application_Kalfus {

// The Kalfus program: "Kalfus [/remote] parameters.dat". It waits for command words on its
// standard input and reports progress and messages as protocol lines on standard output.
class CKalfusApp : public Application::CConsoleApp {
public:
    CKalfusApp(int count, const char* const* arguments);

    // True when the line names exactly one parameters file; sets the remote flag and the path.
    // Errors go to standard error.
    bool ParseCommandLine();
    static void ShowUsage();

    // Exit code: -1 after a command-line error; else the job's outcome (0 when it completed
    // or when no job was started, non-zero when it failed or was abandoned).
    int Run() override;

    bool IsRemote() const { return m_remote; }
    const std::string& GetParametersPath() const { return m_parametersPath; }

private:
    bool m_remote = false;
    std::string m_parametersPath;
};

} // namespace Application_Kalfus
