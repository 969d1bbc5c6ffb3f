#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport
{

// A program stopped where the test chooses: the environment of a child that is to stop itself
// when it opens for writing from its start a file whose path ends with a given text.
class CStopAt
{
public:
    // The control file lives in `folder`.
    explicit CStopAt(const std::string& folder);

    // "NAME=value" entries to add to the child's environment: the preloaded library, its
    // control file, and the sanitizer option that lets a library load ahead of its runtime.
    std::vector<std::string> Environment() const;
    // Sets them in this process's environment, for children it starts later; restores it at
    // destruction. Call before this process starts threads that read the environment.
    void Export();
    ~CStopAt();

    // The next open for writing of a path ending with `pathEnd`, or the next rename to such a
    // path once it is done, stops the child (once). A '*' in `pathEnd` stands for any
    // characters: "/.mission.velout.*" is the new result's own name.
    bool Arm(const std::string& pathEnd) const;
    // The next open for reading of a path ending with `pathEnd` stops the child (once).
    bool ArmRead(const std::string& pathEnd) const { return Arm("read:" + pathEnd); }
    // True once the child has stopped there (the control file is gone).
    bool Reached() const;
    // While held, the thread that stopped stays where it stopped once the child is continued;
    // the child's other threads go on.
    bool Hold() const;
    void Release() const;

private:
    std::string m_control;
    std::vector<std::pair<std::string, std::string>> m_saved; // name, old value ("\1" unset)
};

// The state letter of a process from /proc ('R', 'S', 'T' stopped, 'Z' ended and not reaped
// yet); 0 when it is gone.
char ProcessState(pid_t pid);

// A child of this process running the program `name` (as /proc shows its name, at most 15
// bytes): one that has not ended first; -1 when there is none.
pid_t ChildProcessNamed(const std::string& name);

// Waits until every thread of the process is stopped: false when it ended first or the time ran
// out.
bool WaitUntilStopped(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(60));

}  // namespace testsupport
