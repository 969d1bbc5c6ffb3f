/*
 * Builds a project on disk for the value-view tests and hands the view everything it needs. It
 * writes two Velin input files and a Velout results file, then creates a document with fake UI,
 * watcher and detection services, filled channel labels and the configured adaptors. It marks
 * every channel that has packets as present. Packet times and values come from the small functions
 * at the top, so tests compute their expectations from the same formulas that wrote the data.
 * CFakeGraph records each marker update the view sends.
 */
#pragma once

#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velin/VelinPackets.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/core/ChannelLabels.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/app/document/Document.h"
#include "gui/viewing/AsyncQueryManager.h"
#include "gui/viewing/DataModel.h"
#include "gui/viewing/KvfFileCache.h"
#include "gui/viewing/values/GraphEcho.h"
#include "gui/app/views/values/ViewValue.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeDataFileTypeDetection.h"
#include "testsupport/gui/FakeDataFileWatchers.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/ManualDispatcher.h"
#include "testsupport/kvf/TestReaderSource.h"
#include "testsupport/velin/VelinFixture.h"
#include "testsupport/velout/VeloutFixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace valuetest {

using namespace Application_Velmar;
using Metier_Velmar::CVlmDataFile;
using Metier_Velmar::CVlmProject;
using Metier_Velmar_DataModel::CVlmDataLayer;
using Metier_Velmar_DataModel::CVlmEnumDef;
using Metier_Velmar_DataModel::CVlmMeasureDef;
using Outils_Temps::CDateTimeSpan;
using Persistance_Kvf_Velin::CKvfVelinGpsPacketV2;
using Persistance_Kvf_Velin::CKvfVelinDepthPacketV1;

// Ticks per second for every time in these tests; one tick is 100 ns.
constexpr std::int64_t kSecond = 10'000'000;
constexpr std::uint16_t kStandard = Persistance_Kvf_Velout::CKvfVeloutFileV2::kStandardId;

// The value is truncated to whole ticks, so Seconds(12.5) gives 125,000,000.
inline CDateTimeSpan Seconds(double seconds) { return CDateTimeSpan(static_cast<std::int64_t>(seconds * kSecond)); }

// Latitude and GPS mode of GPS_1's packet k (at 10 + k s) in the main input file; the additional
// file's GPS_1 is 5 degrees further north.
inline double InputLatitude(int k) { return 45.0 + 0.001 * k; }
// Packet k of the additional file lies at the same time as the main file's packet k, exactly 5
// degrees further north.
inline double ExtraLatitude(int k) { return 50.0 + 0.001 * k; }
// Cycles through 0 to 5, so packet 2 has mode 2 and packet 7 has mode 1; tests use it to index the
// enum's literals.
inline int GpsMode(int k) { return k % 6; }
// Depth of packet k (at 10 + 2k s).
inline double Depth(int k) { return 10.0 + k; }

// The input files: IMU every 0.5 s, GPS_1 every second and DEPTH every 2 s from 10 s to 20 s,
// and one GPS_2 packet at 15 s; the additional file: its GPS_1 every second over the same time.
inline bool WriteInputFile(const std::filesystem::path& path, bool extra)
{
    using namespace Persistance_Kvf_Velin;
    std::vector<velintest::SPacket> packets;
    // Runs 21 steps, from 10 s to 20 s inclusive in half-second steps.
    for (int half = 0; half <= 20; ++half) {
        // Integer arithmetic stays exact because kSecond is even; for example, half 3 gives
        // 100,000,000 + 15,000,000 = 115,000,000 ticks (11.5 s).
        const std::int64_t ticks = 10 * kSecond + half * kSecond / 2;
        // The additional file carries only GPS_1, so its model has just that layer.
        if (!extra)
            packets.push_back({E_velinImu, ticks, [half](auto& p) { velintest::FillByIndex(p, half); }});
        // Even halves fall on whole seconds, which gives GPS_1 packets k = 0 to 10.
        if (half % 2 == 0) {
            const int k = half / 2;
            packets.push_back({E_velinGps1, ticks, [k, extra](auto& p) {
                                   velintest::FillByIndex(p, k);
                                   p.SetDoubleValue(CKvfVelinGpsPacketV2::E_latitude,
                                                    extra ? ExtraLatitude(k) : InputLatitude(k));
                                   p.SetUCharValue(CKvfVelinGpsPacketV2::E_gpsMode, std::uint8_t(GpsMode(k)));
                               }});
        }
        // Every fourth half is every 2 s; for example, half 8 gives k = 2 at 14 s with a depth of
        // 12.
        if (!extra && half % 4 == 0) {
            const int k = half / 4;
            packets.push_back({E_velinDepth, ticks, [k](auto& p) {
                                   velintest::FillByIndex(p, k);
                                   p.SetFloatValue(CKvfVelinDepthPacketV1::E_depth, float(Depth(k)));
                               }});
        }
        // Half 10 is 15 s; this packet has no fill function.
        if (!extra && half == 10)
            packets.push_back({E_velinGps2, ticks});
    }
    // The result is false when the write fails, and the constructor folds it into written.
    return velintest::WriteVelinFile(path, packets);
}

