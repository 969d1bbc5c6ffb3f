/*
 * Tests the Platform2Velin job end to end. Each case writes an input text into a temporary
 * directory through SRun and runs one job. It then reads back from the output the orientation
 * packets, the UTC packets and the producer name, and checks the recorded notifications. Dated
 * lines end in CRLF and relative lines end in LF, so both line endings are exercised.
 */
#include "importers/Platform2Velin/Platform2VelinJob.h"

#include "importers/textlog/tests/ImporterTestSupport.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace Application_Platform2Velin;
using Persistance_Kvf_Velin::CKvfPlatformOrientationPacketV1;
using Persistance_Kvf_Velin::CKvfVelinUtcPacketV2;
using namespace importertest;

namespace
{
// One second in the 100-ns ticks used for packet dates.
constexpr std::int64_t kSecond = 10000000;
constexpr const char* kHeader = "PLATFORM ORIENTATION TO MARVO INS EXTERNAL DATA\r\n";

std::string Dated(const std::string& time, const std::string& pitch = "3.5")
{
    return "2024/02/29\t" + time + "\t120.5\t-1.25\t" + pitch + "\r\n";
}

std::string Relative(const std::string& seconds, const std::string& roll = "-1.25")
{
    return seconds + "\t120.5\t" + roll + "\t3.5\n";
}

struct SRun
{
    testsupport::TempDir dir;
    CRecordingNotifier notifier;
    SPlatform2VelinSettings settings;

    // An output path set beforehand is kept, so a test can point it at a place that cannot be
    // written.
    Application::EJobResult Convert(const std::string& text, std::function<bool()> stop = {})
    {
        settings.inputPath = (dir / "platform.txt").string();
        if (settings.outputPath.empty())
            settings.outputPath = (dir / "out.velin").string();
        WriteText(settings.inputPath, text);
        CPlatform2VelinJob job(settings, notifier, std::move(stop));
        return job.Run();
    }
    std::vector<CKvfPlatformOrientationPacketV1> Packets()
    {
        return ReadPackets<CKvfPlatformOrientationPacketV1>(settings.outputPath,
                                                            Persistance_Kvf_Velin::E_velinPlatformOrientation);
    }
    std::vector<std::int64_t> Dates()
    {
        std::vector<std::int64_t> dates;
        for (const auto& p : Packets())
            dates.push_back(DateOf(p));
        return dates;
    }
    std::vector<CKvfVelinUtcPacketV2> Utc()
    {
        return ReadPackets<CKvfVelinUtcPacketV2>(settings.outputPath, Persistance_Kvf_Velin::E_velinUtc);
    }
};
}  // namespace

TEST(Platform2VelinJobTest, DatedFileWithANonChronologicalLine)
{
    SRun run;
    EXPECT_EQ(run.Convert(std::string(kHeader) + Dated("10:00:00") + Dated("10:00:01") + Dated("10:00:00.5") +
                          Dated("10:00:01")),
              Application::EJobResult::completed);
    EXPECT_TRUE(run.notifier.Has(1, "Line 4 rejected, time stamping must be chronological")) << run.notifier.Dump();
    EXPECT_TRUE(run.notifier.Has(0, "Process complete. 3 records accepted, 1 records rejected.")) << run.notifier.Dump();
    EXPECT_EQ(run.Dates(), (std::vector<std::int64_t>{0, kSecond, kSecond})) << "an equal date passes";
    const auto packets = run.Packets();
    EXPECT_FLOAT_EQ(GetFloat(packets[0], CKvfPlatformOrientationPacketV1::E_driftHeading), 120.5f);
    EXPECT_FLOAT_EQ(GetFloat(packets[0], CKvfPlatformOrientationPacketV1::E_roll), -1.25f);
    EXPECT_FLOAT_EQ(GetFloat(packets[0], CKvfPlatformOrientationPacketV1::E_pitch), 3.5f);
    const auto utc = run.Utc();
    ASSERT_EQ(utc.size(), 1u);
    EXPECT_EQ(DateOf(utc[0]), 0);
    EXPECT_EQ(GetUShort(utc[0], CKvfVelinUtcPacketV2::E_utcYear), 2024);
    EXPECT_EQ(GetUChar(utc[0], CKvfVelinUtcPacketV2::E_utcMonth), 2);
    EXPECT_EQ(GetUChar(utc[0], CKvfVelinUtcPacketV2::E_utcDay), 29);
    EXPECT_EQ(GetUChar(utc[0], CKvfVelinUtcPacketV2::E_utcHour), 10);
    EXPECT_EQ(ReadProducer(run.settings.outputPath), "Platform2Velin");
}

