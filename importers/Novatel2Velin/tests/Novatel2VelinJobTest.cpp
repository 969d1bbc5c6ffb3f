/*
 * Runs the Novatel2Velin job end to end on small export files written to a temporary directory.
 * The tests check the notifier messages and the packets read back from the output. Comma and Tab
 * build data lines of each layout with fixed values, and SRun bundles a directory, a recording
 * notifier and the settings. The tests cover both layouts, rejected lines, a missing header, open
 * failures and randomly damaged input.
 */
#include "importers/Novatel2Velin/Novatel2VelinJob.h"

#include "importers/textlog/tests/ImporterTestSupport.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace Application_Novatel2Velin;
using Persistance_Kvf_Velin::CKvfVelinGpsPacketV2;
using Persistance_Kvf_Velin::CKvfVelinUtcPacketV2;
using namespace importertest;

namespace
{
// Date ticks per second: records one second apart are expected to be dated this many ticks apart.
constexpr std::int64_t kSecond = 10000000;
// A line starting with this text selects the comma layout, and the tab header below selects the
// tab layout.
constexpr const char* kCommaHeader = "Program:     GrafNav Version 8.10\n";
constexpr const char* kTabHeader = "GRAFNAV TO MARVO INS POST-PROCESSED GPS DATA\n";

// A comma-layout line of `count` fields.
std::string Comma(const std::string& date, const std::string& time, const std::string& quality,
                  const std::string& altitude = "12.5", int count = 26)
{
    // Every field is "9" unless set below, and count lets a test make a line one field short or
    // long. Latitude is given as degrees, minutes and seconds, which is expected back as 48 + (30
    // + 7.5/60)/60.
    std::vector<std::string> f(static_cast<std::size_t>(count), "9");
    f[0] = date;
    f[1] = time;
    f[2] = quality;
    f[8] = "48 30 7.5";
    f[9] = "-123.25";
    f[10] = altitude;
    f[20] = "0.5";
    f[22] = "0.75";
    f[24] = "1.25";
    std::string line;
    for (std::size_t i = 0; i < f.size(); ++i)
        line += (i ? "," : "") + f[i];
    // Lines end with CR LF, and any CR left by the reader sits in the unused last field.
    return line + "\r\n";
}

std::string Tab(const std::string& time, const std::string& quality)
{
    // A 13-field tab line: latitude -45.5, longitude 2.25, altitude 100, standard deviations 0.1
    // to 0.3, covariance 0.04, the quality, geoidal separation -30.5 and two unused fields.
    return "2011/03/04\t" + time + "\t-45.5\t2.25\t100.0\t0.1\t0.2\t0.3\t0.04\t" + quality + "\t-30.5\tx\ty\n";
}

struct SRun
{
    testsupport::TempDir dir;
    CRecordingNotifier notifier;
    SNovatel2VelinSettings settings;

    Application::EJobResult Convert(const std::string& text)
    {
        settings.inputPath = (dir / "export.txt").string();
        // An output path set by the test is kept, which lets a test point it at a folder that does
        // not exist.
        if (settings.outputPath.empty())
            settings.outputPath = (dir / "out.velin").string();
        WriteText(settings.inputPath, text);
        CNovatel2VelinJob job(settings, notifier);
        return job.Run();
    }
    std::vector<CKvfVelinGpsPacketV2> Gps()
    {
        return ReadPackets<CKvfVelinGpsPacketV2>(settings.outputPath, Persistance_Kvf_Velin::E_velinGps1);
    }
    std::vector<CKvfVelinUtcPacketV2> Utc()
    {
        return ReadPackets<CKvfVelinUtcPacketV2>(settings.outputPath, Persistance_Kvf_Velin::E_velinUtc);
    }
};
}  // namespace

