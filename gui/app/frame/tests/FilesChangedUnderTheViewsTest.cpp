// Packet files changed on disk under the open project, through the windowed program with its
// real watchers (the monitor polled by the test), the instant values and the graphs showing
// the input file's and the result file's latitude.
#include "gui/app/frame/tests/AppFixture.h"

#include "gui/grid/model/HGItmStatic.h"
#include "gui/app/shell/ProjectDocument.h"
#include "gui/tools/tests/FakeChildSupport.h"
#include "gui/viewing/DataFileWatchers.h"
#include "gui/viewing/DataModel.h"
#include "gui/app/views/graphs/VlmView1D.h"
#include "gui/app/views/values/ViewValue.h"
#include "testsupport/gui/HandPolledMonitor.h"
#include "testsupport/gui/qt/QtTestMain.h"
#include "testsupport/velout/VeloutFixture.h"

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <fstream>

using namespace Application_Velmar;
using namespace Outils_Application;
using Metier_Velmar_DataModel::CVlmMeasureDef;

namespace {

constexpr std::int64_t kSecond = 10'000'000;
constexpr std::uint16_t kResultChannel = 0; // KALFUS_STD

// An input file whose GPS fixes all have the latitude 5.25 + base.
std::string InputBytes(const std::filesystem::path& scratch, int base)
{
    using namespace Persistance_Kvf_Velin;
    const auto fill = [base](Persistance_Kvf::CKvfPacket& packet) { velintest::FillByIndex(packet, base); };
    std::vector<velintest::SPacket> packets;
    for (std::int64_t t = 1; t <= 3; ++t)
        packets.push_back({E_velinGps1, t * kSecond, fill});
    EXPECT_TRUE(velintest::WriteVelinFile(scratch, packets));
    return testsupport::ReadFileBytes(scratch.string());
}

// A result file whose records at 1, 2 and 3 s have the latitudes base, base + 1, base + 2.
std::string ResultBytes(const std::filesystem::path& scratch, double base)
{
    std::vector<velouttest::SResult> records;
    for (std::int64_t t = 1; t <= 3; ++t) {
        velouttest::SResult record;
        record.ticks = t * kSecond;
        record.latitude = base + double(t - 1);
        records.push_back(record);
    }
    EXPECT_TRUE(velouttest::WriteVeloutFile(scratch, records));
    return testsupport::ReadFileBytes(scratch.string());
}

// The file's bytes replaced in place: same inode, as a program that writes it again does.
void RewriteInPlace(const std::string& path, const std::string& bytes)
{
    std::filesystem::resize_file(path, 0);
    std::fstream(path, std::ios::in | std::ios::out | std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

class FilesUnderTheViews : public apptest::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        output = (folder / "in.velout").string();
        testsupport::WriteFileBytes(input, InputBytes(folder / "scratch.velin", 0));
        testsupport::WriteFileBytes(output, ResultBytes(folder / "scratch.velout", 10.0));
        // Written long ago: an overwrite gets a modification time of its own.
        for (const std::string& path : {input, output})
            std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        auto project = shelltest::NewTestProject(input, output, 9);
        project->GetParameters()->m_simulationEnd = Outils_Temps::CDateTimeSpan(4 * kSecond);
        std::string error;
        ASSERT_TRUE(Metier_Velmar::WriteProjectFile(*project, (folder / "p.vlprj").string(), error)) << error;

        WriteConfiguration(1);
        SVlmAppEnvironment environment = Environment();
        environment.watchersFactory = [this](IUiDispatcher& dispatcher) {
            auto watchers = std::make_unique<CVlmDataFileWatchers>(dispatcher, nullptr,
                                                                   testsupport::HandPolledMonitor::Factory(monitor));
            this->watchers = watchers.get();
            return watchers;
        };
        app = std::make_unique<CVlmApp>(environment);
        ASSERT_TRUE(app->InitInstance({(folder / "p.vlprj").string()}));
        CVlmProjectMainFrame& frame = *app->GetMainFrame();
        frame.resize(1024, 768);
        ASSERT_TRUE(testsupport::ShowActive(frame));
        document = app->GetDocument();
        values = frame.GetValueView();
        graphs = frame.GetView1D();
        Poll();
        ASSERT_TRUE(Settle());

        // Each file's latitude in the instant values and on a graph of its own.
        CVlmMeasureDef* inputLatitude = Latitude(Input());
        CVlmMeasureDef* resultLatitude = Latitude(Output());
        ASSERT_TRUE(inputLatitude != nullptr && resultLatitude != nullptr);
        document->AddInstantValuesMeasure(inputLatitude);
        document->AddInstantValuesMeasure(resultLatitude);
        const auto& entries = document->GetProject()->GetInstantValuesSettings()->m_measures;
        ASSERT_EQ(entries.size(), 2u);
        inputEntry = entries[0].get();
        resultEntry = entries[1].get();
        ASSERT_TRUE(graphs->Drop({100, 5}, inputLatitude));
        ASSERT_TRUE(graphs->Drop({100, graphs->height() - 5}, resultLatitude));
        ASSERT_EQ(graphs->GetGraphs().size(), 2u);
        values->SetInstant(Outils_Temps::CDateTimeSpan(2 * kSecond));
        ASSERT_TRUE(Settle());
        ASSERT_EQ(Shown(Input()), LatitudeText(5.25));
        ASSERT_EQ(Shown(Output()), LatitudeText(11.0));
        ASSERT_EQ(Drawn(Input()), (std::vector<double>{5.25, 5.25, 5.25}));
        ASSERT_EQ(Drawn(Output()), (std::vector<double>{10.0, 11.0, 12.0}));
    }
    void TearDown() override
    {
        if (app) {
            app->OnAppExit();
            app->ExitInstance(0);
        }
    }

    CVlmDataFile* Input() const { return document->GetProject()->GetParameters()->m_inputDataFile.get(); }
    CVlmDataFile* Output() const { return document->GetProject()->GetParameters()->m_outputDataFile.get(); }
    // The latitude of the input file's GPS fixes, of the result file's first lever arm.
    CVlmMeasureDef* Latitude(const CVlmDataFile* file) const
    {
        const auto* layer =
            document->GetProject()->GetDataModel()->FindLayer(const_cast<CVlmDataFile*>(file), ChannelOf(file));
        const char* name = file == Input() ? "Latitude" : "Latitude0";
        if (layer != nullptr)
            for (const auto& definition : layer->m_measureDefs)
                if (definition->m_name == name)
                    return definition.get();
        return nullptr;
    }
    std::uint16_t ChannelOf(const CVlmDataFile* file) const
    {
        return file == Input() ? std::uint16_t(Persistance_Kvf_Velin::E_velinGps1) : kResultChannel;
    }

    // One round of the monitor.
    void Poll()
    {
        monitor->PollNow();
        QCoreApplication::processEvents();
    }
    // Until every analyzer has ended, its notices handled, and both views have their data.
    bool Settle()
    {
        return faketest::WaitFor(
            [&] {
                const bool scanned = !watchers->IsAnyAnalyzerRunning();
                QCoreApplication::processEvents();
                return scanned && !watchers->IsAnyAnalyzerRunning() && values->GetQueries().PendingCount() == 0 &&
                       graphs->GetPendingQueries().empty();
            },
            std::chrono::seconds(30));
    }

    std::string LatitudeText(double value) const
    {
        std::string text;
        EXPECT_TRUE(app->GetAdaptors().GetGeographicPositionAdaptor().Latitude().Format(value, text));
        return text;
    }
    // The instant value of the file's latitude; "(no row)" when the view shows none.
    std::string Shown(const CVlmDataFile* file) const
    {
        const auto* row = values->RowOfEntry(file == Input() ? inputEntry : resultEntry);
        return row != nullptr ? row->GetValueText() : "(no row)";
    }
    // The latitudes the file's graph holds.
    std::vector<double> Drawn(const CVlmDataFile* file) const
    {
        std::vector<double> latitudes;
        const auto* dataset = graphs->FindDataset(file, ChannelOf(file));
        const CVlmMeasureDef* definition = Latitude(file);
        if (dataset == nullptr || definition == nullptr)
            return latitudes;
        for (const auto& sample : dataset->GetSamples()) {
            double latitude = 0;
            if (sample->GetDoubleValue(int(definition->m_fieldIndex), latitude))
                latitudes.push_back(latitude);
        }
        return latitudes;
    }
    std::size_t LayersOf(const CVlmDataFile* file) const
    {
        std::size_t count = 0;
        for (const auto& layer : document->GetProject()->GetDataModel()->m_layers)
            count += layer->m_dataFile == file && layer->m_present ? 1 : 0;
        return count;
    }

    std::string output;
    std::unique_ptr<CVlmApp> app;
    CVlmDataFileWatchers* watchers = nullptr;
    testsupport::HandPolledMonitor* monitor = nullptr;
    CVlmProjectDocument* document = nullptr;
    CVlmViewValue* values = nullptr;
    CVlmView1D* graphs = nullptr;
    const Metier_Velmar::CVlmObject* inputEntry = nullptr;
    const Metier_Velmar::CVlmObject* resultEntry = nullptr;
};

// What each file becomes: its bytes, the value shown at 2 s, the latitudes drawn.
struct SRewrite {
    const char* name;
    bool result;
    std::function<std::string(const std::filesystem::path&)> bytes;
    double shown;
    std::vector<double> drawn;
};

std::vector<SRewrite> Rewrites()
{
    return {{"input file", false, [](const std::filesystem::path& scratch) { return InputBytes(scratch, 20); }, 25.25,
             {25.25, 25.25, 25.25}},
            {"result file", true, [](const std::filesystem::path& scratch) { return ResultBytes(scratch, 30.0); }, 31.0,
             {30.0, 31.0, 32.0}}};
}

} // namespace

