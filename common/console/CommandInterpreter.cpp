/*
 * Reads lines from a wakeable input, splits them into words and hands the first word's callback
 * argc/argv-style arguments. Run loops until quit; ReadLine buffers partial reads in m_pending
 * until a whole line is there and treats end of input differently in interactive and
 * non-interactive mode. "quit" and "help" are built in, and AddCommand can replace them.
 */
#include "common/console/CommandInterpreter.h"

#include "common/console/WordSplitter.h"
#include "platform/QuitSignal.h"
#include "platform/StandardInput.h"

#include <cstdio>

namespace Application {

namespace {

void WriteAndFlush(std::FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

} // namespace

CCommandInterpreter::CCommandInterpreter(bool interactive)
    : CCommandInterpreter(interactive, platform::StandardInput())
{
}

CCommandInterpreter::CCommandInterpreter(bool interactive, platform::WakeableReader& input)
    : m_interactive(interactive), m_input(input)
{
    // Passing this as context lets static member functions reach the interpreter through the plain
    // callback signature.
    AddCommand("quit", "quit this application", &CCommandInterpreter::OnQuit, this);
    AddCommand("help", "display list of commands", &CCommandInterpreter::OnHelp, this);
}

CCommandInterpreter::~CCommandInterpreter() = default;

void CCommandInterpreter::AddCommand(const std::string& name, const std::string& help,
                                     CommandCallback callback, void* context)
{
    // Re-adding a name replaces its help and callback in place, keeping its position in the help
    // list.
    for (auto& entry : m_commands) {
        if (entry.name == name) {
            entry.help = help;
            entry.callback = std::move(callback);
            entry.context = context;
            return;
        }
    }
    m_commands.push_back({name, help, std::move(callback), context});
}

std::string CCommandInterpreter::ReadLine()
{
    char buffer[kMaxLine];
    while (!m_pending.HasLine()) {
        // An interactive reader stops once input has ended; a non-interactive one once quit is
        // set, which a read of zero or less also does.
        if (m_interactive ? m_inputEnded : m_quit)
            return {};
        const long n = m_input.Read(buffer, sizeof buffer);
        if (n > 0) {
            m_pending.Append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        // Without a terminal, end of input or a failed read ends the loop and drops any unfinished
        // line.
        if (!m_interactive) {
            m_quit = true;
            return {};
        }
        m_inputEnded = true;
        // A typed last line without line end still counts; a woken or failed read drops it.
        std::string partial = m_pending.TakePartial();
        return n == 0 ? partial : std::string();
    }
    return m_pending.TakeLine();
}

int CCommandInterpreter::Run()
{
    if (m_inputEnded)
        return 0;
    while (!m_quit) {
        if (m_interactive)
            WriteAndFlush(stdout, "\r\n? ");
        std::string line = ReadLine();
        // A quit signal ended the read: it counts as the command "quit" (the program's own).
        if (platform::QuitSignal() != 0) {
            ExecuteLine("quit");
            m_quit = true;
            break;
        }
        // An over-long line is cut to kMaxLine first, which also drops its line end.
        if (line.size() > kMaxLine)
            line.resize(kMaxLine);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ExecuteLine(line);
        // After the final unterminated line has run, the loop ends instead of prompting again.
        if (m_interactive && m_inputEnded)
            break;
    }
    return 0;
}

void CCommandInterpreter::ExecuteLine(const std::string& line)
{
    std::vector<std::string> words;
    if (!SplitCommandLine(line, words)) {
        WriteAndFlush(stderr, "syntax error on command line\n");
        return;
    }
    if (!words.empty())
        Dispatch(words);
}

void CCommandInterpreter::Dispatch(const std::vector<std::string>& words)
{
    std::vector<const char*> pointers;
    pointers.reserve(words.size() + 1);
    for (const auto& word : words)
        pointers.push_back(word.c_str());
    // A null entry after the words mirrors argv, so a callback may walk the array to its end.
    pointers.push_back(nullptr);
    for (const auto& entry : m_commands) {
        if (entry.name == words.front()) {
            // A command registered with an empty callback is accepted and does nothing.
            if (entry.callback)
                entry.callback(entry.context, static_cast<int>(words.size()), pointers.data());
            return;
        }
    }
    WriteAndFlush(stderr, "'" + words.front() + "' is not a valid command.\n");
}

int CCommandInterpreter::ListCommands()
{
    std::string text;
    for (const auto& entry : m_commands)
        text += entry.name + " :\t" + entry.help + "\n";
    WriteAndFlush(stdout, text);
    return 0;
}

int CCommandInterpreter::OnQuit(void* context, int, const char* const*)
{
    static_cast<CCommandInterpreter*>(context)->SetQuit();
    return 0;
}

int CCommandInterpreter::OnHelp(void* context, int, const char* const*)
{
    return static_cast<CCommandInterpreter*>(context)->ListCommands();
}

} // namespace Application
