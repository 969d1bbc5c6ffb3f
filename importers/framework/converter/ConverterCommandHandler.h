#pragma once

#include "common/console/CommandInterpreter.h"
#include "importers/framework/converter/ConverterInterfaces.h"

namespace Application
{

// The commands of a converter: "start", "stop", "quit" and "exit" on top of the
// interpreter's built-in "help". Remembers whether the loop ended by a quit command.
class CConverterCommandHandler
{
public:
    CConverterCommandHandler(CCommandInterpreter& interpreter, Communication_Interfaces::IConverterControl& control);
    virtual ~CConverterCommandHandler() = default;

    void RegisterCommands();
    bool IsQuitRequested() const { return m_quitRequested; }

    static int OnStart(void* context, int count, const char* const* words);
    static int OnStop(void* context, int count, const char* const* words);
    static int OnQuit(void* context, int count, const char* const* words);

private:
    CCommandInterpreter& m_interpreter;
    Communication_Interfaces::IConverterControl& m_control;
    bool m_quitRequested = false;
};

}  // namespace Application