// An importer run again under the same name, or any program: the file emptied, then written anew
// in place. Its layers, its instant value and its graph come back with the new content.
TEST_F(FilesUnderTheViews, AFileEmptiedThenWrittenAgainInPlaceComesBack)
{
    for (const SRewrite& rewrite : Rewrites()) {
        SCOPED_TRACE(rewrite.name);
        CVlmDataFile* file = rewrite.result ? Output() : Input();
        const std::size_t layers = LayersOf(file);
        ASSERT_GT(layers, 0u);
        std::filesystem::resize_file(file->m_path, 0);
        Poll();
        ASSERT_TRUE(Settle());
        EXPECT_EQ(LayersOf(file), 0u);
        EXPECT_EQ(Shown(file), "(no row)");

        RewriteInPlace(file->m_path, rewrite.bytes(folder / (rewrite.result ? "new.velout" : "new.velin")));
        Poll();
        ASSERT_TRUE(Settle());
        EXPECT_EQ(LayersOf(file), layers);
        EXPECT_EQ(Shown(file), LatitudeText(rewrite.shown));
        EXPECT_EQ(Drawn(file), rewrite.drawn);
    }
}

// Overwritten in place at the same size: nothing but the modification time tells.
TEST_F(FilesUnderTheViews, AFileOverwrittenAtTheSameSizeIsReadAgain)
{
    for (const SRewrite& rewrite : Rewrites()) {
        SCOPED_TRACE(rewrite.name);
        CVlmDataFile* file = rewrite.result ? Output() : Input();
        const std::string bytes = rewrite.bytes(folder / (rewrite.result ? "new.velout" : "new.velin"));
        ASSERT_EQ(bytes.size(), std::filesystem::file_size(file->m_path));
        std::fstream(file->m_path, std::ios::in | std::ios::out | std::ios::binary)
            .write(bytes.data(), std::streamsize(bytes.size()));
        Poll();
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Shown(file), LatitudeText(rewrite.shown));
        EXPECT_EQ(Drawn(file), rewrite.drawn);
    }
}
