/*
 * Tests of the intermediate writer, driven through a subclass whose records hold only their date
 * and whose snapshots hold a fixed latitude, a state vector and a lower triangle sized by
 * `stateCount`. The first test writes epochs at two dates and reads all three channels back to
 * check one packet per date in each. The second changes the state count between epochs and expects
 * the push to fail. The third hands the writer an open descriptor after the file's name has been
 * moved and replaced by a link, and checks that the bytes reach the moved file and the link's
 * target is untouched.
 */
#include "engine/writers/KalfusIntermediateWriter.h"

#include "EngineTestSupport.h"

#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Application_Kalfus;
using Outils_Temps::CDateTime;
using Outils_Temps::CDateTimeSpan;
using Persistance_Kvf_Velout::CKvfVeloutKalfusStatesPacketV1;
using Std = CKalfusStdRecord;

namespace {

// Overrides the two hooks the writer calls per epoch, so the tests see only the writer's own
// bookkeeping and file layout.
class CFakeIntermediateWriter : public CKalfusIntermediateWriter {
public:
    using CKalfusIntermediateWriter::CKalfusIntermediateWriter;
    // Number of states per snapshot; the lower triangle then holds n(n+1)/2 values, so 3 gives six
    // values indexed 0 to 5.
    std::size_t stateCount = 3;

protected:
    void ComputeRecord(Std& r, const CDateTimeSpan& date) override
    {
        r.Clear();
        r.SetDateValue(Std::E_date, date);
    }
    bool ExportSnapshot(S_kalfusSnapshot& s) override
    {
        // Field 4 of the navigation packet is what the test reads back from the extended channel
        // as the latitude.
        s.navigation.SetDoubleValue(4, 45.0); // latitude
        // State j holds j + 0.5, so vector element 2 reads back as 2.5.
        for (std::size_t j = 0; j < stateCount; ++j)
            s.states.push_back(static_cast<double>(j) + 0.5);
        // Each triangle value equals its index, so matrix element 5 reads back as 5.0.
        for (std::size_t k = 0; k < stateCount * (stateCount + 1) / 2; ++k)
            s.lowerTriangle.push_back(static_cast<double>(k));
        return true;
    }
};

} // namespace

TEST(KalfusIntermediateWriter, OneEpochPerDateWithAllThreePackets)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "out_FW.velout").string();
    {
        CFakeIntermediateWriter writer(0, false, CDateTime());
        ASSERT_TRUE(writer.Open(path, enginetest::CreateNewFile(path)));
        // A request dated 5, earlier than the epoch pushed at 10.
        COutputRequestList requests{{CDateTimeSpan(5), "GPS", 0, 0}};
        ASSERT_TRUE(writer.PushCurrent(CDateTimeSpan(10)));
        ASSERT_TRUE(writer.WriteResults(CDateTimeSpan(10), requests, true)); // same date: no new epoch
        // A later date opens a second epoch, so each channel is expected to hold exactly the dates
        // 10 and 20.
        ASSERT_TRUE(writer.WriteResults(CDateTimeSpan(20), requests, false));
        ASSERT_TRUE(writer.Close());
    }
    Persistance_Kvf_Velout::CKvfVeloutFileV2 file;
    ASSERT_TRUE(file.Open(path, false));
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    ASSERT_TRUE(file.ReadHeader(header, unsupported));

    std::vector<std::int64_t> dates;
    Std s;
    file.GetStandardChannel()->Rewind();
    while (file.GetStandardChannel()->ReadNext(s))
        dates.push_back(s.GetDate().GetTicks());
    EXPECT_EQ(dates, (std::vector<std::int64_t>{10, 20}));

    Persistance_Kvf_Velout::CKvfVeloutKalfusExtPacketV1 e;
    int extended = 0;
    file.GetExtendedChannel()->Rewind();
    while (file.GetExtendedChannel()->ReadNext(e)) {
        double lat = 0;
        e.GetDoubleValue(4, lat);
        EXPECT_EQ(lat, 45.0);
        ++extended;
    }
    // One extended packet per epoch, each carrying the latitude from its snapshot.
    EXPECT_EQ(extended, 2);

    CKvfVeloutKalfusStatesPacketV1 st;
    std::vector<std::int64_t> stateDates;
    file.GetStatesChannel()->Rewind();
    while (file.GetStatesChannel()->ReadNext(st)) {
        ASSERT_TRUE(st.IsConsistent());
        // Both sizes follow `stateCount`, here 3.
        EXPECT_EQ(st.GetVectorSize(), 3);
        EXPECT_EQ(st.GetMatrixSize(), 3);
        double v = 0;
        ASSERT_TRUE(st.GetVectorElement(2, v));
        EXPECT_EQ(v, 2.5);
        ASSERT_TRUE(st.GetMatrixElement(5, v));
        EXPECT_EQ(v, 5.0);
        stateDates.push_back(st.GetDate().GetTicks());
    }
    EXPECT_EQ(stateDates, (std::vector<std::int64_t>{10, 20}));
}

TEST(KalfusIntermediateWriter, StateCountChangeFailsTheEpoch)
{
    testsupport::TempDir dir;
    CFakeIntermediateWriter writer(1, false, CDateTime());
    const std::string path = (dir / "out_BW.velout").string();
    ASSERT_TRUE(writer.Open(path, enginetest::CreateNewFile(path)));
    ASSERT_TRUE(writer.PushCurrent(CDateTimeSpan(10)));
    // The next snapshot gives four states where the epoch before gave three, and the test expects
    // that push to fail.
    writer.stateCount = 4;
    EXPECT_FALSE(writer.PushCurrent(CDateTimeSpan(20)));
}

// The writer writes the file it is given, never what its name leads to: here the name was taken
// and a link to another file planted there before the writer opened.
TEST(KalfusIntermediateWriter, WritesThroughItsDescriptorNeverByName)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "out_FW.velout").string();
    // The link's target; its contents must be unchanged after the writer has run.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "other", "another file"));
    const int fd = enginetest::CreateNewFile(path);
    ASSERT_GE(fd, 0);
    // The created file is moved to "made" and a link to "other" takes its name, so only the
    // descriptor still leads to the created file.
    std::filesystem::rename(path, dir / "made");
    std::filesystem::create_symlink(dir / "other", path);
    {
        CFakeIntermediateWriter writer(0, false, CDateTime());
        ASSERT_TRUE(writer.Open(path, fd));
        ASSERT_TRUE(writer.PushCurrent(CDateTimeSpan(10)));
        ASSERT_TRUE(writer.Close());
        // Without a descriptor nothing is opened.
        CFakeIntermediateWriter none(1, false, CDateTime());
        EXPECT_FALSE(none.Open((dir / "out_BW.velout").string(), -1));
    }
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "other"), "another file");
    // With a descriptor of -1 no file appears under the name given either.
    EXPECT_FALSE(std::filesystem::exists(dir / "out_BW.velout"));

    Persistance_Kvf_Velout::CKvfVeloutFileV2 file;
    ASSERT_TRUE(file.Open((dir / "made").string(), false));
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    ASSERT_TRUE(file.ReadHeader(header, unsupported));
    // The header keeps the name passed to Open, although the bytes went to the file now called
    // "made".
    EXPECT_EQ(Persistance_Kvf::FixedText(header.fileName, sizeof header.fileName), "out_FW.velout");
    Std s;
    ASSERT_TRUE(file.GetStandardChannel()->Rewind());
    ASSERT_TRUE(file.GetStandardChannel()->ReadNext(s));
    EXPECT_EQ(s.GetDate().GetTicks(), 10);
}
