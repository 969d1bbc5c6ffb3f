#pragma once

#include "common/console/LineAssembler.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class WakeableReader;
}

namespace Application {

// A command's action: (context, word count, words). The first word is the command itself, so a
// command without arguments gets a count of 1. The result is ignored by the loop.
using CommandCallback = std::function<int(void* context, int count, const char* const* words)>;

struct S_commandEntry {
    std::string name; // compared exactly, case-sensitive
    std::string help;
    CommandCallback callback;
    void* context = nullptr;
};

// The command loop of a console program. Lines come from standard input; the first word of a
// line selects a registered command. Interactive mode shows the prompt "\r\n? " before each
// line; remote mode (a parent process writes the commands into a pipe) shows nothing.
//
// The loop ends when the quit flag is set (built-in "quit", a program's own quit command, the
// end or failure of standard input in remote mode) or, interactively, at the end of input.
// A quit signal (platform/QuitSignal.h) runs the registered "quit" and ends the loop.
// A worker thread ends it by calling platform::CloseStandardInput(), which wakes the pending
// read in both modes.
//
// Unknown commands and malformed lines are reported on standard error; the loop goes on.
//
// A program's main flow, with its worker (an Outils::CThread) owned by the application:
//
//     CCommandInterpreter interpreter(FindArgument(args, "/remote") < 0);
//     interpreter.AddCommand("start", "start the job", &CMyApp::OnStart, this);
//     interpreter.AddCommand("stop", "stop the job", &CMyApp::OnStop, this);
//     interpreter.Run();
//     m_worker.Terminate(); // the job never outlives the loop
//
// and at the end of the worker's job: notify progress 100, then platform::CloseStandardInput().
class CCommandInterpreter {
public:
    // Longest command line taken into account; the rest of a longer line is ignored.
    static constexpr std::size_t kMaxLine = 1024;

    // Reads the process's standard input.
    explicit CCommandInterpreter(bool interactive);
    // Reads `input` instead (tests, other descriptors).
    CCommandInterpreter(bool interactive, platform::WakeableReader& input);
    virtual ~CCommandInterpreter();
    CCommandInterpreter(const CCommandInterpreter&) = delete;
    CCommandInterpreter& operator=(const CCommandInterpreter&) = delete;

    // Registers a command; an existing name keeps its place and takes the new help text,
    // callback and context (a program overrides "quit" this way).
    void AddCommand(const std::string& name, const std::string& help, CommandCallback callback,
                    void* context);

    // The command loop; returns 0 when it ends. Called once, after the commands are registered.
    int Run();

    // One command line without its line end. In remote mode an empty line is returned (and the
    // quit flag set) when the input ends or fails before a line end: a last line without line
    // end is never returned. Interactively such a last line is returned and the input is marked
    // as ended.
    std::string ReadLine();

    // Writes "name :\thelp" for every command in table order on standard output; returns 0.
    int ListCommands();

    // Runs one already cut line: dispatches its words, or reports a syntax error.
    void ExecuteLine(const std::string& line);

    // Built-in "quit": sets the quit flag of the interpreter given as context.
    static int OnQuit(void* context, int count, const char* const* words);
    // Built-in "help": lists the commands of the interpreter given as context.
    static int OnHelp(void* context, int count, const char* const* words);

    void SetQuit() { m_quit = true; }
    bool IsQuit() const { return m_quit; }
    bool IsInteractive() const { return m_interactive; }
    const std::vector<S_commandEntry>& GetCommands() const { return m_commands; }

private:
    void Dispatch(const std::vector<std::string>& words);

    std::vector<S_commandEntry> m_commands;
    bool m_quit = false;
    bool m_interactive;
    bool m_inputEnded = false;
    platform::WakeableReader& m_input;
    CLineAssembler m_pending{kMaxLine};
};

} // namespace Application
