/*
 * Tests the two-pass merge. WritePasses writes a forward and a backward intermediate file through
 * a fake writer whose snapshot stores the date's ticks plus 0 (forward) or plus 2 (backward) in
 * navigation slot 4. Merge reopens both files through a CKalfusMergeReader and queues the
 * requested output dates in a CKalfusOutputDateLogger. It then runs RunMergeLoop with a fuse step
 * that averages the two slot-4 values and a stop step that counts fusions. Finally it reads the
 * merged file back. The tests check the result code, the written dates and latitudes, the fusion
 * count, and how the reader reports or refuses what its opener hands it.
 */
#include "EngineTestSupport.h"

#include "engine/logs/KalfusLogs.h"
#include "engine/merge/KalfusMergeLoop.h"
#include "engine/merge/KalfusMergeWriter.h"
#include "engine/writers/KalfusIntermediateWriter.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace Application_Kalfus;
using Outils_Temps::CDateTime;
using Outils_Temps::CDateTimeSpan;
using Std = CKalfusStdRecord;

namespace {

// Intermediate records whose latitude is the date's ticks plus an offset per pass.
class CFakeIntermediate : public CKalfusIntermediateWriter {
public:
    // The writer base gets the pass direction (0 forward, 1 backward), false and a default
    // CDateTime; only the offset is kept here.
    CFakeIntermediate(int direction, double offset) : CKalfusIntermediateWriter(direction, false, CDateTime()), m_offset(offset) {}
    // ExportSnapshot reads the date that ComputeRecord last stored here, so each exported value
    // depends on ComputeRecord having run for that record first.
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
        // Slot 4 is the value the fuse step reads back from both passes; at date 20 the backward
        // pass stores 20 + 2 = 22.
        s.navigation.SetDoubleValue(4, static_cast<double>(date.GetTicks()) + m_offset);
        // Two states with a three-value lower triangle, which is the size of the lower triangle of
        // a 2x2 matrix.
        s.states = {1.0, 2.0};
        s.lowerTriangle = {1.0, 0.0, 1.0};
        return true;
    }

private:
    double m_offset;
};

// Paths of the forward and backward pass files, in the order the reader opens them.
struct SPasses {
    std::string forward, backward;
};

SPasses WritePasses(const testsupport::TempDir& dir, const std::vector<std::int64_t>& fw,
                    const std::vector<std::int64_t>& bw)
{
    // The names match what OpenerIn builds from stem "o" with the "_FW" and "_BW" suffixes.
    SPasses p{(dir / "o_FW.velout").string(), (dir / "o_BW.velout").string()};
    // With offsets 0 and 2, the average the fuse step makes is always ticks + 1.
    CFakeIntermediate f(0, 0.0), b(1, 2.0);
    EXPECT_TRUE(f.Open(p.forward, enginetest::CreateNewFile(p.forward)));
    EXPECT_TRUE(b.Open(p.backward, enginetest::CreateNewFile(p.backward)));
    COutputRequestList none;
    for (auto t : fw)
        EXPECT_TRUE(f.WriteResults(CDateTimeSpan(t), none, true));
    // The backward pass is written from the last date to the first, so `bw` {10, 20} is written as
    // 20 and then 10.
    for (auto it = bw.rbegin(); it != bw.rend(); ++it)
        EXPECT_TRUE(b.WriteResults(CDateTimeSpan(*it), none, true));
    EXPECT_TRUE(f.Close());
    EXPECT_TRUE(b.Close());
    return p;
}

// Opens "<dir>/<base><suffix>.velout" for reading, naming it with the reason when it cannot.
CKalfusMergeReader::COpener OpenerIn(const testsupport::TempDir& dir, const std::string& base = "o")
{
    // The stem is copied into the lambda, so the opener does not refer back to `dir` or `base`
    // after this returns.
    return [stem = (dir / base).string()](const std::string& suffix, std::string& error) {
        const std::string path = stem + suffix + ".velout";
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // On failure the error is the path plus the errno text; the reader then prefixes which
        // pass failed, as the open-failure test expects.
        if (fd < 0)
            error = path + ": " + std::strerror(errno);
        return fd;
    };
}

// What one merge produced: the loop's result, the dates and latitudes read back from the output
// file, and how many pairs were fused.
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
    EXPECT_TRUE(reader.Open(OpenerIn(dir), error)) << error;
    CKalfusOutputDateLogger log;
    for (auto t : outputs)
        EXPECT_TRUE(log.Push(S_outputRequest{CDateTimeSpan(t), "", 0, 0}));
    // Shared by the two lambdas: fuse sets it for the current pair, then the writer's fill
    // callback copies it into E_latitude0. A pair at 20 gives (20 + 22) / 2 = 21.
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
        // With the default -1 it never stops; with 2 it reports a stop once two pairs have been
        // fused.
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
    // Rewind before the read loop, so reading starts from the channel's first record.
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

