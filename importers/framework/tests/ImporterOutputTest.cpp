/*
 * Tests CImporterOutput and FinishImport. It covers filling the header, reading a written file
 * back through CKvfVelinFileV3, and refusing paths that cannot hold the output. A table of cases
 * shows how the packet count, the job result and an earlier file decide what FinishImport reports
 * and which file is left under the output's name. CRecorder stores each message as "<level>
 * <text>", so whole transcripts compare as lists of strings.
 */
#include "importers/framework/output/ImporterOutput.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/VelinPackets.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Application;
using namespace Persistance_Kvf_Velin;

namespace
{
class CRecorder : public Communication_Interfaces::IConverterNotification
{
public:
    void OnProgress(float) override {}
    void OnMessage(int level, const char* text) override { messages.push_back(std::to_string(level) + " " + text); }
    std::vector<std::string> messages;
};
}  // namespace

TEST(ImporterOutput, HeaderOfANewFile)
{
    Persistance_Kvf::S_kvfFileHeader header;
    // tm_mon counts from zero, so 4 must read back as month 5. tm_isdst -1 lets mktime decide
    // daylight saving, so the local time comes back unchanged.
    std::tm when{};
    when.tm_year = 2009 - 1900;
    when.tm_mon = 4;
    when.tm_mday = 12;
    when.tm_hour = 10;
    when.tm_min = 22;
    when.tm_sec = 3;
    when.tm_isdst = -1;
    // An 80-character name is cut to the 64 characters that fit the header field.
    FillImporterHeader(header, "Nmea2Velin", std::string(80, 'n'), std::mktime(&when));
    EXPECT_EQ(Persistance_Kvf::FixedText(header.producer, sizeof header.producer), "Nmea2Velin");
    EXPECT_EQ(Persistance_Kvf::FixedText(header.fileName, sizeof header.fileName), std::string(64, 'n'));
    EXPECT_LE(Persistance_Kvf::FixedText(header.version, sizeof header.version).size(), 9u);
    EXPECT_EQ(header.year, 2009);
    EXPECT_EQ(header.month, 5);
    EXPECT_EQ(header.day, 12);
    EXPECT_EQ(header.hour, 10);
    EXPECT_EQ(header.minute, 22);
    EXPECT_EQ(header.seconds, 3.0f);
}

TEST(ImporterOutput, WrittenFileReadsBackAndCompletionIsReported)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "out.velin").string();
    CImporterOutput output;
    // The header file name here is the full path.
    ASSERT_TRUE(output.Create(path, "Vexa2Velin", path));
    CKvfVelinGpsPacketV2 gps;
    gps.SetDoubleValue(CKvfVelinGpsPacketV2::E_latitude, 43.5);
    ASSERT_TRUE(output.Append(E_velinGps1, gps.GetData(), gps.GetSize()));
    ASSERT_TRUE(output.Append(E_velinGps1, gps.GetData(), gps.GetSize()));
    CRecorder recorder;
    // FinishImport reports the counts it is given (2 accepted, 1 rejected), whatever number of
    // packets was appended.
    EXPECT_EQ(FinishImport(recorder, output, path, EJobResult::completed, SRecordCounts{2, 1}), EJobResult::completed);
    EXPECT_EQ(recorder.messages,
              std::vector<std::string>{"0 Process complete. 2 records accepted, 1 records rejected."});

    CKvfVelinFileV3 file;
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    // Read back after FinishImport: the file has taken its name, and its header and first GPS
    // packet hold what was written.
    ASSERT_TRUE(file.Open(path, false));
    ASSERT_TRUE(file.ReadHeader(header, unsupported));
    EXPECT_EQ(Persistance_Kvf::FixedText(header.producer, sizeof header.producer), "Vexa2Velin");
    CKvfVelinGpsPacketV2 read;
    ASSERT_TRUE(file.GetChannel(E_velinGps1)->ReadNext(read));
    double latitude = 0;
    EXPECT_TRUE(read.GetDoubleValue(CKvfVelinGpsPacketV2::E_latitude, latitude));
    EXPECT_EQ(latitude, 43.5);
}

