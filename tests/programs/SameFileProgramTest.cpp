// Every converter given its input file as output: the input is never touched, the job fails.
#include "ChildProcess.h"
#include "ConverterInputs.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using programtests::CChildProcess;
using programtests::ProgramPath;

namespace
{
// What one converter run ends with: its exit code, and its standard output followed by its errors,
// so a message is found whichever stream carries it.
struct SResult
{
    int exitCode;
    std::string out;
};

SResult RunConverter(const programtests::SConverterCase& c, const std::string& input, const std::string& output)
{
    // Argument order: the program, "/remote", the case's options, then the input and output paths
    // last.
    std::vector<std::string> argv{ProgramPath(c.program), "/remote"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back(input);
    argv.push_back(output);
    CChildProcess child;
    EXPECT_TRUE(child.Start(argv));
    SResult result;
    result.exitCode = child.Wait();
    result.out = child.Output() + child.Errors();
    return result;
}
}  // namespace

TEST(SameFileProgram, AnOutputThatIsTheInputIsRefusedBeforeAnythingIsWritten)
{
    for (const programtests::SConverterCase& c : programtests::ConverterCases())
    {
        SCOPED_TRACE(c.program);
        testsupport::TempDir dir;
        const auto input = dir / c.inputName;
        ASSERT_TRUE(c.writeInput(input, 20));
        // The input's bytes, kept to show afterwards that no refused run changed them.
        const std::string bytes = testsupport::ReadFileBytes(input);

        // The control: a distinct output converts.
        const SResult control = RunConverter(c, input.string(), (dir / c.outputName).string());
        // Without this control run, a converter that fails for any reason would also pass the
        // refusal checks below.
        ASSERT_EQ(control.exitCode, 0) << control.out;

        std::filesystem::create_directory(dir / "sub");
        std::filesystem::create_symlink(input, dir / "link");
        std::filesystem::create_hard_link(input, dir / "hard");
        // Four spellings of the input: the path itself, a detour through sub/.., a symbolic link
        // and a hard link. Only the first matches the input as a string; the hard link has its own
        // name but shares the input's file.
        const std::string spellings[] = {
            input.string(),
            (dir / "sub" / ".." / c.inputName).string(),
            (dir / "link").string(),
            (dir / "hard").string(),
        };
        for (const std::string& output : spellings)
        {
            const SResult r = RunConverter(c, input.string(), output);
            EXPECT_EQ(r.exitCode, 2) << output << "\n" << r.out;
            // The message must quote the output exactly as it was given, not a resolved path.
            EXPECT_NE(r.out.find("message error \"The output file is the input file: " + output), std::string::npos)
                << r.out;
            EXPECT_EQ(testsupport::ReadFileBytes(input), bytes) << output;
        }
        // The input given as output through a link, and the link as input.
        const SResult reverse = RunConverter(c, (dir / "link").string(), input.string());
        EXPECT_EQ(reverse.exitCode, 2) << reverse.out;
        EXPECT_EQ(testsupport::ReadFileBytes(input), bytes);
    }
}
