/*
 * Drives the whole conversion from a text log to a Velin output file and checks both the packets
 * written and the messages reported. Each test builds NMEA text with the Sentence, Gga, Gst and
 * Zda helpers. These compute checksums that pass verification unless a test spoils a line on
 * purpose. SRun writes that text to in.nmea in its own temporary folder, runs one CNmea2VelinJob
 * over it with a recording notifier and a stream for unknown-sentence lines, then reads the GPS
 * and UTC packets back from the output. Packet dates are compared in ticks, with kSecond ticks to
 * a second.
 */
#include "importers/Nmea2Velin/Nmea2VelinJob.h"

#include "importers/textlog/tests/ImporterTestSupport.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

using namespace Application_Nmea2Velin;
using Persistance_Kvf_Velin::CKvfVelinGpsPacketV2;
using Persistance_Kvf_Velin::CKvfVelinUtcPacketV2;
using Persistance_Kvf_Velin::E_velinGps1;
using Persistance_Kvf_Velin::E_velinUtc;
using namespace importertest;

namespace
{
// Ticks per second of the packet dates: 10:00:00.50 is 36000 * kSecond + kSecond / 2.
constexpr std::int64_t kSecond = 10000000;

// "$body*hh" with the right checksum.
std::string Sentence(const std::string& body)
{
    // The NMEA checksum is the XOR of every character between '$' and '*', so the '$' is left out
    // of the body. Each term is a byte, so the sum stays within 0..0xFF and always prints as two
    // hex digits.
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    // "*hh" plus the terminator needs four characters; eight leaves room.
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    // Each sentence ends in CRLF, so concatenated sentences form separate lines as a receiver
    // writes them.
    return "$" + body + tail + "\r\n";
}

// The defaults give a fixed GGA: quality 4, 48°07.038' north, 11°31.000' west (so a negative
// longitude), altitude 545.4 m and geoidal separation 46.9 m. An empty `lat` leaves the latitude
// field empty, so the sentence has no coordinates.
std::string Gga(const std::string& time, int quality = 4, const std::string& lat = "4807.038")
{
    return Sentence("GPGGA," + time + "," + lat + ",N,01131.000,W," + std::to_string(quality) +
                    ",08,0.9,545.4,M,46.9,M,,");
}

// The last three fields are the latitude, longitude and altitude standard deviations; the job
// writes them as stdDevNorth, stdDevEast and stdDevAltitude. The four fields before them are not
// checked by these tests.
std::string Gst(const std::string& time, const std::string& sd = "0.5,0.6,0.7")
{
    return Sentence("GPGST," + time + ",1.0,2.0,3.0,4.0," + sd);
}

// Every ZDA carries the date 14/12/2026 and a zero local zone.
std::string Zda(const std::string& time)
{
    return Sentence("GPZDA," + time + ",14,12,2026,00,00");
}

// State of one conversion. Each test, or each case of a table, uses its own SRun so that files,
// messages and unknown-sentence output never mix.
struct SRun
{
    testsupport::TempDir dir;
    CRecordingNotifier notifier;
    std::ostringstream unknown;
    SNmea2VelinSettings settings;
    Application::EJobResult result = Application::EJobResult::none;

    // The input is always in.nmea in the run's folder. The output path is only filled when the
    // test left it empty, so a test can point it at a folder that does not exist. When no `stop`
    // is given, an empty callback is passed.
    Application::EJobResult Convert(const std::string& text, std::function<bool()> stop = {})
    {
        settings.inputPath = (dir / "in.nmea").string();
        if (settings.outputPath.empty())
            settings.outputPath = (dir / "out.velin").string();
        WriteText(settings.inputPath, text);
        CNmea2VelinJob job(settings, notifier, std::move(stop), &unknown);
        result = job.Run();
        return result;
    }
    // Gps and Utc return the packets of one type from the output, in file order.
    std::vector<CKvfVelinGpsPacketV2> Gps() { return ReadPackets<CKvfVelinGpsPacketV2>(settings.outputPath, E_velinGps1); }
    std::vector<CKvfVelinUtcPacketV2> Utc() { return ReadPackets<CKvfVelinUtcPacketV2>(settings.outputPath, E_velinUtc); }
};
}  // namespace