// Every requested date yields one record even where no pass record has that date. Fused values are
// 11, 21, 31 and 41, so 25 lands halfway between 21 and 31, giving 26.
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

// The backward file has only 10 and 20, so after two pairs there is nothing left to pair, and date
// 30 is never written; the loop still reports kMergeDone.
TEST(KalfusMergeLoop, ShorterBackwardFileEndsTheMerge)
{
    testsupport::TempDir dir;
    const auto p = WritePasses(dir, {10, 20, 30}, {10, 20});
    const auto run = Merge(dir, p, {10, 20, 30});
    EXPECT_EQ(run.result, kMergeDone);
    EXPECT_EQ(run.fused, 2);
    EXPECT_EQ(run.dates, (std::vector<std::int64_t>{10, 20}));
}

// The pair at 10 fuses; forward 20 against backward 21 does not, so the loop stops with
// kMergeMismatch after one fusion.
TEST(KalfusMergeLoop, MismatchedDatesAreNotFused)
{
    testsupport::TempDir dir;
    const auto p = WritePasses(dir, {10, 20, 30}, {10, 21, 30});
    const auto run = Merge(dir, p, {10, 20, 30});
    EXPECT_EQ(run.result, kMergeMismatch);
    EXPECT_EQ(run.fused, 1);
}

// With stopAfter 2, the stop is seen after the second fusion; records 10 and 20 stay in the file
// and the result is kMergeStopped.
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
    // No "none_FW" file exists, so the forward open fails first and its message carries the full
    // path.
    EXPECT_FALSE(reader.Open(OpenerIn(dir, "none"), error));
    EXPECT_EQ(error, "Failed to re-open forward result: " + (dir / "none_FW.velout").string() +
                         ": No such file or directory");
    // Here the forward file exists but the backward one was removed, so the failure names the
    // backward result; this shows the reader goes on to the backward file only after the forward
    // one opened.
    const auto p = WritePasses(dir, {10}, {10});
    std::filesystem::remove(p.backward);
    CKalfusMergeReader second;
    EXPECT_FALSE(second.Open(OpenerIn(dir), error));
    EXPECT_EQ(error, "Failed to re-open backward result: " + p.backward + ": No such file or directory");
}

// The files are read through the descriptors the opener gives, whatever their names lead to
// since; one that is no regular file is refused rather than read (a pipe would block).
TEST(KalfusMergeReader, ReadsTheDescriptorsItIsGiven)
{
    testsupport::TempDir dir;
    const auto p = WritePasses(dir, {10, 20}, {10, 20});
    std::vector<std::string> asked;
    int pipeEnds[2] = {-1, -1};
    // The pipe is used later to hand the reader a descriptor that is not a regular file.
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    const auto opener = [&](const std::string& suffix, std::string& why) {
        asked.push_back(suffix);
        const int fd = OpenerIn(dir)(suffix, why);
        // Once open, the names go: only the descriptors lead to the files.
        std::filesystem::remove(suffix == "_FW" ? p.forward : p.backward);
        return fd;
    };
    CKalfusMergeReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(opener, error)) << error;
    // The opener is asked for the forward suffix first, then the backward one.
    EXPECT_EQ(asked, (std::vector<std::string>{"_FW", "_BW"}));
    S_mergePair pair;
    // The first pair comes out dated 10 on both sides, even though the backward file was written
    // from its last date first.
    EXPECT_EQ(reader.Next(pair), CKalfusMergeReader::kPair);
    EXPECT_EQ(pair.forwardExt.GetDate().GetTicks(), 10);
    EXPECT_EQ(pair.backwardExt.GetDate().GetTicks(), 10);

    CKalfusMergeReader piped;
    // Each call returns a fresh duplicate, so whatever the reader does with it leaves the test's
    // own pipe end open for the close below.
    const auto pipeOpener = [&](const std::string&, std::string&) { return ::dup(pipeEnds[0]); };
    EXPECT_FALSE(piped.Open(pipeOpener, error));
    // The message has no path because this opener sets no error text; the reader refuses the
    // descriptor before reading from it.
    EXPECT_EQ(error, "Failed to re-open forward result: not a regular file");
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}
