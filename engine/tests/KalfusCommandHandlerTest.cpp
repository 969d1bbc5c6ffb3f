/*
 * Drives the command handler through a real interpreter, with a job control stub that records
 * which of its four calls arrive. The fixture builds the reader, interpreter and handler in that
 * order and registers the commands once; each test then feeds one line to ExecuteLine. The tests
 * check the help listing, that a job command reaches the stub only when it stands alone
 * (surrounding blanks allowed), and that quit or exit ends the loop whatever words follow.
 */
#include "engine/app/KalfusCommandHandler.h"

#include "platform/StandardInput.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Application::CCommandInterpreter;
using Application_Kalfus::CKalfusCommandHandler;

// Each call appends "name;" so a test compares the exact sequence, and every call returns 0.
struct RecordingKalfus : Communication_Interfaces::IKalfus {
    int Start() override { calls += "start;"; return 0; }
    int Pause() override { calls += "pause;"; return 0; }
    int Resume() override { calls += "resume;"; return 0; }
    int Stop() override { calls += "stop;"; return 0; }
    std::string calls;
};

struct HandlerFixture : testing::Test {
    // The interpreter takes the reader and the handler takes the interpreter and the stub. Members
    // start in declaration order, so reader, interpreter and kalfus must stay declared ahead of
    // handler. Lines reach the interpreter through ExecuteLine, not through this reader.
    HandlerFixture() : reader(-1), interpreter(false, reader), handler(interpreter, kalfus)
    {
        handler.RegisterCommands();
    }
    platform::WakeableReader reader;
    CCommandInterpreter interpreter;
    RecordingKalfus kalfus;
    CKalfusCommandHandler handler;
};

TEST_F(HandlerFixture, HelpListsTheEngineCommandsInRegistrationOrder)
{
    testing::internal::CaptureStdout();
    interpreter.ExecuteLine("help");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "quit :\tQuit this application\n"
              "help :\tdisplay list of commands\n"
              "start :\tStart the process\n"
              "stop :\tStop the process\n"
              "pause :\tSuspend the execution of the simulation\n"
              "resume :\tResume the execution of the simulation\n"
              "exit :\tQuit this application\n");
}

// The line fed in, the exact call sequence expected on the stub, and the whole of standard error.
struct CommandCase {
    const char* line;
    const char* calls;
    const char* errors;
};

class HandlerCommands : public HandlerFixture, public testing::WithParamInterface<CommandCase> {};

// No job command may end the loop, whether or not it is accepted.
TEST_P(HandlerCommands, ReachTheJobControlOnlyWhenAlone)
{
    testing::internal::CaptureStderr();
    interpreter.ExecuteLine(GetParam().line);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().errors);
    EXPECT_EQ(kalfus.calls, GetParam().calls);
    EXPECT_FALSE(interpreter.IsQuit());
}

// Any extra word, quoted or not, is a syntax error followed by the command's usage, and leaves the
// stub untouched. Command names are matched by case, so "Start" is unknown.
INSTANTIATE_TEST_SUITE_P(Cases, HandlerCommands,
                         testing::Values(CommandCase{"start", "start;", ""}, CommandCase{"stop", "stop;", ""},
                                         CommandCase{"pause", "pause;", ""}, CommandCase{"resume", "resume;", ""},
                                         CommandCase{"  start\t", "start;", ""},
                                         CommandCase{"start now", "", "syntax error\nusage : start\n"},
                                         CommandCase{"stop all", "", "syntax error\nusage : stop\n"},
                                         CommandCase{"pause 1", "", "syntax error\nusage : pause\n"},
                                         CommandCase{"resume \"a b\"", "", "syntax error\nusage : resume\n"},
                                         CommandCase{"Start", "", "'Start' is not a valid command.\n"}));

class HandlerQuit : public HandlerFixture, public testing::WithParamInterface<const char*> {};

// Quitting makes no job-control call, even when words follow the command.
TEST_P(HandlerQuit, EndsTheLoopWhateverFollows)
{
    interpreter.ExecuteLine(GetParam());
    EXPECT_TRUE(interpreter.IsQuit());
    EXPECT_TRUE(handler.IsQuitRequested());
    EXPECT_EQ(kalfus.calls, "");
}

INSTANTIATE_TEST_SUITE_P(Words, HandlerQuit, testing::Values("quit", "exit", "quit now", "exit 1 2 3"));

} // namespace
