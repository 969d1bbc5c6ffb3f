#include "platform/ProcessMark.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

using platform::EProcessState;
using platform::SProcessMark;

// Whether a run's process still runs, as far as this one can see it.
TEST(ProcessMark, WhatThisProcessCanTellOfAnother)
{
    const SProcessMark self = platform::CurrentProcessMark();
    ASSERT_TRUE(self.IsKnown());
    ASSERT_FALSE(self.machine.empty());
    const auto with = [&self](auto change) {
        SProcessMark mark = self;
        change(mark);
        return mark;
    };
    const struct
    {
        const char* name;
        SProcessMark mark;
        EProcessState state;
        bool thisMachine;
    } cases[] = {
        {"this process", self, EProcessState::running, true},
        {"a later process of the number", with([](SProcessMark& m) { m.start += 1; }), EProcessState::ended, true},
        {"no such process", with([](SProcessMark& m) { m.pid = 0x7ffffff0; }), EProcessState::ended, true},
        // What a process that cannot be found shows is no start: never its.
        {"no such process, started at the boot", with([](SProcessMark& m) {
             m.pid = 0x7ffffff0;
             m.start = 0;
         }),
         EProcessState::ended, true},
        {"a boot before this one", with([](SProcessMark& m) { m.boot = "an-earlier-boot"; }), EProcessState::ended,
         true},
        {"another machine", with([](SProcessMark& m) {
             m.boot = "its-boot";
             m.machine = "ffff/survey-pc";
         }),
         EProcessState::unseen, false},
        {"another process space", with([](SProcessMark& m) { m.space += 1; }), EProcessState::unseen, true},
        // Its start told by other clocks (a time namespace) cannot be compared; a number no process
        // has still tells.
        {"other clocks", with([](SProcessMark& m) { m.clock += 1; }), EProcessState::unseen, true},
        {"other clocks, no such process", with([](SProcessMark& m) {
             m.clock += 1;
             m.pid = 0x7ffffff0;
         }),
         EProcessState::ended, true},
        // An older record says nothing of its machine or space: this machine's.
        {"an older mark", with([](SProcessMark& m) {
             m.machine.clear();
             m.space = 0;
         }),
         EProcessState::running, true},
        {"an older mark of an earlier boot", with([](SProcessMark& m) {
             m.machine.clear();
             m.boot = "an-earlier-boot";
         }),
         EProcessState::ended, true},
        {"nothing known", SProcessMark{}, EProcessState::ended, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::ProcessState(c.mark), c.state);
        EXPECT_EQ(platform::IsThisMachine(c.mark), c.thisMachine);
    }
}

// The user a process runs as, where it can be told.
TEST(ProcessMark, TheUserAProcessRunsAs)
{
    EXPECT_EQ(platform::ProcessUser(::getpid()), static_cast<std::int64_t>(::geteuid()));
    EXPECT_EQ(platform::ProcessUser(0x7ffffff0), -1);
    EXPECT_EQ(platform::ProcessUser(0), -1);
}

}  // namespace