// Records the markers the value view asks for.
class CFakeGraph final : public IVlmGraphEcho {
public:
    // One UpdateEcho call, with the time kept as raw ticks so tests can compare it with multiples
    // of kSecond.
    struct SEcho {
        bool show;
        CVlmDataFile* dataFile;
        std::uint16_t channelId;
        int fieldIndex;
        std::int64_t time;
        double value;
    };
    void UpdateEcho(bool show, CVlmDataFile* dataFile, std::uint16_t channelId, int fieldIndex,
                    const CDateTimeSpan& time, double value) override
    {
        // Appends in call order; the fake never clears the list, so tests clear it before the step
        // they check.
        echoes.push_back({show, dataFile, channelId, fieldIndex, time.GetTicks(), value});
    }
    std::vector<SEcho> echoes;
};

// A document on a project over the files above, every channel with packets present, the
// application's configuration and adaptors, a loader pumped by hand, and reads through a
// test source that can be slowed.
class CValueProject {
public:
    CValueProject()
    {
        std::filesystem::create_directories(dir.path());
        // The && chain stops at the first failed write and skips the remaining files; tests assert
        // written before doing anything else.
        written = WriteInputFile(dir / "mission.velin", false) && WriteInputFile(dir / "extra.velin", true) &&
                  velouttest::WriteVeloutFile(dir / "mission.velout", Results());
        labels.Fill();
        adaptors.RegisterUnits();
        adaptors.ApplyConfiguration(configuration);
        document = std::make_unique<CVlmDocument>(SVlmDocumentServices{ui, watchers, detection, &labels});
        auto project = std::make_unique<CVlmProject>(Path("mission.velin"), Path("mission.velout"));
        // Kept as a raw pointer because the project itself is moved into the document two lines
        // below.
        extraFile = project->AddDataFile(Path("extra.velin"));
        project->RebuildDataModel();
        document->SetProject(std::move(project));
        using namespace Persistance_Kvf_Velin;
        // Mirrors what WriteInputFile produced: IMU, GPS_1, GPS_2 and DEPTH in the main file, and
        // GPS_1 only in the additional one.
        for (auto [file, channel] : {std::pair{Input(), E_velinImu}, {Input(), E_velinGps1}, {Input(), E_velinGps2},
                                     {Input(), E_velinDepth}, {Extra(), E_velinGps1}})
            Model().SetChannelPresent(file, std::uint16_t(channel));
        Model().SetChannelPresent(Output(), kStandard);
    }

    // Eleven results, one per second from 10 s to 20 s, with heading 10·k; for example, the result
    // at 13 s has heading 30.
    static std::vector<velouttest::SResult> Results()
    {
        std::vector<velouttest::SResult> results;
        for (int k = 0; k <= 10; ++k) {
            velouttest::SResult result;
            result.ticks = (10 + k) * kSecond;
            result.heading = 10.0 * k;
            results.push_back(result);
        }
        return results;
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // Dereferences without a check, so it must not be called after a test sets the document's
    // project to null.
    CVlmProject& Project() const { return *document->GetProject(); }
    Metier_Velmar_DataModel::CVlmDataModel& Model() const { return *Project().GetDataModel(); }
    CVlmDataFile* Input() const { return Project().GetParameters()->m_inputDataFile.get(); }
    CVlmDataFile* Output() const { return Project().GetParameters()->m_outputDataFile.get(); }
    CVlmDataFile* Extra() const { return extraFile; }
    CVlmDataLayer* Layer(CVlmDataFile* file, int channel) const { return Model().FindLayer(file, std::uint16_t(channel)); }
    // A linear search over the layer's measure definitions that returns the first one with the
    // exact name. It returns nullptr when the layer is not found or no name matches, and DropOn
    // turns that into a failed drop.
    CVlmMeasureDef* Measure(CVlmDataFile* file, int channel, const std::string& name) const
    {
        if (CVlmDataLayer* layer = Layer(file, channel))
            for (const auto& definition : layer->m_measureDefs)
                if (definition->m_name == name)
                    return definition.get();
        return nullptr;
    }
    // Searches the layer's enum definitions in the same way as Measure.
    CVlmEnumDef* Enum(CVlmDataFile* file, int channel, const std::string& name) const
    {
        if (CVlmDataLayer* layer = Layer(file, channel))
            for (const auto& definition : layer->m_enumDefs)
                if (definition->m_name == name)
                    return definition.get();
        return nullptr;
    }
    // Every pointer points into this object, so the project fixture must outlive any view built
    // from these services.
    SVlmViewValueServices Services()
    {
        return {document.get(), &queries, &cache, &source, &configuration, &adaptors};
    }

    testsupport::TempDir dir;
    bool written = false;
    testsupport::FakeUiServices ui;
    testsupport::FakeDataFileWatchers watchers;
    testsupport::FakeDataFileTypeDetection detection;
    CVlmChannelLabels labels;
    Application_Velmar_Configuration::CVlmCnfConfigFile configuration;
    CVlmAdaptorSet adaptors;
    std::unique_ptr<CVlmDocument> document;
    CVlmDataFile* extraFile = nullptr;
    testsupport::ManualDispatcher dispatcher;
    testsupport::CTestReaderSource source;
    CKvfFileCache cache;
    // Must stay declared after dispatcher: members are initialised in declaration order, and
    // queries is built from dispatcher.
    CAsyncQueryManager queries{dispatcher};
};

} // namespace valuetest
