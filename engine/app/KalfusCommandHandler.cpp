/*
 * Binds the command words to the job control through the interpreter's C-style callbacks, with the
 * handler itself as each callback's context. The four job words act only when the line holds the
 * word alone; the quit words mark the request and end the interpreter's loop.
 */
#include "engine/app/KalfusCommandHandler.h"

#include "engine/manager/KalfusStrings.h"

#include <cstdio>
#include <string>

namespace Application_Kalfus {

CKalfusCommandHandler::CKalfusCommandHandler(Application::CCommandInterpreter& interpreter,
                                             Communication_Interfaces::IKalfus& kalfus)
    : m_interpreter(interpreter), m_kalfus(kalfus)
{
}

void CKalfusCommandHandler::RegisterCommands()
{
    // `this` becomes the context that each static callback casts back, so the handler has to stay
    // alive while the interpreter can call these.
    m_interpreter.AddCommand("start", LoadKalfusString(IDS_START_HELP), &OnStart, this);
    m_interpreter.AddCommand("stop", LoadKalfusString(IDS_STOP_HELP), &OnStop, this);
    m_interpreter.AddCommand("pause", LoadKalfusString(IDS_PAUSE_HELP), &OnPause, this);
    m_interpreter.AddCommand("resume", LoadKalfusString(IDS_RESUME_HELP), &OnResume, this);
    m_interpreter.AddCommand("quit", LoadKalfusString(IDS_QUIT_HELP), &OnQuit, this);
    // "exit" shares the callback and the help text of "quit".
    m_interpreter.AddCommand("exit", LoadKalfusString(IDS_QUIT_HELP), &OnQuit, this);
}

int CKalfusCommandHandler::RunAlone(int count, const char* usage, int (Communication_Interfaces::IKalfus::*command)(),
                                    CKalfusCommandHandler* self)
{
    // count includes the command word, so "start" alone gives 1; "start now" gives 2, which prints
    // the usage and returns -1 without calling the control.
    if (count != 1) {
        const std::string text = std::string("syntax error\n") + usage + "\n";
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
        return -1;
    }
    // Calls the chosen member of the control and passes its result on as the command's result.
    return (self->m_kalfus.*command)();
}

int CKalfusCommandHandler::OnStart(void* context, int count, const char* const*)
{
    return RunAlone(count, "usage : start", &Communication_Interfaces::IKalfus::Start,
                    static_cast<CKalfusCommandHandler*>(context));
}

int CKalfusCommandHandler::OnStop(void* context, int count, const char* const*)
{
    return RunAlone(count, "usage : stop", &Communication_Interfaces::IKalfus::Stop,
                    static_cast<CKalfusCommandHandler*>(context));
}

int CKalfusCommandHandler::OnPause(void* context, int count, const char* const*)
{
    return RunAlone(count, "usage : pause", &Communication_Interfaces::IKalfus::Pause,
                    static_cast<CKalfusCommandHandler*>(context));
}

int CKalfusCommandHandler::OnResume(void* context, int count, const char* const*)
{
    return RunAlone(count, "usage : resume", &Communication_Interfaces::IKalfus::Resume,
                    static_cast<CKalfusCommandHandler*>(context));
}

int CKalfusCommandHandler::OnQuit(void* context, int, const char* const*)
{
    auto* self = static_cast<CKalfusCommandHandler*>(context);
    // The flag is set before the loop is told to end, and extra words are ignored, so "quit now"
    // still quits.
    self->m_quitRequested = true;
    self->m_interpreter.SetQuit();
    return 0;
}

} // namespace Application_Kalfus
