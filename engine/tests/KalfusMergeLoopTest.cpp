#include "engine/logs/KalfusLogs.h"
#include "engine/merge/KalfusMergeLoop.h"
#include "engine/merge/KalfusMergeWriter.h"
#include "engine/writers/KalfusIntermediateWriter.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Application_Kalfus;
using Outils_Temps::CDateTime;
using Outils_Temps::CDateTimeSpan;
using Std = CKalfusStdRecord;

namespace {

// Intermediate records whose latitude is the date's ticks plus an offset per pass.
class CFakeIntermediate : public CKalfusIntermediateWriter {
public:
    CFakeIntermediate(int direction, double offset) : CKalfusIntermediateWriter(direction, false, CDateTime()), m_offset(offset) {}
    CDateTimeSpan date;

protected:
    void ComputeRecord(Std& r, const CDateTimeSpan& d) override
    {
        r.Clear();
        r.SetDateValue(Std::E_date, d);
        date = d;
    }
    bool ExportSnapshot(S_kalfusSnapshot& s) override
    {
        s.navigation.SetDoubleValue(4, static_cast<double>(date.GetTicks()) + m_offset);
        s.states = {1.0, 2.0};
        s.lowerTriangle = {1.0, 0.0, 1.0};
        return true;
    }

private:
    double m_offset;
};

struct SPasses {
    std::string forward, backward;
};

SPasses WritePasses(const testsupport::TempDir& dir, const std::vector<std::int64_t>& fw,
                    const std::vector<std::int64_t>& bw)
{
    SPasses p{(dir / "o_FW.velout").string(), (dir / "o_BW.velout").string()};
    CFakeIntermediate f(0, 0.0), b(1, 2.0);
    EXPECT_TRUE(f.Open(p.forward));
    EXPECT_TRUE(b.Open(p.backward));
    COutputRequestList none;
    for (auto t : fw)
        EXPECT_TRUE(f.WriteResults(CDateTimeSpan(t), none, true));
    for (auto it = bw.rbegin(); it != bw.rend(); ++it)
        EXPECT_TRUE(b.WriteResults(CDateTimeSpan(*it), none, true));
    EXPECT_TRUE(f.Close());
    EXPECT_TRUE(b.Close());
    return p;
}

struct SMergeRun {
    E_mergeResult result;
    std::vector<std::int64_t> dates;
    std::vector<double> latitudes;
    int fused = 0;
};

SMergeRun Merge(const testsupport::TempDir& dir, const SPasses& p, const std::vector<std::int64_t>& outputs,
                int stopAfter = -1)
{
    SMergeRun run{};
    CKalfusMergeReader reader;
    std::string error;
    EXPECT_TRUE(reader.Open(p.forward, p.backward, error)) << error;
    CKalfusOutputDateLogger log;
    for (auto t : outputs)
        EXPECT_TRUE(log.Push(S_outputRequest{CDateTimeSpan(t), "", 0, 0}));
    double merged = 0;
    const std::string out = (dir / "o.velout").string();
    {
        CKalfusMergeWriter writer(false, nullptr, CDateTime(),
                                  [&](Std& r) { r.SetDoubleValue(Std::E_latitude0, merged); });
        EXPECT_TRUE(writer.Open(out));
        S_mergeSteps steps;
        steps.fuse = [&](const S_mergePair& pair) {
            double a = 0, b = 0;
            pair.forwardExt.GetDoubleValue(4, a);
            pair.backwardExt.GetDoubleValue(4, b);
            merged = (a + b) / 2;
            ++run.fused;
            return true;
        };
        steps.stopRequested = [&] { return stopAfter >= 0 && run.fused >= stopAfter; };
        run.result = RunMergeLoop(reader, log, writer, steps);
        EXPECT_TRUE(writer.Close());
    }
    Persistance_Kvf_Velout::CKvfVeloutFileV2 file;
    EXPECT_TRUE(file.Open(out, false));
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    EXPECT_TRUE(file.ReadHeader(header, unsupported));
    Std r;
    file.GetStandardChannel()->Rewind();
    while (file.GetStandardChannel()->ReadNext(r)) {
        run.dates.push_back(r.GetDate().GetTicks());
        double lat = 0;
        r.GetDoubleValue(Std::E_latitude0, lat);
        run.latitudes.push_back(lat);
    }
    return run;
}

} // namespace

TEST(KalfusMergeLoop, OneRecordPerOutputDateFromBothPasses)
{
    testsupport::TempDir dir;
    const auto p = WritePasses(dir, {10, 20, 30, 40}, {10, 20, 30, 40});
    const auto run = Merge(dir, p, {10, 25, 40});
    EXPECT_EQ(run.result, kMergeDone);
    EXPECT_EQ(run.dates, (std::vector<std::int64_t>{10, 25, 40}));
    // Merged latitude = ticks + 1; the request at 25 is interpolated between 20 and 30.
    EXPECT_EQ(run.latitudes, (std::vector<double>{11, 26, 41}));
}

TEST(KalfusMergeLoop, ShorterBackwardFileEndsTheMerge)
{
    testsupport::TempDir dir;
    const auto p = WritePasses(dir, {10, 20, 30}, {10, 20});
    const auto run = Merge(dir, p, {10, 20, 30});
    EXPECT_EQ(run.result, kMergeDone);
    EXPECT_EQ(run.fused, 2);
    EXPECT_EQ(run.dates, (std::vector<std::int64_t>{10, 20}));
}

TEST(KalfusMergeLoop, MismatchedDatesAreNotFused)
{
    testsupport::TempDir dir;
    const auto p = WritePasses(dir, {10, 20, 30}, {10, 21, 30});
    const auto run = Merge(dir, p, {10, 20, 30});
    EXPECT_EQ(run.result, kMergeMismatch);
    EXPECT_EQ(run.fused, 1);
}

TEST(KalfusMergeLoop, StopKeepsWhatWasWritten)
{
    testsupport::TempDir dir;
    const auto p = WritePasses(dir, {10, 20, 30}, {10, 20, 30});
    const auto run = Merge(dir, p, {10, 20, 30}, 2);
    EXPECT_EQ(run.result, kMergeStopped);
    EXPECT_EQ(run.dates, (std::vector<std::int64_t>{10, 20}));
}

TEST(KalfusMergeReader, OpenFailuresNameTheFile)
{
    testsupport::TempDir dir;
    CKalfusMergeReader reader;
    std::string error;
    EXPECT_FALSE(reader.Open((dir / "none_FW.velout").string(), (dir / "none_BW.velout").string(), error));
    EXPECT_EQ(error, "Failed to re-open forward result: " + (dir / "none_FW.velout").string() +
                         ": No such file or directory");
    const auto p = WritePasses(dir, {10}, {10});
    CKalfusMergeReader second;
    EXPECT_FALSE(second.Open(p.forward, (dir / "none_BW.velout").string(), error));
    EXPECT_EQ(error, "Failed to re-open backward result: " + (dir / "none_BW.velout").string() +
                         ": No such file or directory");
}
