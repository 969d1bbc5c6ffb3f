// Every converter puts its output in place only when it is whole: a kill leaves the earlier output
// of that name as it was and what it left beside goes with the next conversion; the new output
// keeps the earlier one's permissions; a link at the output is followed to its target; a folder at
// the name of a one-file output is refused.
#include "ChildProcess.h"
#include "ConverterInputs.h"

#include "testsupport/TempDir.h"
#include "testsupport/process/Faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using programtests::CChildProcess;
using programtests::ConverterArguments;
using programtests::SConverterCase;

namespace fs = std::filesystem;

namespace
{
constexpr int kKilled = -1000 - 9;

struct SRun
{
    int exitCode;
    std::string out;
};

SRun Convert(const SConverterCase& c, const fs::path& input, const fs::path& output,
             const std::vector<std::string>& environment = {})
{
    CChildProcess child;
    child.SetEnvironment(environment);
    EXPECT_TRUE(child.Start(ConverterArguments(c, input.string(), output.string())));
    SRun run;
    run.exitCode = child.Wait(std::chrono::seconds(60));
    run.out = child.Output() + child.Errors();
    return run;
}

std::vector<std::string> Names(const fs::path& folder) { return testsupport::EntryNames(folder); }

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

bool IsGeo(const SConverterCase& c) { return c.program.ends_with("2Geo"); }
}  // namespace

TEST(ConverterOutputProgram, AKilledConversionKeepsTheEarlierOutputAndTheNextOneClearsWhatItLeft)
{
    const std::string earlier = "an earlier output";
    for (const SConverterCase& c : programtests::ConverterCases())
    {
        // Killed after a write of its output, or after its sync, before it takes the name. GDAL
        // writes through the C library, out of the fault library's reach.
        std::vector<std::string> rules = {"fsync:/" + c.outputName + "=kill"};
        if (!IsGeo(c))
            rules.push_back("write:/" + c.outputName + "=kill@1");
        for (const std::string& rule : rules)
        {
            SCOPED_TRACE(c.program + " " + rule);
            testsupport::TempDir dir;
            const fs::path input = dir / c.inputName;
            const fs::path output = dir / c.outputName;
            ASSERT_TRUE(c.writeInput(input, 200));
            ASSERT_TRUE(testsupport::WriteFileBytes(output, earlier));
            {
                const testsupport::CFaults faults(rule);
                const SRun killed = Convert(c, input, output, faults.Environment());
                ASSERT_EQ(killed.exitCode, kKilled) << killed.out;
            }
            EXPECT_TRUE(testsupport::ReadFileBytes(output) == earlier);

            const SRun next = Convert(c, input, output);
            EXPECT_EQ(next.exitCode, 0) << next.out;
            EXPECT_NE(testsupport::ReadFileBytes(output), earlier);
            EXPECT_EQ(Names(dir.path()), Sorted({c.inputName, c.outputName}));
        }
    }
}

TEST(ConverterOutputProgram, TheNewOutputKeepsTheEarlierOnesPermissions)
{
    for (const SConverterCase& c : programtests::ConverterCases())
    {
        SCOPED_TRACE(c.program);
        testsupport::TempDir dir;
        const fs::path input = dir / c.inputName;
        const fs::path output = dir / c.outputName;
        ASSERT_TRUE(c.writeInput(input, 20));
        ASSERT_TRUE(testsupport::WriteFileBytes(output, "an earlier output"));
        ASSERT_EQ(::chmod(output.c_str(), 0640), 0);
        const bool root = ::geteuid() == 0;
        if (root)
        {
            ASSERT_EQ(::chown(output.c_str(), 0, 1001), 0);
        }
        const SRun run = Convert(c, input, output);
        ASSERT_EQ(run.exitCode, 0) << run.out;
        struct stat status {};
        ASSERT_EQ(::stat(output.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
        if (root)
        {
            EXPECT_EQ(status.st_gid, 1001u);
        }
        const std::string written = testsupport::ReadFileBytes(output);
        EXPECT_NE(written, "an earlier output");
        // An input packet file's header names the output, never the name it was written under.
        if (c.outputName.ends_with(".velin") && written.size() > 110)
        {
            const std::string named = written.substr(45, written.find('\0', 45) - 45);
            EXPECT_EQ(named, c.program == "Vexa2Velin" ? output.string().substr(0, 64) : c.outputName);
        }
    }
}

TEST(ConverterOutputProgram, ALinkAtTheOutputLeadsToTheFileWritten)
{
    struct SCase
    {
        std::string name;
        bool targetThere;  // the link leads to an earlier output, else nowhere yet
        int records;       // 0: the conversion converts nothing
    };
    const SCase cases[] = {
        {"link to an earlier output", true, 20},
        {"dangling link", false, 20},
        {"dangling link, nothing converted", false, 0},
    };
    for (const SConverterCase& c : programtests::ConverterCases())
        for (const SCase& k : cases)
        {
            SCOPED_TRACE(c.program + ": " + k.name);
            testsupport::TempDir dir;
            const fs::path input = dir / c.inputName;
            fs::create_directory(dir / "elsewhere");
            const fs::path target = dir / "elsewhere" / ("target-" + c.outputName);
            const fs::path link = dir / c.outputName;
            ASSERT_TRUE(c.writeInput(input, k.records));
            if (k.targetThere)
            {
                ASSERT_TRUE(testsupport::WriteFileBytes(target, "an earlier output"));
            }
            fs::create_symlink(target, link);
            const SRun run = Convert(c, input, link);
            EXPECT_EQ(run.exitCode, k.records > 0 ? 0 : 2) << run.out;
            ASSERT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(fs::read_symlink(link), target);
            if (k.records > 0)
            {
                EXPECT_TRUE(fs::is_regular_file(target));
                EXPECT_GT(fs::file_size(target), 0u);
                EXPECT_NE(testsupport::ReadFileBytes(target), "an earlier output");
            }
            else if (k.targetThere)
            {
                EXPECT_TRUE(testsupport::ReadFileBytes(target) == "an earlier output");
            }
            else
            {
                EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << run.out;
            }
            EXPECT_EQ(Names(dir.path()), Sorted({c.inputName, c.outputName, "elsewhere"}));
            EXPECT_EQ(Names(dir / "elsewhere"),
                      k.targetThere || k.records > 0 ? std::vector<std::string>{target.filename().string()}
                                                     : std::vector<std::string>{});
        }
}

TEST(ConverterOutputProgram, AFolderAtTheNameOfAOneFileOutputIsRefused)
{
    for (const SConverterCase& c : programtests::ConverterCases())
    {
        if (IsGeo(c))
            continue;
        SCOPED_TRACE(c.program);
        testsupport::TempDir dir;
        const fs::path input = dir / c.inputName;
        const fs::path output = dir / c.outputName;
        ASSERT_TRUE(c.writeInput(input, 20));
        fs::create_directory(output);
        ASSERT_TRUE(testsupport::WriteFileBytes(output / "kept", "a file of the user's"));
        const SRun run = Convert(c, input, output);
        EXPECT_EQ(run.exitCode, 2) << run.out;
        EXPECT_NE(run.out.find(output.string() + " is a folder"), std::string::npos) << run.out;
        EXPECT_EQ(Names(output), std::vector<std::string>{"kept"});
        EXPECT_EQ(Names(dir.path()), Sorted({c.inputName, c.outputName}));
    }
}
