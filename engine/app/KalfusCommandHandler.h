#pragma once

#include "common/console/CommandInterpreter.h"
#include "engine/interfaces/IKalfus.h"

namespace Application_Kalfus {

// The engine's command words: "start", "stop", "pause", "resume" go to the job control;
// "quit" and "exit" end the command loop. Owns neither the interpreter nor the control.
class CKalfusCommandHandler {
public:
    CKalfusCommandHandler(Application::CCommandInterpreter& interpreter, Communication_Interfaces::IKalfus& kalfus);
    virtual ~CKalfusCommandHandler() = default;

    void RegisterCommands();

    static int OnStart(void* context, int count, const char* const* words);
    static int OnStop(void* context, int count, const char* const* words);
    static int OnPause(void* context, int count, const char* const* words);
    static int OnResume(void* context, int count, const char* const* words);
    static int OnQuit(void* context, int count, const char* const* words);

    // True once "quit" or "exit" was given: a running job is then abandoned.
    bool IsQuitRequested() const { return m_quitRequested; }

private:
    // Runs `command` when the line is the command word alone, else writes the usage line.
    static int RunAlone(int count, const char* usage, int (Communication_Interfaces::IKalfus::*command)(),
                        CKalfusCommandHandler* self);

    Application::CCommandInterpreter& m_interpreter;
    Communication_Interfaces::IKalfus& m_kalfus;
    bool m_quitRequested = false;
};

} // namespace Application_Kalfus