// One ZDA and five GGA/GST pairs at 10:00:00.50 to 10:00:04.50 make 11 lines. 6 accepted records
// are the one UTC packet and the five GPS packets, and the other 5 lines count as rejected.
TEST(Nmea2VelinJobTest, ZdaThenPairsGiveUtcAndGpsPackets)
{
    SRun run;
    std::string text = Zda("100000.50");
    for (int i = 0; i < 5; ++i)
    {
        const std::string time = "10000" + std::to_string(i) + ".50";
        text += Gga(time) + Gst(time);
    }
    EXPECT_EQ(run.Convert(text), Application::EJobResult::completed);
    EXPECT_TRUE(run.notifier.Has(0, "Process complete. 6 records accepted, 5 records rejected.")) << run.notifier.Dump();
    EXPECT_EQ(run.notifier.messages.front().text, kNmeaBeginText);
    EXPECT_EQ(run.notifier.messages.back().text, kNmeaEndText);
    EXPECT_EQ(ReadProducer(run.settings.outputPath), "Nmea2Velin");

    const auto utc = run.Utc();
    ASSERT_EQ(utc.size(), 1u);
    // The UTC packet takes the ZDA time: 10 h = 36000 s, plus half a second.
    EXPECT_EQ(DateOf(utc[0]), 36000 * kSecond + kSecond / 2);
    EXPECT_EQ(GetUShort(utc[0], CKvfVelinUtcPacketV2::E_utcYear), 2026);
    EXPECT_EQ(GetUChar(utc[0], CKvfVelinUtcPacketV2::E_utcMonth), 12);
    EXPECT_EQ(GetUChar(utc[0], CKvfVelinUtcPacketV2::E_utcDay), 14);
    EXPECT_EQ(GetUChar(utc[0], CKvfVelinUtcPacketV2::E_utcHour), 10);
    EXPECT_EQ(GetUChar(utc[0], CKvfVelinUtcPacketV2::E_utcMinute), 0);
    EXPECT_FLOAT_EQ(GetFloat(utc[0], CKvfVelinUtcPacketV2::E_utcSecond), 0.5f);
    EXPECT_EQ(GetUChar(utc[0], CKvfVelinUtcPacketV2::E_rejection), 3);

    const auto gps = run.Gps();
    ASSERT_EQ(gps.size(), 5u);
    // The fifth pair is at 10:00:04.50, so 36004 s plus half a second.
    EXPECT_EQ(DateOf(gps[4]), 36004 * kSecond + kSecond / 2);
    EXPECT_EQ(GetUChar(gps[0], CKvfVelinGpsPacketV2::E_gpsMode), 4);
    // Latitude fields are ddmm.mmm: 4807.038 gives 48 + 7.038 / 60 degrees.
    EXPECT_DOUBLE_EQ(GetDouble(gps[0], CKvfVelinGpsPacketV2::E_latitude), 48 + 7.038 / 60);
    // The 'W' of the Gga helper turns the longitude negative.
    EXPECT_DOUBLE_EQ(GetDouble(gps[0], CKvfVelinGpsPacketV2::E_longitude), -(11 + 31.0 / 60));
    EXPECT_FLOAT_EQ(GetFloat(gps[0], CKvfVelinGpsPacketV2::E_altitude), 545.4f);
    EXPECT_FLOAT_EQ(GetFloat(gps[0], CKvfVelinGpsPacketV2::E_stdDevNorth), 0.5f);
    EXPECT_FLOAT_EQ(GetFloat(gps[0], CKvfVelinGpsPacketV2::E_stdDevEast), 0.6f);
    EXPECT_FLOAT_EQ(GetFloat(gps[0], CKvfVelinGpsPacketV2::E_stdDevAltitude), 0.7f);
    EXPECT_FLOAT_EQ(GetFloat(gps[0], CKvfVelinGpsPacketV2::E_geoidalSeparation), 46.9f);
    EXPECT_EQ(GetUChar(gps[0], CKvfVelinGpsPacketV2::E_horizontalRejection), 3);
    EXPECT_EQ(run.notifier.progress.size(), 0u) << "progress 100 is the framework's";
}

