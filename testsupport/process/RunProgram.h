#pragma once

#include <string>
#include <vector>

namespace testsupport
{

struct SProgramResult
{
    int exitCode = -1;   // -1 when it could not start or did not exit normally
    std::string output;  // standard output and standard error together
};

// Runs a program from an argument vector (argv[0] is looked up in PATH), standard input
// read from `input` (empty by default), and waits for it.
SProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& input = "/dev/null");
// The same with exactly `environment` ("NAME=value" entries) as the program's environment.
SProgramResult RunProgramWithEnvironment(const std::vector<std::string>& argv,
                                         const std::vector<std::string>& environment,
                                         const std::string& input = "/dev/null");

// True when the program can be found in PATH.
bool HasProgram(const std::string& name);
// The executable file `name` in a folder of PATH, else in one of `more`; empty when none.
std::string LocateProgram(const std::string& name, const std::vector<std::string>& more = {});

}  // namespace testsupport
