/*
 * Runs the whole Vexa2Velin job on small logs written to a temporary directory, then checks the
 * packets read back, the notifier messages and the job results. SRun holds the directory, the
 * recording notifier and the settings for one run. Convert writes the input text, runs a job for
 * one beacon and returns its result, while Usbl and Utc read the output file back by packet type.
 * The tests cover beacon filtering, rejected counts, a bad checksum, an absent beacon, a midnight
 * crossing, a stop request, and input and output failures.
 */
#include "importers/Vexa2Velin/Vexa2VelinJob.h"

#include "VexaTestLines.h"
#include "importers/textlog/tests/ImporterTestSupport.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Application_Vexa2Velin;
using Persistance_Kvf_Velin::CKvfVelinUsblPacketV1;
using Persistance_Kvf_Velin::CKvfVelinUtcPacketV2;
using namespace importertest;
using namespace vexatest;

namespace
{
// Ticks per second: packet dates count 100 ns units.
constexpr std::int64_t kSecond = 10000000;

struct SRun
{
    testsupport::TempDir dir;
    CRecordingNotifier notifier;
    SVexa2VelinSettings settings;

    Application::EJobResult Convert(const std::string& text, int beacon, std::function<bool()> stop = {})
    {
        settings.beacon = beacon;
        settings.inputPath = (dir / "in.txt").string();
        // An output path set beforehand is kept, which lets a test aim the output at a directory
        // that does not exist.
        if (settings.outputPath.empty())
            settings.outputPath = (dir / "out.velin").string();
        WriteText(settings.inputPath, text);
        // The stop callback goes to the job; an empty one never stops it.
        CVexa2VelinJob job(settings, notifier, std::move(stop));
        return job.Run();
    }
    std::vector<CKvfVelinUsblPacketV1> Usbl()
    {
        return ReadPackets<CKvfVelinUsblPacketV1>(settings.outputPath, Persistance_Kvf_Velin::E_velinUsbl1);
    }
    std::vector<CKvfVelinUtcPacketV2> Utc()
    {
        return ReadPackets<CKvfVelinUtcPacketV2>(settings.outputPath, Persistance_Kvf_Velin::E_velinUtc);
    }
};

// Builds sentences one second apart at 10:00:ss.5, starting at firstSecond, each ended by "\r\n":
// Log(3, 4) gives beacon 4 at 10:00:10.5, 10:00:11.5 and 10:00:12.5.
std::string Log(int count, int beacon, int firstSecond = 10)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        char time[16];
        std::snprintf(time, sizeof time, "1000%02d.5", firstSecond + i);
        text += Ptsag(time, beacon) + "\r\n";
    }
    return text;
}
}  // namespace

TEST(Vexa2VelinJobTest, SentencesOfTheBeaconOnly)
{
    SRun run;
    // The log holds four sentences of beacon 4 and two of beacon 9. The two of beacon 9 are the
    // ones counted as rejected, and the garbage line before the first sentence counts in neither
    // total.
    const std::string text = "garbage before\n" + Log(3, 4) + Log(2, 9, 20) + Log(1, 4, 30);
    EXPECT_EQ(run.Convert(text, 4), Application::EJobResult::completed);
    const auto usbl = run.Usbl();
    ASSERT_EQ(usbl.size(), 4u);
    // 10:00:10.5 is 36 010.5 s after midnight.
    EXPECT_EQ(DateOf(usbl[0]), (36000 + 10) * kSecond + kSecond / 2);
    EXPECT_EQ(DateOf(usbl[3]), (36000 + 30) * kSecond + kSecond / 2);
    EXPECT_EQ(GetUShort(usbl[0], CKvfVelinUsblPacketV1::E_beacon), 4);
    EXPECT_EQ(GetUChar(usbl[0], CKvfVelinUsblPacketV1::E_mode), 1);
    EXPECT_DOUBLE_EQ(GetDouble(usbl[0], CKvfVelinUsblPacketV1::E_latitude), 45.5);
    EXPECT_FLOAT_EQ(GetFloat(usbl[0], CKvfVelinUsblPacketV1::E_altitude), -100.5f);
    const auto utc = run.Utc();
    // The run yields one UTC packet, dated like the first USBL packet.
    ASSERT_EQ(utc.size(), 1u);
    EXPECT_EQ(DateOf(utc[0]), DateOf(usbl[0]));
    // The year 2026 comes from the default date of Ptsag, and the hour and second come from the
    // first sentence.
    EXPECT_EQ(GetUShort(utc[0], CKvfVelinUtcPacketV2::E_utcYear), 2026);
    EXPECT_EQ(GetUChar(utc[0], CKvfVelinUtcPacketV2::E_utcHour), 10);
    EXPECT_FLOAT_EQ(GetFloat(utc[0], CKvfVelinUtcPacketV2::E_utcSecond), 10.5f);
    EXPECT_TRUE(run.notifier.Has(0, "Process complete. 4 records accepted, 2 records rejected.")) << run.notifier.Dump();
    EXPECT_EQ(run.notifier.messages.front().text, kVexaBeginText);
    EXPECT_EQ(run.notifier.messages.back().text, kVexaEndText);
    EXPECT_EQ(ReadProducer(run.settings.outputPath), "Vexa2Velin");
}