// Expected dates are whole seconds, so dividing DateOf by kSecond loses nothing. In each case only
// a GGA with a fix whose GST of the same time is met gives a packet. The GST may come before or
// after its GGA. A pending GGA or GST is dropped when a newer time arrives. A duplicate GST and
// unrelated sentences in between change nothing.
TEST(Nmea2VelinJobTest, PairingRules)
{
    struct SCase
    {
        const char* name;
        std::string text;
        std::vector<std::int64_t> dates;  // seconds of the GPS packets
    };
    const SCase cases[] = {
        {"GST before its GGA", Gst("000010") + Gga("000010"), {10}},
        {"GGA without GST is replaced", Gga("000010") + Gga("000011") + Gst("000011"), {11}},
        {"GST whose GGA was lost is dropped by a later GGA",
         Gga("000010") + Gst("000011") + Gga("000012") + Gst("000012") + Gga("000013") + Gst("000013"),
         {12, 13}},
        {"second GST of a pending one is ignored", Gst("000010") + Gst("000010") + Gga("000010"), {10}},
        {"GGA without fix gives no position", Gga("000010", 0) + Gst("000010") + Gga("000011") + Gst("000011"), {11}},
        {"GGA without coordinates gives no position", Gga("000010", 1, "") + Gst("000010"), {}},
        {"unknown sentences between", Gga("000010") + Sentence("GPGSV,1,1,00") + Gst("000010"), {10}},
    };
    for (const SCase& c : cases)
    {
        SRun run;
        run.Convert(c.text);
        std::vector<std::int64_t> dates;
        for (const auto& packet : run.Gps())
            dates.push_back(DateOf(packet) / kSecond);
        EXPECT_EQ(dates, c.dates) << c.name;
    }
}

// With verification on, the altered GGA is refused and reported once at level 2. That leaves one
// GPS packet, and the four lines split into 1 accepted and 3 rejected. With verification off, no
// level 1 message appears and the altered altitude is written.
TEST(Nmea2VelinJobTest, ChecksumsOnAndOff)
{
    std::string bad = Gga("000010");
    // find returns the first '5' of "545.4", so the altitude becomes 645.4 while the checksum
    // still fits the old text.
    bad[bad.find("545.4")] = '6';  // content changed, old checksum kept
    const std::string text = bad + Gst("000010") + Gga("000011") + Gst("000011");

    SRun on;
    on.Convert(text);
    EXPECT_EQ(on.notifier.Count(
                  "Nmea2Velin - An error has been detected during conversion process (checksum, number of input "
                  "parameters in one line)"),
              1);
    // Message 102 is an error, as its table says.
    EXPECT_TRUE(on.notifier.Has(2, "Nmea2Velin - An error has been detected during conversion process (checksum, "
                                   "number of input parameters in one line)"));
    ASSERT_EQ(on.Gps().size(), 1u);
    EXPECT_TRUE(on.notifier.Has(0, "Process complete. 1 records accepted, 3 records rejected."));

    SRun off;
    off.settings.verifyChecksum = false;
    off.Convert(text);
    EXPECT_FALSE(off.notifier.HasLevel(1));
    const auto gps = off.Gps();
    ASSERT_EQ(gps.size(), 2u);
    EXPECT_FLOAT_EQ(GetFloat(gps[0], CKvfVelinGpsPacketV2::E_altitude), 645.4f);
}