TEST(Novatel2VelinJobTest, CommaExport)
{
    SRun run;
    // The "Project" line is used up by the header search, and the column title line lacks the data
    // shape, so neither is counted. All five data lines are accepted.
    const std::string text = std::string("Project: x\n") + kCommaHeader + "Date,Time,Q\n" +
                             Comma("2011/03/04", "10:00:00.25", "1") + Comma("2011/03/04", "10:00:01.25", "5") +
                             Comma("2011/03/04", "10:00:02.25", "7") + Comma("2011/03/04", "10:00:03.25", "6") +
                             Comma("2011/03/04", "09:59:59.25", "262");
    EXPECT_EQ(run.Convert(text), Application::EJobResult::completed);
    EXPECT_TRUE(run.notifier.Has(0, "Process complete. 5 records accepted, 0 records rejected.")) << run.notifier.Dump();
    EXPECT_FALSE(run.notifier.HasLevel(2));
    EXPECT_EQ(ReadProducer(run.settings.outputPath), "Novatel2Velin");

    const auto utc = run.Utc();
    ASSERT_EQ(utc.size(), 1u);
    EXPECT_EQ(DateOf(utc[0]), 0);
    EXPECT_EQ(GetUShort(utc[0], CKvfVelinUtcPacketV2::E_utcYear), 2011);
    EXPECT_EQ(GetUChar(utc[0], CKvfVelinUtcPacketV2::E_utcMonth), 3);
    EXPECT_EQ(GetUChar(utc[0], CKvfVelinUtcPacketV2::E_utcDay), 4);
    EXPECT_EQ(GetUChar(utc[0], CKvfVelinUtcPacketV2::E_utcHour), 10);
    EXPECT_EQ(GetUChar(utc[0], CKvfVelinUtcPacketV2::E_utcMinute), 0);
    EXPECT_FLOAT_EQ(GetFloat(utc[0], CKvfVelinUtcPacketV2::E_utcSecond), 0.25f);

    const auto gps = run.Gps();
    ASSERT_EQ(gps.size(), 5u);
    // Dates are offsets from the first record. The last line is one second earlier and is still
    // accepted, with a negative date.
    const std::int64_t dates[] = {0, kSecond, 2 * kSecond, 3 * kSecond, -kSecond};
    // Quality 7 has no mode of its own and gets the default 1.
    const int modes[] = {4, 1, 1, 0};  // qualities 1, 5, 7 and 6
    for (std::size_t i = 0; i < gps.size(); ++i)
    {
        EXPECT_EQ(DateOf(gps[i]), dates[i]) << i;
        if (i < 4)
        {
            EXPECT_EQ(GetUChar(gps[i], CKvfVelinGpsPacketV2::E_gpsMode), modes[i]) << i;
        }
    }
    // 262 & 0xFF is 6, which maps to mode 0.
    EXPECT_EQ(GetUChar(gps[4], CKvfVelinGpsPacketV2::E_gpsMode), 0) << "only the low byte of 262 counts";
    EXPECT_NEAR(GetDouble(gps[0], CKvfVelinGpsPacketV2::E_latitude), 48 + (30 + 7.5 / 60) / 60, 1e-12);
    EXPECT_DOUBLE_EQ(GetDouble(gps[0], CKvfVelinGpsPacketV2::E_longitude), -123.25);
    EXPECT_FLOAT_EQ(GetFloat(gps[0], CKvfVelinGpsPacketV2::E_altitude), 12.5f);
    EXPECT_FLOAT_EQ(GetFloat(gps[0], CKvfVelinGpsPacketV2::E_stdDevNorth), 0.5f);
    EXPECT_FLOAT_EQ(GetFloat(gps[0], CKvfVelinGpsPacketV2::E_stdDevEast), 0.75f);
    EXPECT_FLOAT_EQ(GetFloat(gps[0], CKvfVelinGpsPacketV2::E_stdDevAltitude), 1.25f);
    // The comma layout carries no covariance or geoidal separation, so both stay 0.
    EXPECT_FLOAT_EQ(GetFloat(gps[0], CKvfVelinGpsPacketV2::E_covarianceXY), 0.0f);
    EXPECT_FLOAT_EQ(GetFloat(gps[0], CKvfVelinGpsPacketV2::E_geoidalSeparation), 0.0f);
    EXPECT_EQ(GetUChar(gps[0], CKvfVelinGpsPacketV2::E_horizontalRejection), 3);
}

TEST(Novatel2VelinJobTest, WrongFieldCountsAndBadNumbersAreRejected)
{
    SRun run;
    // In order, the rejections are: 25 fields, 27 fields, an altitude with a leading space, a
    // non-numeric altitude, month 13, a year of spaces, an empty minute and an empty time.
    run.Convert(std::string(kCommaHeader) + Comma("2011/03/04", "10:00:00", "1", "12.5", 25) +
                Comma("2011/03/04", "10:00:01", "1", "12.5", 27) + Comma("2011/03/04", "10:00:02", "1", " 0") +
                Comma("2011/03/04", "10:00:03", "1", "abc") + Comma("2011/13/04", "10:00:04", "1") +
                // Every field of a date or a time needs a digit.
                Comma("    /03/04", "10:00:05", "1") + Comma("2011/03/04", "10::06", "1") +
                Comma("2011/03/04", "::", "1"));
    // Nothing converted: an error, never "Process complete", and no header-only file.
    EXPECT_TRUE(run.notifier.Has(2, "No record was converted (8 records rejected): the input holds no data of this "
                                    "kind. No output file was written."))
        << run.notifier.Dump();
    // With nothing accepted, the completion line is expected never to appear, even though counts
    // exist.
    EXPECT_EQ(run.notifier.Count("Process complete. 0 records accepted, 8 records rejected."), 0);
    EXPECT_FALSE(std::filesystem::exists(run.settings.outputPath));
}

