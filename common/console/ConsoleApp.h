#pragma once

#include <string>
#include <vector>

namespace Application {

// Base of every console program's application object. main() builds the subclass with its
// arguments, calls Run and returns its result as the exit code:
//
//     int main(int argc, char** argv) { CMyApp app(argc, argv); return app.Run(); }
//
// The constructor makes writes to a closed pipe fail instead of killing the process, so a
// parent that goes away does not take the program down in the middle of its job; so do writes
// past the file-size limit (reported as a full disk would be). It opens
// /dev/null on a closed standard stream, so that no file takes its place, and turns SIGINT and
// SIGTERM into the command "quit" of the program's command loop (platform/QuitSignal.h).
class CConsoleApp {
public:
    CConsoleApp(int count, const char* const* arguments);
    virtual ~CConsoleApp();
    CConsoleApp(const CConsoleApp&) = delete;
    CConsoleApp& operator=(const CConsoleApp&) = delete;

    // The program's main flow; the base returns 0.
    virtual int Run();

    // Index of the first argument equal to `text` (exact, case-sensitive), -1 when none.
    static int FindArgument(const std::vector<std::string>& arguments, const std::string& text);

    // Writes the version block on standard output: an empty line, seven labelled lines, an
    // empty line. Missing texts print as empty values.
    static void PrintVersion();

    // Every command-line argument in order, the program path first.
    const std::vector<std::string>& GetArguments() const { return m_arguments; }

protected:
    std::vector<std::string> m_arguments;
};

} // namespace Application
