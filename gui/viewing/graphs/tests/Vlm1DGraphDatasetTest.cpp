// Datasets shared by the graphs and the data sources that show one field of them.
#include "common/kvf/velin/VelinPackets.h"
#include "gui/viewing/graphs/Vlm1DGraphDataSource.h"
#include "gui/viewing/graphs/Vlm1DGraphDataset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Presentation_Velmar_Graphics;
using Persistance_Kvf::CKvfPacket;
using Persistance_Kvf_Velin::CKvfVelinDepthPacketV1;

namespace {

// One second in CDateTimeSpan ticks, since the test comments read 20 * kS as 20 s and 5 * kS as 5
// s.
constexpr std::int64_t kS = 10'000'000;

// A depth packet: date, depth, and the rejection code (1 accepted -> status 1, 2 -> 0, 0 none).
std::unique_ptr<CKvfPacket> Depth(std::int64_t ticks, float depth, std::uint8_t rejection = 1) {
    auto packet = std::make_unique<CKvfVelinDepthPacketV1>();
    packet->SetDateValue(CKvfVelinDepthPacketV1::E_date, CDateTimeSpan(ticks));
    packet->SetFloatValue(CKvfVelinDepthPacketV1::E_depth, depth);
    packet->SetUCharValue(CKvfVelinDepthPacketV1::E_rejection, rejection);
    return packet;
}

// Builds a sample list with one accepted depth packet per (ticks, depth) pair, in the order given,
// so each position in the list is a sample index.
CVlm1DGraphDataset::PacketList List(std::initializer_list<std::pair<std::int64_t, float>> values) {
    CVlm1DGraphDataset::PacketList list;
    for (auto [ticks, depth] : values)
        list.push_back(Depth(ticks, depth));
    return list;
}

// A graph that counts its detaches and reads the dataset while it detaches.
class CFakeGraph final : public IVlm1DGraphDatasetUser {
public:
    // The dataset calls this when it goes away; counting the samples here shows the packets are
    // still held at that moment, and releasing down to zero mimics a graph letting go of its
    // series.
    void DetachDataset(CVlm1DGraphDataset* dataset) override {
        ++detached;
        // The packets are still there for the series to let go of.
        samplesSeen = dataset->GetSamples().size();
        // A stubborn graph keeps its counts, so the test can show the dataset still detaches it
        // only once instead of waiting for the count to reach zero.
        if (!stubborn)
            while (dataset->GetUseCount(this) > 0)
                dataset->Release(this);
    }
    int detached = 0;
    std::size_t samplesSeen = 0;
    bool stubborn = false; // keeps its references
};

} // namespace

TEST(Vlm1DGraphDataset, ListsAreTakenWholeAndExtremaNeedThreeEqualLists) {
    // Each case gives the sizes of the sample, minimum and maximum lists and whether a source
    // reports extrema: only {3, 3, 3} does, so empty lists and one shorter list both turn extrema
    // off.
    struct SCase {
        std::size_t samples, minima, maxima;
        bool extremum;
    } cases[] = {{3, 0, 0, false}, {3, 3, 3, true}, {0, 0, 0, false}, {3, 3, 2, false}, {3, 2, 3, false}};
    for (const SCase& c : cases) {
        CVlm1DGraphDataset dataset(nullptr, 4, CDateTimeSpan(0), CDateTimeSpan(10 * kS), CDateTimeSpan(kS));
        auto make = [](std::size_t n) {
            CVlm1DGraphDataset::PacketList list;
            for (std::size_t i = 0; i < n; ++i)
                list.push_back(Depth(std::int64_t(i) * kS, 1.0F));
            return list;
        };
        auto samples = make(c.samples);
        dataset.SetSamples(std::move(samples));
        // SetSamples takes the list by move and leaves the caller's list empty.
        EXPECT_TRUE(samples.empty());
        dataset.SetMinima(make(c.minima));
        dataset.SetMaxima(make(c.maxima));
        // Field 3 with offset 0 and scale 1; the count follows the sample list whatever the
        // extrema lists hold.
        CVlm1DGraphDataSource source(&dataset, CDateTimeSpan(0), CDateTimeSpan(10 * kS), 3, CDateTimeSpan(0), 1.0);
        EXPECT_EQ(source.HasExtremum(), c.extremum) << c.samples << c.minima << c.maxima;
        EXPECT_EQ(source.GetCount(), c.samples);
    }
    // A second list replaces the first.
    CVlm1DGraphDataset dataset(nullptr, 4, CDateTimeSpan(0), CDateTimeSpan(10 * kS), CDateTimeSpan(kS));
    // Each sample is one second wide in a ten-second dataset; the second call below leaves one
    // packet, not three.
    dataset.SetSamples(List({{0, 1.0F}, {kS, 2.0F}}));
    dataset.SetSamples(List({{5 * kS, 3.0F}}));
    ASSERT_EQ(dataset.GetSamples().size(), 1u);
}