TEST(Platform2VelinJobTest, RelativeFile)
{
    SRun run;
    run.Convert(std::string(kHeader) + "comment line\n" + Relative("12.5") + Relative("12.5") +
                Dated("10:00:00") + Relative("13", "-1.25 ") + Relative("11") + Relative("14") + "14.5\t1\t2\t3 extra\n");
    EXPECT_EQ(run.Dates(), (std::vector<std::int64_t>{125000000, 125000000, 140000000, 145000000}));
    EXPECT_EQ(run.Utc().size(), 0u);
    EXPECT_TRUE(run.notifier.Has(1, "Line 7 rejected, time stamping must be chronological")) << run.notifier.Dump();
    EXPECT_TRUE(run.notifier.Has(0, "Process complete. 4 records accepted, 4 records rejected.")) << run.notifier.Dump();
}

// An empty file is refused after 0 lines, and a file whose first line is blank is refused after 1
// line. Neither case leaves an output file behind.
TEST(Platform2VelinJobTest, RefusedFiles)
{
    struct SCase
    {
        std::string text;
        const char* message;
    };
    const SCase cases[] = {
        {"", "Error while attemping to verify the file type. Can not identify the file type after reading 0 lines."},
        {"\n" + std::string(kHeader) + Relative("1"),
         "Error while attemping to verify the file type. Can not identify the file type after reading 1 lines."},
    };
    for (const SCase& c : cases)
    {
        SRun run;
        EXPECT_EQ(run.Convert(c.text), Application::EJobResult::failed);
        EXPECT_TRUE(run.notifier.Has(2, c.message)) << run.notifier.Dump();
        EXPECT_FALSE(std::filesystem::exists(run.settings.outputPath));
    }

    // A missing input file fails with a single message.
    SRun missing;
    missing.settings.inputPath = (missing.dir / "absent").string();
    missing.settings.outputPath = (missing.dir / "out.velin").string();
    CPlatform2VelinJob job(missing.settings, missing.notifier, {});
    EXPECT_EQ(job.Run(), Application::EJobResult::failed);
    ASSERT_EQ(missing.notifier.messages.size(), 1u);
    EXPECT_EQ(missing.notifier.messages[0].text.rfind("Failed to open input file: ", 0), 0u);

    // The output directory does not exist, so creating the output fails and no completion summary
    // is sent.
    SRun unwritable;
    unwritable.settings.outputPath = (unwritable.dir / "no" / "out.velin").string();
    EXPECT_EQ(unwritable.Convert(std::string(kHeader) + Relative("1")), Application::EJobResult::failed);
    EXPECT_TRUE(unwritable.notifier.Has(2, "Failed to open output file"));
    EXPECT_EQ(unwritable.notifier.Count("Process complete. 1 records accepted, 0 records rejected."), 0);
}

// The stop predicate turns true on its third call. The job ends as stopped, with two records
// written, and still reports its counts.
TEST(Platform2VelinJobTest, StopEndsAtTheNextLine)
{
    SRun run;
    int polls = 0;
    EXPECT_EQ(run.Convert(std::string(kHeader) + Relative("1") + Relative("2") + Relative("3"),
                          [&] { return ++polls > 2; }),
              Application::EJobResult::stopped);
    EXPECT_EQ(run.Dates().size(), 2u);
    EXPECT_TRUE(run.notifier.Has(0, "Process complete. 2 records accepted, 0 records rejected."));
}

// A fixed seed keeps the run reproducible. Each line is a sample cut short at a random length,
// with up to three bytes replaced by random values, and the job must still complete.
TEST(Platform2VelinJobTest, RandomAndTruncatedLinesNeverCrash)
{
    std::mt19937 random(11);
    const std::string samples[] = {Dated("10:00:00.25"), Relative("12.5")};
    for (int kind = 0; kind < 2; ++kind)
    {
        std::string text = kHeader + samples[kind];
        for (int i = 0; i < 300; ++i)
        {
            std::string line = samples[kind];
            // random() % line.size() is below the full size, so every line loses at least its last
            // character and may become empty.
            line.resize(random() % line.size());
            for (int k = 0; k < 3 && !line.empty(); ++k)
                line[random() % line.size()] = static_cast<char>(random() % 256);
            text += line + "\n";
        }
        SRun run;
        EXPECT_EQ(run.Convert(text), Application::EJobResult::completed);
    }
}