TEST(Nmea2VelinJobTest, SecondZdaAndUnknownSentencesAreRejected)
{
    // Four lines: the first ZDA gives the only UTC packet, and the comment line, the second ZDA
    // and the RMC are rejected. Only the comment and the RMC produce an "UNKNOWN Frame" line; a
    // second ZDA writes none.
    const std::string text = Zda("000001") + "# a comment\n" + Zda("000002") + Sentence("GPRMC,1,2,3");
    SRun interactive;
    interactive.Convert(text);
    EXPECT_EQ(interactive.Utc().size(), 1u);
    EXPECT_TRUE(interactive.notifier.Has(0, "Process complete. 1 records accepted, 3 records rejected."));
    EXPECT_EQ(interactive.unknown.str(), "UNKNOWN Frame\nUNKNOWN Frame\n");

    SRun remote;
    // In remote mode nothing is written to the unknown stream, as the message below states.
    remote.settings.remote = true;
    remote.Convert(text);
    EXPECT_EQ(remote.unknown.str(), "") << "standard output carries protocol lines only";
}

TEST(Nmea2VelinJobTest, EmptyLinesDoNotEndTheConversion)
{
    SRun run;
    // "\n\r\n\n" adds three empty lines after the first pair. The counts, 2 accepted and 2
    // rejected, add up to the four sentences only, so empty lines are counted neither way.
    run.Convert(Gga("000010") + Gst("000010") + "\n\r\n\n" + Gga("000011") + Gst("000011") + "\n");
    EXPECT_EQ(run.Gps().size(), 2u);
    EXPECT_TRUE(run.notifier.Has(0, "Process complete. 2 records accepted, 2 records rejected.")) << run.notifier.Dump();
}

TEST(Nmea2VelinJobTest, MidnightCrossingKeepsDatesGrowing)
{
    SRun run;
    // 23:59:59 is 86399 s. The two times after midnight are one day on, 86400 and 86401 s, instead
    // of starting again from 0.
    run.Convert(Gga("235959") + Gst("235959") + Gga("000000") + Gst("000000") + Gga("000001") + Gst("000001"));
    const auto gps = run.Gps();
    ASSERT_EQ(gps.size(), 3u);
    EXPECT_EQ(DateOf(gps[0]), 86399 * kSecond);
    EXPECT_EQ(DateOf(gps[1]), 86400 * kSecond);
    EXPECT_EQ(DateOf(gps[2]), 86401 * kSecond);
}

// Realistic logs that used to be dated a day off: a pause of over 12 h, an overnight pause of
// under 12 h, and a receiver that sends sentences without a time before its first fix.
TEST(Nmea2VelinJobTest, LogsKeepTheirDay)
{
    // Lines of a receiver without a fix: every time and position field empty, with the checksums
    // written literally.
    const std::string noFix = "$GPGGA,,,,,,0,00,99.99,,,,,,*48\r\n" + Sentence("GPGST,,,,,,,,") +
                              "$GPZDA,,,,,00,00*48\r\n";
    auto pairs = [](std::initializer_list<const char*> times) {
        std::string text;
        for (const char* time : times)
            text += Gga(time) + Gst(time);
        return text;
    };
    const struct
    {
        const char* name;
        std::string text;
        std::vector<std::int64_t> seconds;
    } cases[] = {
        {"forward gap over 12 h", pairs({"010000", "010001", "140000", "140001"}), {3600, 3601, 50400, 50401}},
        {"overnight gap under 12 h", pairs({"100000", "200000", "090000"}), {36000, 72000, 86400 + 32400}},
        {"no time before the first fix", noFix + noFix + pairs({"130000", "130001"}), {46800, 46801}},
        {"midnight", pairs({"235959", "000001"}) + noFix + pairs({"000002"}), {86399, 86401, 86402}},
    };
    for (const auto& c : cases)
    {
        SRun run;
        run.Convert(c.text);
        std::vector<std::int64_t> seconds;
        for (const auto& packet : run.Gps())
            seconds.push_back(DateOf(packet) / kSecond);
        EXPECT_EQ(seconds, c.seconds) << c.name;
    }
}