TEST(ImporterOutput, AnOutputThatCannotBeMadeThereIsRefused)
{
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    // /dev/full is not a regular file, a folder is refused as such, and a missing parent gives the
    // system error text. Each of these ends Reason.
    const struct
    {
        std::string path;
        std::string reason;
    } cases[] = {
        {"/dev/full", "/dev/full is not a regular file"},
        {(dir / "folder").string(), (dir / "folder").string() + " is a folder"},
        {(dir / "no" / "out.velin").string(), ": No such file or directory"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        CImporterOutput output;
        EXPECT_FALSE(output.Create(c.path, "Nmea2Velin", "out.velin"));
        EXPECT_TRUE(output.Reason().ends_with(c.reason)) << output.Reason();
        EXPECT_TRUE(output.HasFailed());
    }
    // Only "folder" is left, so a refused Create leaves no staged file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ImporterOutput, TheOutputTakesItsNameOnlyWithAPacket)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "out.velin").string();
    struct SCase
    {
        std::string name;
        int packets;
        EJobResult result, expected;
        std::vector<std::string> messages;  // none: not looked at
        bool earlier = false;  // an earlier output is there before the job
    };
    // The level 2 message quotes the rejected count from SRecordCounts.
    const std::string kNothing =
        "2 No record was converted (3 records rejected): the input holds no data of this kind. No output file was "
        "written.";
    const std::string kComplete = "0 Process complete. 1 records accepted, 3 records rejected.";
    const std::string kNoneComplete = "0 Process complete. 0 records accepted, 3 records rejected.";
    const std::string kStopped = "0 The conversion was stopped";
    // Nothing converted fails even when the job completed. A failed job with no packet stays
    // failed. A stop before any packet becomes cancelled after the counts are reported. One packet
    // completes, and a stop after a packet stays stopped and names the path.
    const SCase cases[] = {
        {"nothing converted", 0, EJobResult::completed, EJobResult::failed, {kNothing}},
        {"failed before any packet", 0, EJobResult::failed, EJobResult::failed, {}},
        {"stopped before any packet", 0, EJobResult::stopped, EJobResult::cancelled,
         {kNoneComplete, kStopped + " before any record was written. No output file was written."}},
        {"one packet", 1, EJobResult::completed, EJobResult::completed, {kComplete}},
        {"stopped after a packet", 1, EJobResult::stopped, EJobResult::stopped,
         {kComplete, kStopped + ". The output file holds the 1 record written before the stop: " + path}},
        {"nothing converted over an earlier output", 0, EJobResult::completed, EJobResult::failed, {kNothing}, true},
        {"stopped before any packet over an earlier output", 0, EJobResult::stopped, EJobResult::cancelled,
         {kNoneComplete, kStopped + " before any record was written. The earlier output file is kept as it was: " + path},
         true},
        {"one packet over an earlier output", 1, EJobResult::completed, EJobResult::completed, {kComplete}, true},
    };
    const std::string earlier = "an earlier import";
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts with no file under the name.
        std::filesystem::remove(path);
        if (c.earlier)
        {
            ASSERT_TRUE(testsupport::WriteFileBytes(path, earlier));
        }
        CImporterOutput output;
        // Create succeeds over an earlier file and leaves it untouched.
        ASSERT_TRUE(output.Create(path, "Nmea2Velin", "out.velin")) << output.Reason();
        CKvfVelinDepthPacketV1 depth;
        for (int i = 0; i < c.packets; ++i)
            ASSERT_TRUE(output.Append(E_velinDepth, depth.GetData(), depth.GetSize()));
        // Until the end, the earlier output, or nothing, under its name.
        EXPECT_EQ(std::filesystem::exists(path), c.earlier);
        CRecorder recorder;
        // accepted is the packet count and rejected is always 3.
        EXPECT_EQ(FinishImport(recorder, output, path, c.result, SRecordCounts{static_cast<std::uint32_t>(c.packets), 3}),
                  c.expected);
        // Afterwards a file is there only when an earlier one existed or a packet was written.
        EXPECT_EQ(std::filesystem::exists(path), c.earlier || c.packets > 0);
        if (!c.messages.empty())
        {
            EXPECT_EQ(recorder.messages, c.messages);
        }
        if (c.earlier)
        {
            // The earlier content survives exactly when no packet was written; with a packet the
            // new output replaces it.
            EXPECT_EQ(testsupport::ReadFileBytes(path) == earlier, c.packets == 0);
        }
        // Nothing beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), c.earlier || c.packets > 0 ? 1 : 0);
    }
}