TEST(Vlm1DGraphDataset, SourcesPlaceSamplesInPercentOfTheVisibleRange) {
    CVlm1DGraphDataset dataset(nullptr, 4, CDateTimeSpan(0), CDateTimeSpan(100 * kS), CDateTimeSpan(2 * kS));
    dataset.SetSamples(List({{10 * kS, 1.5F}, {30 * kS, -2.0F}, {90 * kS, 4.0F}}));
    dataset.SetMinima(List({{10 * kS, 1.0F}, {30 * kS, -3.0F}}));
    dataset.SetMaxima(List({{10 * kS, 2.0F}, {30 * kS, 0.5F}, {90 * kS, 5.0F}}));
    // Visible from 20 s to 60 s; the file's times are 5 s behind the project's.
    CVlm1DGraphDataSource source(&dataset, CDateTimeSpan(20 * kS), CDateTimeSpan(60 * kS), 3, CDateTimeSpan(5 * kS),
                                 -2.0);
    // The width is the dataset step as a percent of the visible span: 2 s out of the 40 s from 20
    // s to 60 s gives 5.
    EXPECT_DOUBLE_EQ(source.GetSampleWidth(), 5.0);
    double x = -1.0, y = -1.0;
    // Sample 0 is at 10 s, shifted by the 5 s offset to 15 s, so x = (15 - 20) / 40 * 100 = -12.5;
    // its depth 1.5 times the scale -2 gives y = -3.
    ASSERT_TRUE(source.GetValue(0, x, y));
    EXPECT_DOUBLE_EQ(x, -12.5);
    EXPECT_DOUBLE_EQ(y, -3.0);
    // 30 s plus 5 s is 35 s, (35 - 20) / 40 * 100 = 37.5, and -2 times -2 gives 4.
    ASSERT_TRUE(source.GetValue(1, x, y));
    EXPECT_DOUBLE_EQ(x, 37.5);
    EXPECT_DOUBLE_EQ(y, 4.0);
    // Minimum 1 is -3, and the scale -2 turns it into 6.
    ASSERT_TRUE(source.GetMinimum(1, x, y));
    EXPECT_DOUBLE_EQ(y, 6.0);
    // Points outside the visible range are still placed: 90 s plus 5 s gives (95 - 20) / 40 * 100
    // = 187.5, and 5 times -2 gives -10.
    ASSERT_TRUE(source.GetMaximum(2, x, y));
    EXPECT_DOUBLE_EQ(x, 187.5);
    EXPECT_DOUBLE_EQ(y, -10.0);

    // Beyond the samples, or beyond a shorter list: nothing, and x, y stay.
    x = y = 7.0;
    // There are three samples and only two minima, so index 3 and minimum index 2 are both out of
    // range.
    EXPECT_FALSE(source.GetValue(3, x, y));
    EXPECT_FALSE(source.GetMinimum(2, x, y));
    EXPECT_FALSE(source.GetMaximum(3, x, y));
    EXPECT_EQ(x, 7.0);
    EXPECT_EQ(y, 7.0);

    // The status item of the same packets.
    CVlm1DGraphDataSourceEnum status(&dataset, CDateTimeSpan(20 * kS), CDateTimeSpan(60 * kS), 0, CDateTimeSpan(0));
    ASSERT_TRUE(status.GetValue(2, x, y));
    // 90 s gives (90 - 20) / 40 * 100 = 175, and rejection code 1 gives status 1.
    EXPECT_DOUBLE_EQ(x, 175.0);
    EXPECT_EQ(y, 1.0);
    CVlm1DGraphDataSourceEnum noItem(&dataset, CDateTimeSpan(20 * kS), CDateTimeSpan(60 * kS), 1, CDateTimeSpan(0));
    // Item 1 gives no value for the enum source, and field 9 gives none for the measure source.
    EXPECT_FALSE(noItem.GetValue(0, x, y));
    CVlm1DGraphDataSource noField(&dataset, CDateTimeSpan(20 * kS), CDateTimeSpan(60 * kS), 9, CDateTimeSpan(0), 1.0);
    EXPECT_FALSE(noField.GetValue(0, x, y));
}