TEST(Novatel2VelinJobTest, TabExport)
{
    SRun run;
    std::string cut = Tab("10:00:02", "1");
    // A comma at index 10 keeps the data shape, so the line is counted. Splitting on tabs then
    // gives 12 fields, and the line is rejected.
    cut[10] = ',';
    run.Convert(std::string(kTabHeader) + Tab("10:00:00", "2") + cut + Tab("10:00:01", "3"));
    EXPECT_TRUE(run.notifier.Has(0, "Process complete. 2 records accepted, 1 records rejected.")) << run.notifier.Dump();
    const auto gps = run.Gps();
    ASSERT_EQ(gps.size(), 2u);
    // The third line is at 10:00:01, one second after the first accepted record.
    EXPECT_EQ(DateOf(gps[1]), kSecond);
    // Qualities 2 and 3 map to modes 5 and 9.
    EXPECT_EQ(GetUChar(gps[0], CKvfVelinGpsPacketV2::E_gpsMode), 5);
    EXPECT_EQ(GetUChar(gps[1], CKvfVelinGpsPacketV2::E_gpsMode), 9);
    EXPECT_DOUBLE_EQ(GetDouble(gps[0], CKvfVelinGpsPacketV2::E_latitude), -45.5);
    EXPECT_DOUBLE_EQ(GetDouble(gps[0], CKvfVelinGpsPacketV2::E_longitude), 2.25);
    EXPECT_FLOAT_EQ(GetFloat(gps[0], CKvfVelinGpsPacketV2::E_stdDevAltitude), 0.3f);
    EXPECT_FLOAT_EQ(GetFloat(gps[0], CKvfVelinGpsPacketV2::E_covarianceXY), 0.04f);
    EXPECT_FLOAT_EQ(GetFloat(gps[0], CKvfVelinGpsPacketV2::E_geoidalSeparation), -30.5f);
}

TEST(Novatel2VelinJobTest, HeaderNotFoundInTheFirstHundredLines)
{
    SRun late;
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "preamble\n";
    late.Convert(text + kTabHeader + Comma("2011/03/04", "10:00:00", "1"));
    // The run reports the unknown type, yet the comma line after the header is still converted.
    EXPECT_TRUE(late.notifier.Has(
        2, "Error while attemping to verify the file type. Can not identify the file type after reading 100 lines."));
    EXPECT_EQ(late.Gps().size(), 1u) << "the comma layout goes on";

    SRun none;
    // End of file after two lines gives a message quoting 2. With no data-shaped line, no
    // completion counts are reported.
    none.Convert("one\ntwo\n");
    EXPECT_TRUE(none.notifier.Has(
        2, "Error while attemping to verify the file type. Can not identify the file type after reading 2 lines."));
    EXPECT_EQ(none.notifier.Count("Process complete. 0 records accepted, 0 records rejected."), 0);
}

TEST(Novatel2VelinJobTest, InputAndOutputFailures)
{
    SRun missing;
    // The input does not exist, so the job ends before any output is created.
    missing.settings.inputPath = (missing.dir / "absent").string();
    missing.settings.outputPath = (missing.dir / "out.velin").string();
    CNovatel2VelinJob job(missing.settings, missing.notifier);
    EXPECT_EQ(job.Run(), Application::EJobResult::failed);
    // Exactly two messages are expected: the fixed text, then the reader's reason at level 2.
    ASSERT_EQ(missing.notifier.messages.size(), 2u);
    EXPECT_EQ(missing.notifier.messages[0].text, "Can't open input file");
    EXPECT_EQ(missing.notifier.messages[1].level, 2);
    EXPECT_FALSE(std::filesystem::exists(missing.settings.outputPath));

    SRun unwritable;
    // The subfolder "no" is never created, so creating the output fails after the header has been
    // recognised.
    unwritable.settings.outputPath = (unwritable.dir / "no" / "out.velin").string();
    EXPECT_EQ(unwritable.Convert(std::string(kCommaHeader) + Comma("2011/03/04", "10:00:00", "1")),
              Application::EJobResult::failed);
    EXPECT_TRUE(unwritable.notifier.Has(2, "Can't open output file"));
    EXPECT_EQ(unwritable.notifier.Count("Process complete. 1 records accepted, 0 records rejected."), 0);
}

TEST(Novatel2VelinJobTest, RandomAndTruncatedLinesNeverCrash)
{
    // A fixed seed makes the damaged input the same on every run.
    std::mt19937 random(3);
    const std::string samples[] = {Comma("2011/03/04", "10:00:00.25", "1"), Tab("10:00:00", "2")};
    for (int header = 0; header < 2; ++header)
    {
        std::string text = header ? kTabHeader : kCommaHeader;
        for (int i = 0; i < 300; ++i)
        {
            // Each header gets lines of both layouts, so about half its lines are of the other
            // layout and are rejected or skipped.
            std::string line = samples[(i + header) % 2];
            // Odd lines are cut to a random shorter length, then up to three random bytes are
            // overwritten.
            if (i % 2)
                line.resize(random() % line.size());
            for (int k = 0; k < 3 && !line.empty(); ++k)
                line[random() % line.size()] = static_cast<char>(random() % 256);
            text += line + "\n";
        }
        SRun run;
        const Application::EJobResult result = run.Convert(text);
        // What survives of the records is converted; a run that keeps none fails, leaving no file.
        EXPECT_EQ(result, std::filesystem::exists(run.settings.outputPath) ? Application::EJobResult::completed
                                                                            : Application::EJobResult::failed);
    }
}