// Receivers send ZDA sentences without a time or a date before they know them: the file's UTC
// packet comes from the first one that holds both.
TEST(Nmea2VelinJobTest, FirstZdaWithATimeAndADateGivesTheUtcPacket)
{
    // Each first ZDA lacks something: all fields, the date, the time, a non-zero date, a real day
    // (31 February) or a full hhmmss time. Each is followed by a valid ZDA at 10:00:01.50, which
    // must give the single UTC packet. The GPS pair at 10:00:02 must still be dated 36002 s. The
    // trailing ZDA at 10:00:03 must not add a second UTC packet.
    const std::string empty[] = {"$GPZDA,,,,,00,00*48\r\n", Sentence("GPZDA,100000.00,,,,00,00"),
                                 Sentence("GPZDA,,14,12,2026,00,00"), Sentence("GPZDA,100000.00,00,00,0000,00,00"),
                                 Sentence("GPZDA,100000.00,31,02,2026,00,00"), Sentence("GPZDA,1000,14,12,2026,00,00")};
    for (const std::string& first : empty)
    {
        SRun run;
        run.Convert(first + Zda("100001.50") + Gga("100002") + Gst("100002") + Zda("100003"));
        const auto utc = run.Utc();
        ASSERT_EQ(utc.size(), 1u) << first;
        EXPECT_EQ(DateOf(utc[0]), 36001 * kSecond + kSecond / 2) << first;
        EXPECT_EQ(GetUShort(utc[0], CKvfVelinUtcPacketV2::E_utcYear), 2026) << first;
        EXPECT_EQ(GetUChar(utc[0], CKvfVelinUtcPacketV2::E_utcMonth), 12) << first;
        EXPECT_EQ(GetUChar(utc[0], CKvfVelinUtcPacketV2::E_utcDay), 14) << first;
        EXPECT_FLOAT_EQ(GetFloat(utc[0], CKvfVelinUtcPacketV2::E_utcSecond), 1.5f) << first;
        EXPECT_EQ(DateOf(run.Gps().at(0)), 36002 * kSecond) << first;
    }
}

TEST(Nmea2VelinJobTest, MissingInputCreatesNoOutput)
{
    SRun run;
    // Convert is bypassed, so no input file is written and the job has to fail when opening it. It
    // still ends with the end text and must not create the output.
    run.settings.inputPath = (run.dir / "absent.nmea").string();
    run.settings.outputPath = (run.dir / "out.velin").string();
    CNmea2VelinJob job(run.settings, run.notifier, {}, &run.unknown);
    EXPECT_EQ(job.Run(), Application::EJobResult::failed);
    EXPECT_TRUE(run.notifier.Has(2, "Nmea2velin - Error while trying to open input file. Please check its name"));
    EXPECT_EQ(run.notifier.messages.back().text, kNmeaEndText);
    EXPECT_FALSE(std::filesystem::exists(run.settings.outputPath));
}

TEST(Nmea2VelinJobTest, OutputThatCannotBeCreatedIsAnError)
{
    SRun run;
    // A parent folder that does not exist makes the output impossible to create. The run fails
    // with a level 2 message and without the completion message.
    run.settings.outputPath = (run.dir / "no" / "such" / "out.velin").string();
    EXPECT_EQ(run.Convert(Gga("000010") + Gst("000010")), Application::EJobResult::failed);
    EXPECT_TRUE(run.notifier.HasLevel(2));
    for (const SMessage& m : run.notifier.messages)
        EXPECT_EQ(m.text.find("Process complete"), std::string::npos);
}

TEST(Nmea2VelinJobTest, StopKeepsWhatWasWritten)
{
    SRun run;
    int passes = 0;
    std::string text;
    // Ten pairs at 00:00:10 to 00:00:19, twenty lines.
    for (int i = 10; i < 20; ++i)
        text += Gga("0000" + std::to_string(i)) + Gst("0000" + std::to_string(i));
    // The callback answers false four times and true on its fifth call. Four lines pass (two
    // pairs, 2 accepted and 2 rejected), then the job stops. The packets written before the stop
    // stay in the output.
    EXPECT_EQ(run.Convert(text, [&] { return ++passes > 4; }), Application::EJobResult::stopped);
    EXPECT_EQ(run.Gps().size(), 2u);
    EXPECT_TRUE(run.notifier.Has(0, "Process complete. 2 records accepted, 2 records rejected.")) << run.notifier.Dump();
}

