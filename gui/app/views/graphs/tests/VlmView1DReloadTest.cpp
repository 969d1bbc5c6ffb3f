// The graph view asks again when what it holds, or what it is reading, no longer fits: a span
// or sampling that moved on, a time offset, a file that changed while it was read, a refresh.
#include "View1DProject.h"
#include "model/sensors/Sensors.h"

#include <atomic>
#include <fstream>
#include <iterator>

using namespace view1dtest;
using Persistance_Kvf_Velin::E_velinGps1;
using Presentation_Velmar_Graphics::CVlm1DGraphDataset;

namespace {

class View1DReloadTest : public View1DTest {
protected:
    CVlmView1DDataQuery* OnlyPending() const
    {
        EXPECT_EQ(view->GetPendingQueries().size(), 1u);
        return view->GetPendingQueries().empty() ? nullptr : view->GetPendingQueries().front().get();
    }
    bool IsCancelled(const CVlmView1DDataQuery* query) const
    {
        for (const auto& cancelled : view->GetCancelledQueries())
            if (cancelled.get() == query)
                return true;
        return false;
    }
    // The dataset serves the visible span at the view's sampling.
    ::testing::AssertionResult Fits(const CVlm1DGraphDataset* dataset) const
    {
        if (dataset == nullptr)
            return ::testing::AssertionFailure() << "no dataset";
        const auto& visible = view->GetVisibleSpan();
        if (dataset->GetStart().GetTicks() > visible.start.GetTicks() ||
            dataset->GetEnd().GetTicks() < visible.end.GetTicks() ||
            dataset->GetSampleWidth().GetTicks() != view->ComputeSampleWidth().GetTicks())
            return ::testing::AssertionFailure()
                   << "dataset " << dataset->GetStart().GetTicks() << ".." << dataset->GetEnd().GetTicks() << " by "
                   << dataset->GetSampleWidth().GetTicks() << ", view " << visible.start.GetTicks() << ".."
                   << visible.end.GetTicks() << " by " << view->ComputeSampleWidth().GetTicks();
        return ::testing::AssertionSuccess();
    }
    // File times of the dataset's first and last samples.
    static std::pair<std::int64_t, std::int64_t> SampleTimes(const CVlm1DGraphDataset& dataset)
    {
        CDateTimeSpan first(0), last(0);
        EXPECT_FALSE(dataset.GetSamples().empty());
        if (!dataset.GetSamples().empty()) {
            EXPECT_TRUE(dataset.GetSamples().front()->GetDateValue(0, first));
            EXPECT_TRUE(dataset.GetSamples().back()->GetDateValue(0, last));
        }
        return {first.GetTicks(), last.GetTicks()};
    }
};

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// Zoom, then scroll while the zoom's query has finished but is not delivered yet: that query
// is superseded like a running one, and the view ends with the data of the scrolled span.
TEST_F(View1DReloadTest, AScrollSupersedesAFinishedQueryNotYetDelivered)
{
    DropAtEnd(Latitude());
    ASSERT_TRUE(Settle());
    view->OnHorizontalZoom(); // 12.5 to 17.5 s, finer sampling
    CVlmView1DDataQuery* zoomed = OnlyPending();
    ASSERT_NE(zoomed, nullptr);
    ASSERT_TRUE(WaitFor([zoomed] { return zoomed->GetState() == AsyncQueryFinished; }));

    view->OnRightScroll(); // 13.75 to 18.75 s
    EXPECT_TRUE(IsCancelled(zoomed));
    CVlmView1DDataQuery* scrolled = OnlyPending();
    ASSERT_NE(scrolled, nullptr);
    EXPECT_NE(scrolled, zoomed);
    EXPECT_EQ(scrolled->GetEnd().GetTicks(), view->GetVisibleSpan().end.GetTicks());
    ASSERT_TRUE(Settle());
    ASSERT_EQ(view->GetDatasets().size(), 1u);
    EXPECT_TRUE(Fits(view->GetDatasets().front().get()));
}

// The span or the sampling changes while the first query of a graph runs, when the view has
// no dataset to compare with yet: the dataset that arrives is checked and asked again.
TEST_F(View1DReloadTest, ADatasetForASpanLeftWhileItWasReadIsAskedAgain)
{
    DropAtEnd(Latitude());
    ASSERT_TRUE(Settle());
    const struct {
        const char* move;
        void (CVlmView1D::*command)();
    } cases[] = {{"zoom: finer sampling", &CVlmView1D::OnHorizontalZoom},
                 {"scroll: a later end", &CVlmView1D::OnRightScroll}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        DropView();
        MakeView(); // the graph asks for the processing period
        ASSERT_EQ(view->GetPendingQueries().size(), 1u);
        (view.get()->*c.command)();
        ASSERT_TRUE(Settle());
        ASSERT_EQ(view->GetDatasets().size(), 1u);
        EXPECT_TRUE(Fits(view->GetDatasets().front().get()));
    }
}

// A time offset moves the file's data under the view: the channels of that file, or the
// channel of that sensor, are read again at their new file times.
TEST_F(View1DReloadTest, ATimeOffsetReadsTheChannelAgain)
{
    Metier_Velmar::CVlmSensorGps* sensor = project.Project().GetParameters()->AddSensorGps();
    ASSERT_NE(sensor, nullptr);
    ASSERT_EQ(sensor->m_channel->m_owner, project.Input());
    ASSERT_EQ(sensor->m_channel->m_channelId, E_velinGps1);
    const struct {
        const char* what;
        CVlmDataFile* file;
        std::function<void(CDateTimeSpan)> offset;
    } cases[] = {
        {"additional data file", project.Extra(),
         [this](CDateTimeSpan by) { project.document->ChangeDataFileTimeOffset(project.Extra(), by); }},
        {"sensor of the main input's GPS_1", project.Input(),
         [this, sensor](CDateTimeSpan by) { project.document->ChangeSensorTimeOffset(sensor, by); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DropAtEnd(Latitude(c.file));
        view->SetVisibleSpan({Seconds(14), Seconds(18)});
        view->UpdateDatasets();
        ASSERT_TRUE(Settle());
        // Three seconds later, once the view is still, then while a read of the file is under
        // way: what that read finds is for the old offset.
        for (const bool whileReading : {false, true}) {
            SCOPED_TRACE(whileReading ? "while a read runs" : "view still");
            std::atomic<bool> reading{false};
            std::atomic<bool> release{false};
            if (whileReading) {
                c.offset(Seconds(0));
                ASSERT_TRUE(Settle());
                const std::string path = c.file->m_path;
                project.source.SetReadHook([&, path](const std::string& read, std::int64_t, std::size_t) {
                    if (read != path)
                        return;
                    reading = true;
                    while (!release)
                        std::this_thread::sleep_for(std::chrono::microseconds(100));
                });
                view->OnRefresh();
                ASSERT_TRUE(WaitFor([&] { return reading.load(); }));
            }
            c.offset(Seconds(3));
            EXPECT_FALSE(view->GetPendingQueries().empty());
            release = true;
            ASSERT_TRUE(Settle());
            project.source.SetReadHook({});
            const CVlm1DGraphDataset* dataset = view->FindDataset(c.file, E_velinGps1);
            ASSERT_NE(dataset, nullptr);
            // Project times 14 to 18 s are file times 11 to 15 s now.
            const auto [first, last] = SampleTimes(*dataset);
            EXPECT_EQ(first, Seconds(11).GetTicks());
            EXPECT_EQ(last, Seconds(15).GetTicks());
        }
    }
}

// The result file grows while a reload reads it, then the run ends (hint 43 or 25): the reload
// under way is taken back and the view ends with the whole file.
TEST_F(View1DReloadTest, AChangeDuringAReloadStartsItAgain)
{
    const std::string path = project.Output()->m_path;
    const std::vector<std::uint8_t> whole = FileBytes(path);
    auto results = CValueProject::Results();
    results.resize(6); // 10 to 15 s written so far
    const std::string partialPath = project.Path("partial.velout");
    ASSERT_TRUE(velouttest::WriteVeloutFile(partialPath, results));
    const std::vector<std::uint8_t> partial = FileBytes(partialPath);
    ASSERT_FALSE(whole.empty());
    ASSERT_FALSE(partial.empty());

    CVlmMeasureDef* heading = project.Measure(project.Output(), kStandard, "Heading");
    ASSERT_NE(heading, nullptr);
    project.source.SetBytes(path, partial);
    DropAtEnd(heading);
    ASSERT_TRUE(Settle());
    const auto lastSample = [this] {
        const CVlm1DGraphDataset* dataset = view->FindDataset(project.Output(), kStandard);
        return dataset != nullptr ? SampleTimes(*dataset).second : -1;
    };
    ASSERT_EQ(lastSample(), Seconds(15).GetTicks());

    const struct {
        const char* what;
        int hint;
        Persistance::CObject* object;
    } cases[] = {{"content changed", kHintDataFileContentChanged, project.Output()},
                 {"processing ended", kHintProcessingEnded, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        project.source.SetBytes(path, partial);
        view->OnRefresh();
        ASSERT_TRUE(Settle());
        ASSERT_EQ(lastSample(), Seconds(15).GetTicks());

        // A reload starts and holds the file as it was when it opened it.
        std::atomic<bool> reading{false};
        std::atomic<bool> release{false};
        project.source.SetReadHook([&](const std::string& read, std::int64_t, std::size_t) {
            if (read != path)
                return;
            reading = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        });
        project.document->UpdateAllViews(nullptr, kHintDataFileContentChanged, project.Output());
        ASSERT_TRUE(WaitFor([&] { return reading.load(); }));
        project.source.SetBytes(path, whole); // the rest written, the run over
        project.document->UpdateAllViews(nullptr, c.hint, c.object);
        release = true;
        ASSERT_TRUE(Settle());
        project.source.SetReadHook({});
        EXPECT_EQ(lastSample(), Seconds(20).GetTicks());
    }
}

// Refresh takes back every pending query, also one that finished but is not delivered yet.
TEST_F(View1DReloadTest, RefreshSupersedesAFinishedQueryNotYetDelivered)
{
    DropAtEnd(Latitude());
    CVlmView1DDataQuery* first = OnlyPending();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(WaitFor([first] { return first->GetState() == AsyncQueryFinished; }));
    view->OnRefresh();
    EXPECT_TRUE(IsCancelled(first));
    CVlmView1DDataQuery* again = OnlyPending();
    EXPECT_NE(again, first);
    EXPECT_NE(again, nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(view->GetDatasets().size(), 1u);
}
