/*
 * Binds the converter's console commands to a command interpreter. RegisterCommands adds start,
 * stop, quit and exit with the handler as context, and adds a help listing on standard error when
 * the interpreter is not interactive. The static callbacks cast the context back and check the
 * word count. They forward start and stop to the control interface, whose answer becomes the
 * command's result. Quit and exit set the remembered quit flag and ask the interpreter to end its
 * loop. Because `this` is the callbacks' context, the handler must stay alive as long as the
 * interpreter can call them.
 */
#include "importers/framework/converter/ConverterCommandHandler.h"

#include <cstdio>
#include <string>

namespace Application
{
namespace
{
void WriteError(const char* text)
{
    std::fputs(text, stderr);
    std::fflush(stderr);
}

// The listing of "help" on standard error: in remote mode standard output carries
// protocol lines only.
int ListOnStandardError(void* context, int, const char* const*)
{
    // The context here is the interpreter itself, as registered in RegisterCommands. The whole
    // listing is built first and written in one call.
    auto* interpreter = static_cast<CCommandInterpreter*>(context);
    std::string text;
    for (const S_commandEntry& entry : interpreter->GetCommands())
        text += entry.name + " :\t" + entry.help + "\n";
    WriteError(text.c_str());
    return 0;
}
}  // namespace

CConverterCommandHandler::CConverterCommandHandler(CCommandInterpreter& interpreter,
                                                   Communication_Interfaces::IConverterControl& control)
    : m_interpreter(interpreter), m_control(control)
{
}

void CConverterCommandHandler::RegisterCommands()
{
    m_interpreter.AddCommand("start", "Start the process", &CConverterCommandHandler::OnStart, this);
    m_interpreter.AddCommand("stop", "Stop the process", &CConverterCommandHandler::OnStop, this);
    m_interpreter.AddCommand("quit", "Quit this application", &CConverterCommandHandler::OnQuit, this);
    m_interpreter.AddCommand("exit", "Quit this application", &CConverterCommandHandler::OnQuit, this);
    // In interactive mode the interpreter's own help stays. In remote mode this listing on
    // standard error is registered so that standard output keeps only protocol lines.
    if (!m_interpreter.IsInteractive())
        m_interpreter.AddCommand("help", "display list of commands", &ListOnStandardError, &m_interpreter);
}

int CConverterCommandHandler::OnStart(void* context, int count, const char* const*)
{
    auto* self = static_cast<CConverterCommandHandler*>(context);
    // The count includes the command word, so "start" alone gives 1. "start now" gives 2 and is
    // refused with -1 without touching the control.
    if (count != 1)
    {
        WriteError("syntax error\nusage : start\n");
        return -1;
    }
    return self->m_control.Start();
}

int CConverterCommandHandler::OnStop(void* context, int count, const char* const*)
{
    auto* self = static_cast<CConverterCommandHandler*>(context);
    if (count != 1)
    {
        WriteError("syntax error\nusage : stop\n");
        return -1;
    }
    return self->m_control.Stop();
}

int CConverterCommandHandler::OnQuit(void* context, int, const char* const*)
{
    auto* self = static_cast<CConverterCommandHandler*>(context);
    // The flag is set before the interpreter is told to quit, so IsQuitRequested already answers
    // true when the loop returns.
    self->m_quitRequested = true;
    self->m_interpreter.SetQuit();
    return 0;
}

}  // namespace Application