TEST(Vlm1DGraphDataset, AnEmptyRangeOrAMissingPacketGivesNothing) {
    CVlm1DGraphDataset dataset(nullptr, 4, CDateTimeSpan(0), CDateTimeSpan(100 * kS), CDateTimeSpan(2 * kS));
    CVlm1DGraphDataset::PacketList samples = List({{10 * kS, 1.5F}});
    samples.push_back(nullptr);
    samples.push_back(Depth(std::numeric_limits<std::int64_t>::max(), 1.0F));
    dataset.SetSamples(std::move(samples));
    double x = 0.0, y = 0.0;
    // From and to are both 20 s, so the span is zero: no value is placed and the width is 0
    // instead of a division by zero.
    CVlm1DGraphDataSource empty(&dataset, CDateTimeSpan(20 * kS), CDateTimeSpan(20 * kS), 3, CDateTimeSpan(0), 1.0);
    EXPECT_FALSE(empty.GetValue(0, x, y));
    EXPECT_EQ(empty.GetSampleWidth(), 0.0);
    // An invalid start date makes the range unusable, so no value is given.
    CVlm1DGraphDataSourceEnum emptyEnum(&dataset, CDateTimeSpan(0, CDateTimeSpan::kInvalid), CDateTimeSpan(20 * kS), 0,
                                        CDateTimeSpan(0));
    EXPECT_FALSE(emptyEnum.GetValue(0, x, y));

    // A one-second offset moves sample 0 to 11 s, which is inside the range; the next two samples
    // fail for the reasons noted.
    CVlm1DGraphDataSource source(&dataset, CDateTimeSpan(0), CDateTimeSpan(20 * kS), 3, CDateTimeSpan(kS), 1.0);
    EXPECT_TRUE(source.GetValue(0, x, y));
    EXPECT_FALSE(source.GetValue(1, x, y)); // no packet
    EXPECT_FALSE(source.GetValue(2, x, y)); // date + offset beyond 64 bits
    // With no dataset, a source has zero samples, no extrema and no values.
    CVlm1DGraphDataSource none(nullptr, CDateTimeSpan(0), CDateTimeSpan(20 * kS), 3, CDateTimeSpan(0), 1.0);
    EXPECT_EQ(none.GetCount(), 0u);
    EXPECT_FALSE(none.HasExtremum());
    EXPECT_FALSE(none.GetValue(0, x, y));
}

TEST(Vlm1DGraphDataset, UsersAreCountedAndDetachedBeforeThePacketsGo) {
    CFakeGraph first, second, stubborn, released;
    stubborn.stubborn = true;
    {
        // The dataset lives only in this block, so its destruction at the brace drives the checks
        // after it.
        CVlm1DGraphDataset dataset(nullptr, 4, CDateTimeSpan(0), CDateTimeSpan(10 * kS), CDateTimeSpan(kS));
        dataset.SetSamples(List({{0, 1.0F}, {kS, 2.0F}}));
        EXPECT_FALSE(dataset.IsInUse());
        dataset.AddUser(&first);
        // Counts add up per user: first is counted twice, and one Release below leaves it at 1.
        dataset.AddUser(&first);
        dataset.AddUser(&second);
        dataset.AddUser(&stubborn);
        dataset.AddUser(&released);
        dataset.Release(&released);
        dataset.Release(&released); // not counted any more: nothing
        EXPECT_EQ(dataset.GetUseCount(&released), 0);
        dataset.Release(&first);
        EXPECT_EQ(dataset.GetUseCount(&first), 1);
        EXPECT_TRUE(dataset.IsInUse());
    }
    // Destroying the dataset detached every user still counted exactly once, even stubborn, and
    // never the user released to zero.
    EXPECT_EQ(first.detached, 1);
    EXPECT_EQ(second.detached, 1);
    EXPECT_EQ(stubborn.detached, 1); // told once, then forgotten
    EXPECT_EQ(released.detached, 0);
    // Both graphs saw the two packets during their detach, so the packets go only after the users
    // are told.
    EXPECT_EQ(first.samplesSeen, 2u);
    EXPECT_EQ(second.samplesSeen, 2u);
}