TEST(Nmea2VelinJobTest, GarbageLinesNeverCrash)
{
    // A fixed seed makes the same garbage on every run.
    std::mt19937 random(7);
    std::string text;
    for (int i = 0; i < 500; ++i)
    {
        // One line in three is a GGA with a time from 10 to 59 s; the others are GSTs at 11 s.
        std::string line = (i % 3 == 0) ? Gga("0000" + std::to_string(10 + i % 50)) : Gst("000011");
        // Each line is cut to fewer characters than the sentence, possibly none. Up to three of
        // its bytes are then set to any value, which may also split or end the line.
        line.resize(random() % line.size());
        for (int k = 0; k < 3 && !line.empty(); ++k)
            line[random() % line.size()] = static_cast<char>(random() % 256);
        text += line + "\n";
    }
    SRun run;
    // Verification is off so that damaged lines still reach the field parsers.
    run.settings.verifyChecksum = false;
    const Application::EJobResult result = run.Convert(text);
    // What survives of the fixes is converted; a run that keeps none fails and leaves no file.
    EXPECT_EQ(result, std::filesystem::exists(run.settings.outputPath) ? Application::EJobResult::completed
                                                                        : Application::EJobResult::failed);
}

// Another program cuts the input shorter, or appends to it, while the job reads it (the stop
// check runs once a line). The job ends by itself: a cut is an error, never "Process
// complete", and what was converted before it is kept whole; appended lines are converted.
TEST(Nmea2VelinJobTest, InputCutOrGrownWhileRead)
{
    // Larger than the reader's block, so that the change happens to bytes not read yet.
    auto pairs = [](int from, int to) {
        // Every time is printed as six digits and every checksum as two, so all pairs have the
        // same length and pair s is dated s seconds.
        std::string text;
        for (int s = from; s < to; ++s)
        {
            char time[16];
            std::snprintf(time, sizeof time, "%02d%02d%02d", s / 3600, s / 60 % 60, s % 60);
            text += Gga(time) + Gst(time);
        }
        return text;
    };
    // 27000 pairs at 00:00:00 to 07:29:59.
    constexpr int kPairs = 27000;
    const std::string text = pairs(0, kPairs);
    ASSERT_GT(text.size(), std::size_t{2} << 20);
    // Exact, because every pair has the same length.
    const std::size_t pairLength = text.size() / kPairs;
    // 27000 is a multiple of 3, so two thirds of the text ends exactly after pair 18000. The extra
    // 7 bytes leave a partial pair, which must not be converted: 18000 pairs are expected.
    const std::size_t cutAt = text.size() * 2 / 3 + 7; // past the reader's first 1 MiB block

    SRun cut;
    int lines = 0;
    // The file is shortened once, on the thousandth line. The callback never asks to stop, so the
    // job ends on its own.
    const auto cutResult = cut.Convert(text, [&] {
        if (++lines == 1000)
            std::filesystem::resize_file(cut.settings.inputPath, cutAt);
        return false;
    });
    EXPECT_EQ(cutResult, Application::EJobResult::failed);
    EXPECT_TRUE(cut.notifier.HasLevel(2)) << cut.notifier.Dump();
    for (const SMessage& m : cut.notifier.messages)
        EXPECT_EQ(m.text.find("Process complete"), std::string::npos) << m.text;
    // Every pair before the cut, none after it.
    const auto kept = cut.Gps();
    EXPECT_EQ(kept.size(), cutAt / pairLength);
    for (std::size_t i = 0; i < kept.size(); ++i)
        ASSERT_EQ(DateOf(kept[i]), static_cast<std::int64_t>(i) * kSecond) << i;

    SRun grown;
    lines = 0;
    const std::string more = pairs(kPairs, kPairs + 100);
    const auto grownResult = grown.Convert(text, [&] {
        if (++lines == 1000)
            std::ofstream(grown.settings.inputPath, std::ios::binary | std::ios::app) << more;
        return false;
    });
    EXPECT_EQ(grownResult, Application::EJobResult::completed) << grown.notifier.Dump();
    EXPECT_EQ(grown.Gps().size(), std::size_t{kPairs + 100});
    for (float percent : grown.notifier.progress)
        EXPECT_LE(percent, 100.0f);
}
