#include "importers/framework/output/ImporterOutput.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/VelinPackets.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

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
    std::tm when{};
    when.tm_year = 2009 - 1900;
    when.tm_mon = 4;
    when.tm_mday = 12;
    when.tm_hour = 10;
    when.tm_min = 22;
    when.tm_sec = 3;
    when.tm_isdst = -1;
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
    ASSERT_TRUE(output.Create(path, "Vexa2Velin", path));
    CKvfVelinGpsPacketV2 gps;
    gps.SetDoubleValue(CKvfVelinGpsPacketV2::E_latitude, 43.5);
    ASSERT_TRUE(output.Append(E_velinGps1, gps.GetData(), gps.GetSize()));
    ASSERT_TRUE(output.Append(E_velinGps1, gps.GetData(), gps.GetSize()));
    CRecorder recorder;
    EXPECT_EQ(FinishImport(recorder, output, path, EJobResult::completed, SRecordCounts{2, 1}), EJobResult::completed);
    EXPECT_EQ(recorder.messages,
              std::vector<std::string>{"0 Process complete. 2 records accepted, 1 records rejected."});

    CKvfVelinFileV3 file;
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    ASSERT_TRUE(file.Open(path, false));
    ASSERT_TRUE(file.ReadHeader(header, unsupported));
    EXPECT_EQ(Persistance_Kvf::FixedText(header.producer, sizeof header.producer), "Vexa2Velin");
    CKvfVelinGpsPacketV2 read;
    ASSERT_TRUE(file.GetChannel(E_velinGps1)->ReadNext(read));
    double latitude = 0;
    EXPECT_TRUE(read.GetDoubleValue(CKvfVelinGpsPacketV2::E_latitude, latitude));
    EXPECT_EQ(latitude, 43.5);
}

TEST(ImporterOutput, FailedWriteIsAnErrorNeverACompletion)
{
    CImporterOutput output;
    // A device that refuses every write.
    const bool created = output.Create("/dev/full", "Nmea2Velin", "full");
    CKvfVelinDepthPacketV1 depth;
    if (created)
    {
        for (int i = 0; i < 100000 && output.Append(E_velinDepth, depth.GetData(), depth.GetSize()); ++i)
        {
        }
    }
    CRecorder recorder;
    EXPECT_EQ(FinishImport(recorder, output, "/dev/full", EJobResult::completed, SRecordCounts{5, 0}),
              EJobResult::failed);
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"2 Cannot write the output file: /dev/full"});
    EXPECT_TRUE(output.HasFailed());

    CImporterOutput missing;
    EXPECT_FALSE(missing.Create("/no/such/folder/out.velin", "Nmea2Velin", "out.velin"));
}

TEST(ImporterOutput, AnOutputWithoutPacketsIsRemovedButNeverAFileItDidNotCreate)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "out.velin").string();
    struct SCase
    {
        std::string name;
        int packets;
        bool replaced;  // another file takes the path before the end
        EJobResult result, expected;
        bool kept;
        std::string message;
        bool earlier = false;  // an earlier output is there before the job
    };
    const std::string kNothing =
        "2 No record was converted (3 records rejected): the input holds no data of this kind. No output file was "
        "written.";
    const SCase cases[] = {
        {"nothing converted", 0, false, EJobResult::completed, EJobResult::failed, false, kNothing},
        {"failed before any packet", 0, false, EJobResult::failed, EJobResult::failed, false, ""},
        {"stopped before any packet", 0, false, EJobResult::stopped, EJobResult::stopped, false, ""},
        {"one packet", 1, false, EJobResult::completed, EJobResult::completed, true,
         "0 Process complete. 1 records accepted, 3 records rejected."},
        {"path taken by another file", 0, true, EJobResult::completed, EJobResult::failed, true, ""},
        {"nothing converted over an earlier output", 0, false, EJobResult::completed, EJobResult::failed, true,
         kNothing, true},
        {"stopped before any packet over an earlier output", 0, false, EJobResult::stopped, EJobResult::stopped, true,
         "", true},
        {"one packet over an earlier output", 1, false, EJobResult::completed, EJobResult::completed, true,
         "0 Process complete. 1 records accepted, 3 records rejected.", true},
    };
    const std::string earlier = "an earlier import";
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        if (c.earlier)
        {
            ASSERT_TRUE(testsupport::WriteFileBytes(path, earlier));
        }
        CImporterOutput output;
        ASSERT_TRUE(output.Create(path, "Nmea2Velin", "out.velin"));
        CKvfVelinDepthPacketV1 depth;
        for (int i = 0; i < c.packets; ++i)
            ASSERT_TRUE(output.Append(E_velinDepth, depth.GetData(), depth.GetSize()));
        if (c.replaced)
        {
            std::filesystem::remove(path);
            ASSERT_TRUE(testsupport::WriteFileBytes(path, "someone else's"));
        }
        CRecorder recorder;
        EXPECT_EQ(FinishImport(recorder, output, path, c.result, SRecordCounts{static_cast<std::uint32_t>(c.packets), 3}),
                  c.expected);
        EXPECT_EQ(std::filesystem::exists(path), c.kept);
        if (!c.message.empty())
        {
            EXPECT_EQ(recorder.messages, std::vector<std::string>{c.message});
        }
        // An earlier output is left as it was unless a packet replaced it.
        if (c.earlier)
        {
            EXPECT_EQ(testsupport::ReadFileBytes(path) == earlier, c.packets == 0);
        }
    }

    // A device given as output is never removed.
    struct stat before {};
    if (::stat("/dev/full", &before) == 0 && S_ISCHR(before.st_mode))
    {
        CImporterOutput device;
        device.Create("/dev/full", "Nmea2Velin", "full");
        CRecorder recorder;
        FinishImport(recorder, device, "/dev/full", EJobResult::completed, std::nullopt);
        struct stat after {};
        ASSERT_EQ(::stat("/dev/full", &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode));
    }
}
