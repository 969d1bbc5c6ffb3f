#pragma once
// A short sample mission processed by the built engine, for the tests of the windowed program's
// views: its input file and the result file the engine writes. Header only: the engine's folder
// is the test's INERTIAL_BIN_DIR.

#include "testsupport/TempDir.h"
#include "testsupport/mission/SampleMission.h"
#include "testsupport/process/RunProgram.h"

#include <fstream>
#include <memory>
#include <string>

namespace testsupport::mission {

// Made once per test suite: SetUpTestSuite calls Make, the tests read result or error.
class ProcessedMission {
public:
    void Make()
    {
        dir = std::make_unique<TempDir>();
        MissionOptions options;
        options.duration = 330; // the engine aligns for 300 s
        options.rate = 20;
        options.twoPass = false;
        options.outageLength = 0;
        if (!WriteSampleMission(dir->path(), options, result)) {
            error = "no mission: " + result.error;
            return;
        }
        std::ofstream(dir->path() / "start.txt") << "start\n";
        const auto run = RunProgram({std::string(INERTIAL_BIN_DIR) + "/Kalfus", "/remote", result.parameters.string()},
                                    (dir->path() / "start.txt").string());
        if (run.exitCode != 0)
            error = "engine: " + run.output;
    }
    void Clear() { dir.reset(); }

    std::unique_ptr<TempDir> dir;
    MissionResult result;
    std::string error;
};

} // namespace testsupport::mission