TEST(Vexa2VelinJobTest, BadChecksumBetweenGoodSentences)
{
    std::string bad = Ptsag("100011.0", 4);
    // Turns depth "100.5" into "700.5" without updating the checksum.
    bad[bad.find("100.5")] = '7';
    SRun run;
    run.Convert(Ptsag("100010.0", 4) + "\n" + bad + "\n" + Ptsag("100012.0", 4) + "\n", 4);
    // The bad sentence is reported once and dropped, while the sentences on both sides of it are
    // still converted.
    EXPECT_EQ(run.notifier.Count(
                  "Vexa2Velin - An error has been detected during conversion process (checksum, number of input "
                  "parameters in one line)"),
              1);
    EXPECT_EQ(run.Usbl().size(), 2u);
    EXPECT_EQ(run.Utc().size(), 1u);
}

TEST(Vexa2VelinJobTest, AbsentBeaconWritesNoPacket)
{
    SRun run;
    // Beacon 5 is asked for, but the log holds only beacon 4.
    EXPECT_EQ(run.Convert(Log(3, 4), 5), Application::EJobResult::failed);
    EXPECT_TRUE(run.notifier.Has(2, "Vexa2Velin - Queried beacon is not present in input file."));
    EXPECT_EQ(run.notifier.Count("Process complete. 0 records accepted, 0 records rejected."), 0);
    // The header-only file is not left behind.
    EXPECT_FALSE(std::filesystem::exists(run.settings.outputPath));
}

TEST(Vexa2VelinJobTest, TenSentencesOfTheBeaconAreAllAccepted)
{
    SRun run;
    run.Convert(Log(10, 4), 4);
    EXPECT_EQ(run.Usbl().size(), 10u);
    EXPECT_TRUE(run.notifier.Has(0, "Process complete. 10 records accepted, 0 records rejected.")) << run.notifier.Dump();
}

TEST(Vexa2VelinJobTest, MidnightCrossingAddsOneDay)
{
    SRun run;
    // The second time is earlier than the first, so it falls on the next day: 86 400 + 1 s.
    run.Convert(Ptsag("235959.0", 4) + "\n" + Ptsag("000001.0", 4) + "\n", 4);
    const auto usbl = run.Usbl();
    ASSERT_EQ(usbl.size(), 2u);
    EXPECT_EQ(DateOf(usbl[0]), 86399 * kSecond);
    EXPECT_EQ(DateOf(usbl[1]), 86401 * kSecond);
}

TEST(Vexa2VelinJobTest, StopKeepsThePacketsWritten)
{
    SRun run;
    int passes = 0;
    // The callback returns false for its first three calls and true from the fourth on; three
    // packets are expected to stay, along with a completion message that counts them.
    EXPECT_EQ(run.Convert(Log(10, 4), 4, [&] { return ++passes > 3; }), Application::EJobResult::stopped);
    EXPECT_EQ(run.Usbl().size(), 3u);
    EXPECT_TRUE(run.notifier.Has(0, "Process complete. 3 records accepted, 0 records rejected."));
}

TEST(Vexa2VelinJobTest, InputAndOutputFailures)
{
    // The job is built directly, because Convert would create the input file.
    SRun missing;
    missing.settings.inputPath = (missing.dir / "absent").string();
    missing.settings.outputPath = (missing.dir / "out.velin").string();
    missing.settings.beacon = 1;
    CVexa2VelinJob job(missing.settings, missing.notifier, {});
    EXPECT_EQ(job.Run(), Application::EJobResult::failed);
    EXPECT_TRUE(missing.notifier.Has(2, "Vexa2velin - Error while trying to open input file. Please check its name"));
    EXPECT_FALSE(std::filesystem::exists(missing.settings.outputPath));

    SRun unwritable;
    // The parent directory "no" does not exist, so the output cannot be created: a level 2 message
    // is expected and no completion message.
    unwritable.settings.outputPath = (unwritable.dir / "no" / "out.velin").string();
    EXPECT_EQ(unwritable.Convert(Log(2, 4), 4), Application::EJobResult::failed);
    EXPECT_TRUE(unwritable.notifier.HasLevel(2));
    for (const SMessage& m : unwritable.notifier.messages)
        EXPECT_EQ(m.text.find("Process complete"), std::string::npos);
}
