// Every converter puts its output in place only when it is whole: a kill leaves the earlier output
// of that name as it was and what it left beside goes with the next conversion; the new output
// keeps the earlier one's permissions; a link at the output is followed to its target; a folder at
// the name of a one-file output is refused.
#include "ChildProcess.h"
#include "ConverterInputs.h"

#include "common/kvf/KvfRecords.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/Faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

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

// An output with the time an input file's header gives (the importers') made unknown: two
// conversions of one input differ by it alone.
std::string WithoutItsTime(std::string bytes)
{
    Persistance_Kvf::S_kvfFileHeader header;
    if (bytes.size() < header.kSize || bytes.compare(0, 3, "KVF") != 0)
        return bytes;
    header.Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()));
    header.SetUnknownDate();
    header.Encode(reinterpret_cast<std::uint8_t*>(bytes.data()));
    return bytes;
}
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

// The staging folder's life, Make to clean-up, killed right after each of its calls on the
// folder's entries (the record's create and sync, mkdir, unlink, rmdir): the earlier output or the
// new one whole, and the next conversion leaves nothing beside. One converter of each writer (an
// importer's, a one-file exporter's, GDAL's): they share the staging folder.
TEST(ConverterOutputProgram, AKillAtEachStepOfTheStagingFolderLeavesNothingTheNextConversionKeeps)
{
    const std::string earlier = "an earlier output";
    for (const SConverterCase& c : programtests::ConverterCases())
    {
        if (c.program != "Nmea2Velin" && c.program != "Velin2Kml" && c.program != "Velout2Geo")
            continue;
        SCOPED_TRACE(c.program);
        testsupport::TempDir dir, control;
        const fs::path input = dir / c.inputName;
        const fs::path output = dir / c.outputName;
        ASSERT_TRUE(c.writeInput(input, 20));
        const std::string calls = "folder:/." + c.outputName + ".*";
        ASSERT_TRUE(testsupport::WriteFileBytes(output, earlier));
        testsupport::CFaults counted(calls + "=count");
        counted.RecordFolderCalls(control.path().string());
        const SRun whole = Convert(c, input, output, counted.Environment());
        ASSERT_EQ(whole.exitCode, 0) << whole.out;
        const std::string made = testsupport::ReadFileBytes(output);
        ASSERT_NE(made, earlier);
        const std::vector<std::string> trace = counted.FolderCallTrace();
        ASSERT_GE(trace.size(), 4u);
        for (std::size_t n = 1; n <= trace.size(); ++n)
        {
            SCOPED_TRACE("killed after " + trace[n - 1]);
            ASSERT_TRUE(testsupport::WriteFileBytes(output, earlier));
            const SRun killed =
                Convert(c, input, output, testsupport::CFaults(calls + "=kill@" + std::to_string(n)).Environment());
            ASSERT_EQ(killed.exitCode, kKilled) << killed.out;
            const std::string left = testsupport::ReadFileBytes(output);
            EXPECT_TRUE(left == earlier || WithoutItsTime(left) == WithoutItsTime(made));
            const SRun next = Convert(c, input, output);
            EXPECT_EQ(next.exitCode, 0) << next.out;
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

// What the user may do at the output's name, as user A: an earlier output A may write but not
// read is replaced, and the new output takes its mode; A's file in a folder A may not write, and
// user B's file anyone may write in a folder with the sticky bit, are refused naming the folder
// and B; standard output on a pipe (/dev/stdout) is refused as a pipe. Nothing is left beside.
TEST(ConverterOutputProgram, WhatTheUserMayNotDoAtTheOutputsNameIsRefusedNamingWhy)
{
    constexpr uid_t kA = 50001;
    constexpr uid_t kB = 50002;
    struct SCase
    {
        std::string name;
        unsigned folderMode;
        uid_t folderOwner;
        uid_t outputOwner;
        unsigned outputMode;
        std::string refusal;  // "{folder}" and "{output}" stand for their paths; empty: converted
    };
    const SCase cases[] = {
        {"an earlier output its user may write but not read", 0755, kA, kA, 0200, ""},
        {"the user's file in a folder the user may not write", 0755, 0, kA, 0666,
         "{folder}: Permission denied (the output's folder: the output is made there, beside its name, then takes "
         "the name)"},
        {"another user's file in a folder with the sticky bit", 01777, 0, kB, 0666,
         "{output}: Operation not permitted: it is a file of user 50002, in a folder with the sticky bit, where only "
         "its owner or the folder's may replace it"},
        {"standard output on a pipe", 0755, 0, 0, 0, "/dev/stdout is a pipe: it cannot take the output"},
    };
    const std::string earlier = "an earlier output";
    for (const SConverterCase& c : programtests::ConverterCases())
        for (const SCase& k : cases)
        {
            SCOPED_TRACE(c.program + ": " + k.name);
            const bool asA = k.outputOwner != 0;
            if (asA && ::geteuid() != 0)
            {
                std::cout << "Row left out, " << k.name << ": running as another user needs root" << std::endl;
                continue;
            }
            testsupport::TempDir dir;
            ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
            const fs::path input = dir / c.inputName;
            ASSERT_TRUE(c.writeInput(input, 20));
            ASSERT_EQ(::chmod(input.c_str(), 0644), 0);
            const fs::path folder = dir / "folder";
            fs::create_directory(folder);
            ASSERT_EQ(::chown(folder.c_str(), k.folderOwner, k.folderOwner), 0);
            ASSERT_EQ(::chmod(folder.c_str(), k.folderMode), 0);
            const bool pipe = k.outputOwner == 0;
            const fs::path output = pipe ? fs::path("/dev/stdout") : folder / c.outputName;
            if (!pipe)
            {
                ASSERT_TRUE(testsupport::WriteFileBytes(output, earlier));
                ASSERT_EQ(::chown(output.c_str(), k.outputOwner, k.outputOwner), 0);
                ASSERT_EQ(::chmod(output.c_str(), k.outputMode), 0);
            }
            CChildProcess child;
            if (asA)
                child.SetUser(kA, kA);
            ASSERT_TRUE(child.Start(ConverterArguments(c, input.string(), output.string())));
            const int exitCode = child.Wait(std::chrono::seconds(60));
            const std::string out = child.Output() + child.Errors();
            EXPECT_EQ(Names(folder), pipe ? std::vector<std::string>{} : std::vector<std::string>{c.outputName});
            EXPECT_EQ(Names(dir.path()), Sorted({c.inputName, "folder"}));
            if (k.refusal.empty())
            {
                EXPECT_EQ(exitCode, 0) << out;
                EXPECT_NE(testsupport::ReadFileBytes(output), earlier);
                struct stat status {};
                ASSERT_EQ(::stat(output.c_str(), &status), 0);
                EXPECT_EQ(status.st_mode & 07777, k.outputMode);
                EXPECT_EQ(status.st_uid, kA);
                continue;
            }
            std::string refusal = k.refusal;
            for (const auto& [word, path] : {std::pair<std::string, fs::path>{"{folder}", folder}, {"{output}", output}})
                if (const auto at = refusal.find(word); at != std::string::npos)
                    refusal.replace(at, word.size(), path.string());
            EXPECT_EQ(exitCode, 2) << out;
            EXPECT_NE(out.find(refusal), std::string::npos) << out;
            if (!pipe)
            {
                EXPECT_TRUE(testsupport::ReadFileBytes(output) == earlier);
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
